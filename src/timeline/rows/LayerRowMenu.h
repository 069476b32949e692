#pragma once

// The context menu of one row of the layer list: rename, duplicate, the
// four arrange commands, unlinking or linking a video layer's own audio,
// blend mode, label colour, parent and delete. Items are named so tests and
// the end-to-end driver find them: "layerMenu.rename", "layerMenu.duplicate",
// "layerMenu.bringToFront", "layerMenu.bringForward", "layerMenu.sendBackward",
// "layerMenu.sendToBack", "layerMenu.unlinkAudio" or "layerMenu.linkAudio",
// "layerMenu.blend.<mode>", "layerMenu.label.<colour>", "layerMenu.parent.none",
// "layerMenu.parent.<layer id>" and "layerMenu.delete".

#include <QUuid>

#include <functional>

class QMenu;
class QWidget;
class WorkspaceContext;

namespace LayerRowMenu {

// The menu for the layer of the active composition, made
// now from the composition as it stands. `onRename` puts the row into
// renaming. The caller owns the menu.
QMenu* make(WorkspaceContext& context, const QUuid& layerID, std::function<void()> onRename,
            QWidget* parent = nullptr);

} // namespace LayerRowMenu
