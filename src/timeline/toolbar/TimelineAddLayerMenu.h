#pragma once

// The toolbar's "+" menu: import footage and make a layer of each file,
// open the camera or screen recorder, take a screen snapshot, add a layer
// for any asset of the library, or add a text, shape, solid or adjustment
// layer. Every layer starts at the playhead and becomes the selected one.
// The menu is filled afresh each time it opens, so the "Footage Layer"
// submenu follows the library.

#include "model/animation/QMColor.h"

#include <QCoreApplication>
#include <QUuid>

#include <optional>

class QMenu;
class QToolButton;
class QWidget;
class WorkspaceContext;

class TimelineAddLayerMenu {
    Q_DECLARE_TR_FUNCTIONS(TimelineAddLayerMenu)

public:
    // The colour of a new solid layer.
    static constexpr QMColor solidColor{0.2, 0.2, 0.24, 1};

    // The menu button; the menu's items are made as it opens.
    static QToolButton* makeButton(WorkspaceContext& context, QWidget* parent = nullptr);
    // Empties `menu` and fills it with the items as they stand now.
    static void fill(QMenu& menu, WorkspaceContext& context);

    // Asks for media files, imports them off the GUI thread and adds a
    // layer per file at the playhead; selects the last and reports the
    // first failure.
    static void importFootage(WorkspaceContext& context);
    // Makes `layerID` the one selected layer; nothing for none.
    static void select(WorkspaceContext& context, const std::optional<QUuid>& layerID);
};
