#pragma once

// The stage's context menus: the layer menu (actions on the clicked layer,
// and on the whole selection when the clicked layer is part of it), the
// canvas menu (new layers, selection, the stage's switches, zoom), and the
// stage menu that picks between them. Each is built afresh when it opens,
// from the stored composition, and changes the project only through the
// document's named operations. They return the populated menu, so that it
// can be inspected and triggered without being shown.

#include "model/project/Composition.h"

#include <QUuid>

#include <vector>

class QMenu;
class QWidget;
class WorkspaceContext;
struct Layer;

namespace StageMenus {

// The layers a layer-menu action works on: the clicked layer, followed by
// the other selected layers in stacking order when it is selected itself.
std::vector<QUuid> menuTargets(const Layer& clicked, const Composition& composition, WorkspaceContext& context);

// Moves the layers as a block to `index`, kept within the stack.
void arrange(const std::vector<QUuid>& ids, qint64 index, const Composition& composition, WorkspaceContext& context);

QMenu* layerMenu(const Layer& clicked, const Composition& composition, WorkspaceContext& context,
                 QWidget* parent = nullptr);
QMenu* canvasMenu(const Composition& composition, WorkspaceContext& context, QWidget* parent = nullptr);
// The layer menu of `hit` when there is one, else the canvas menu.
QMenu* stageMenu(const Layer* hit, const Composition& composition, WorkspaceContext& context,
                 QWidget* parent = nullptr);

} // namespace StageMenus
