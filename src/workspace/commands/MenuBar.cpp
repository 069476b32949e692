#include "workspace/commands/MenuBar.h"

#include "workspace/commands/MenuCommands.h"

#include <QCoreApplication>
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <initializer_list>

namespace {

using Slot = WorkspaceActions::Slot;

// One row of a menu: an action by identifier, a window command, or a divider.
struct MenuRow {
    const char* id = nullptr;
    bool divider = false;
    Slot slot = Slot::togglePlayback;
    bool isSlot = false;

    MenuRow(const char* identifier) : id(identifier) {}
    MenuRow(Slot windowCommand) : slot(windowCommand), isSlot(true) {}
    static MenuRow separator()
    {
        MenuRow row(nullptr);
        row.divider = true;
        return row;
    }
};

const MenuRow menuDivider = MenuRow::separator();

QString barTitle(const char* title)
{
    return QCoreApplication::translate("MenuBar", title);
}

void addMenuRows(QMenu* menu, std::initializer_list<MenuRow> rows)
{
    MenuCommands& commands = MenuCommands::shared();
    for (const MenuRow& row : rows) {
        if (row.divider)
            menu->addSeparator();
        else if (row.isSlot)
            menu->addAction(commands.action(row.slot));
        else
            menu->addAction(commands.action(QString::fromLatin1(row.id)));
    }
}

QMenu* addBarMenu(QMenuBar* bar, const char* title)
{
    QMenu* menu = bar->addMenu(barTitle(title));
    // The state is read again as the menu opens, so it shows this moment's.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [] { MenuCommands::shared().refresh(); });
    return menu;
}

void buildFileMenu(QMenuBar* bar)
{
    QMenu* file = addBarMenu(bar, QT_TRANSLATE_NOOP("MenuBar", "&File"));
    addMenuRows(file, {MenuCommands::newProject, MenuCommands::openProject});
    QMenu* recent = file->addMenu(barTitle(QT_TRANSLATE_NOOP("MenuBar", "Open Recent")));
    recent->setObjectName(QStringLiteral("openRecent"));
    QObject::connect(recent, &QMenu::aboutToShow, recent,
                     [recent] { MenuCommands::shared().fillRecentProjects(recent); });
    MenuCommands::shared().fillRecentProjects(recent);
    // The submenu's own state follows the recent projects as the File menu opens.
    QObject::connect(file, &QMenu::aboutToShow, recent,
                     [recent] { MenuCommands::shared().fillRecentProjects(recent); });
    addMenuRows(file, {menuDivider, Slot::newComposition, menuDivider});
    QMenu* record = file->addMenu(barTitle(QT_TRANSLATE_NOOP("MenuBar", "Record")));
    record->setObjectName(QStringLiteral("record"));
    addMenuRows(record, {Slot::showCameraRecord, Slot::showScreenRecord, Slot::captureScreenSnapshot});
    addMenuRows(file, {menuDivider, Slot::showExport, Slot::packageProject, menuDivider, Slot::showAIAssistant,
                       menuDivider, MenuCommands::closeDocument, MenuCommands::save, MenuCommands::saveAs,
                       MenuCommands::revert, menuDivider, MenuCommands::quit});
}

void buildEditMenu(QMenuBar* bar)
{
    QMenu* edit = addBarMenu(bar, QT_TRANSLATE_NOOP("MenuBar", "&Edit"));
    addMenuRows(edit, {MenuCommands::undo, MenuCommands::redo, menuDivider, Slot::cut, Slot::copy, Slot::paste,
                       Slot::pasteTextPlain, Slot::pasteTextKeepingLayout, menuDivider, Slot::duplicateSelection,
                       Slot::deleteSelection, Slot::selectAllLayers});
}

void buildViewMenu(QMenuBar* bar)
{
    QMenu* view = addBarMenu(bar, QT_TRANSLATE_NOOP("MenuBar", "&View"));
    addMenuRows(view,
                {Slot::toggleMediaBrowser, Slot::toggleBehaviors, Slot::toggleInspector, Slot::toggleAnimationMode,
                 menuDivider, Slot::zoomStageIn, Slot::zoomStageOut, Slot::zoomStageToFit, Slot::zoomStageActualSize,
                 menuDivider, Slot::zoomTimelineIn, Slot::zoomTimelineOut, menuDivider});
    QMenu* guides = view->addMenu(barTitle(QT_TRANSLATE_NOOP("MenuBar", "Guides && Overlays")));
    guides->setObjectName(QStringLiteral("guidesAndOverlays"));
    QObject::connect(guides, &QMenu::aboutToShow, guides, [] { MenuCommands::shared().refresh(); });
    addMenuRows(guides, {Slot::toggleGrid, Slot::toggleSafeAreas, Slot::toggleCentreGuides, menuDivider,
                         Slot::toggleTransformHandles, Slot::toggleMotionPaths, Slot::toggleMaskPaths, menuDivider,
                         MenuCommands::smartGuides, MenuCommands::gpuStagePreview});
    addMenuRows(view, {Slot::toggleSnapping});
}

void buildLayerMenu(QMenuBar* bar)
{
    QMenu* layer = addBarMenu(bar, QT_TRANSLATE_NOOP("MenuBar", "&Layer"));
    addMenuRows(layer,
                {Slot::importFootage, menuDivider, Slot::addTextLayer, Slot::addSolidLayer, Slot::addAdjustmentLayer,
                 menuDivider, Slot::splitAtPlayhead, Slot::cropSelection, Slot::resetTransform});
    QMenu* mask = layer->addMenu(barTitle(QT_TRANSLATE_NOOP("MenuBar", "Add Mask")));
    mask->setObjectName(QStringLiteral("addMask"));
    addMenuRows(mask, {Slot::addMaskRectangle, Slot::addMaskEllipse});
    addMenuRows(layer, {menuDivider, Slot::previousKeyframe, Slot::nextKeyframe});
}

void buildPlaybackMenu(QMenuBar* bar)
{
    QMenu* playback = addBarMenu(bar, QT_TRANSLATE_NOOP("MenuBar", "&Playback"));
    addMenuRows(playback, {Slot::togglePlayback, Slot::present, MenuCommands::stopScreenRecording, menuDivider,
                           Slot::stepBackward, Slot::stepForward, Slot::goToStart, Slot::goToEnd, menuDivider,
                           Slot::setWorkAreaStart, Slot::setWorkAreaEnd, Slot::clearWorkArea});
}

void buildHelpMenu(QMenuBar* bar)
{
    QMenu* help = addBarMenu(bar, QT_TRANSLATE_NOOP("MenuBar", "&Help"));
    addMenuRows(help, {MenuCommands::help, menuDivider, MenuCommands::welcome, MenuCommands::checkForUpdates,
                       menuDivider, MenuCommands::about});
}

} // namespace

QMenuBar* MenuBar::install(QMainWindow* window)
{
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("menuBar"));
    buildFileMenu(bar);
    buildEditMenu(bar);
    buildViewMenu(bar);
    buildLayerMenu(bar);
    buildPlaybackMenu(bar);
    buildHelpMenu(bar);
    window->setMenuBar(bar);
    MenuCommands::shared().refresh();
    return bar;
}
