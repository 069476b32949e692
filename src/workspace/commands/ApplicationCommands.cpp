#include "workspace/commands/ApplicationCommands.h"

#include "platform/undo/UndoManager.h"
#include "render/StageScene.h"
#include "stage/controls/ViewerControlsSettings.h"
#include "ui/WorkspaceContext.h"
#include "ui/controls/PlainText.h"
#include "workspace/commands/WindowCommands.h"
#include "workspace/help/MenuAboutPanel.h"
#include "workspace/WorkspaceWindow.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

QSettings menuUserDefaults()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                     QStringLiteral("Quillmoor"));
}

// A stored switch, on when nothing (or something that is no switch) is
// stored. The INI file gives a stored switch back as its text.
bool readMenuSettingFlag(const QString& key)
{
    const QVariant stored = menuUserDefaults().value(key);
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    if (stored.typeId() == QMetaType::QString)
        return stored.toString() != QLatin1String("false");
    return true;
}

// The name of the step the window would undo (or redo) next: the typing
// on the stage, else the history's; empty when there is no window or no
// such step.
QString nextStepName(const ApplicationCommands::Target& target, bool redoing)
{
    if (!target.window)
        return {};
    const WindowCommands& commands = target.window->commands();
    return redoing ? commands.redoStepName() : commands.undoStepName();
}

} // namespace

const ApplicationCommands::Table& ApplicationCommands::table()
{
    using namespace Chord;
    using T = Target;
    const auto hasWindow = [](const T& t) { return t.window != nullptr; };
    static const Table rows = {
        // File.
        {"newProject",
         QT_TRANSLATE_NOOP("MenuCommands", "New Project"),
         {keys(ctrl, Qt::Key_N)},
         {Menu::file, 1, 1},
         [](T& t) { t.application.newProject(); }},
        {"openProject",
         QT_TRANSLATE_NOOP("MenuCommands", "Open…"),
         {keys(ctrl, Qt::Key_O)},
         {Menu::file, 1, 2},
         [](T& t) { t.application.openProject(); }},
        // Below the recent projects in "Open Recent".
        {"clearRecentProjects",
         QT_TRANSLATE_NOOP("MenuCommands", "Clear Menu"),
         {},
         {Menu::openRecent, 1, 1},
         [](T& t) { t.application.clearRecentProjects(); },
         [](const T& t) { return !t.application.recentProjects().isEmpty(); }},
        {"closeDocument",
         QT_TRANSLATE_NOOP("MenuCommands", "Close"),
         {keys(ctrl, Qt::Key_W)},
         {Menu::file, 6, 1},
         [](T& t) { t.application.closeDocument(*t.window); },
         hasWindow},
        {"save",
         QT_TRANSLATE_NOOP("MenuCommands", "Save"),
         {keys(ctrl, Qt::Key_S)},
         {Menu::file, 6, 2},
         [](T& t) { t.application.save(*t.window); },
         hasWindow},
        {"saveAs",
         QT_TRANSLATE_NOOP("MenuCommands", "Save As…"),
         {keys(ctrlShift, Qt::Key_S)},
         {Menu::file, 6, 3},
         [](T& t) { t.application.saveAs(*t.window); },
         hasWindow},
        {"revert",
         QT_TRANSLATE_NOOP("MenuCommands", "Revert"),
         {},
         {Menu::file, 6, 4},
         [](T& t) { t.application.revert(*t.window); },
         [](const T& t) { return t.window && t.application.canRevert(*t.window); }},
        {"quit",
         QT_TRANSLATE_NOOP("MenuCommands", "Quit"),
         {keys(ctrl, Qt::Key_Q)},
         {Menu::file, 7, 1},
         [](T& t) { t.application.quit(); }},

        // Edit: the window's undo history, the items named after its next step.
        {"undo",
         QT_TRANSLATE_NOOP("MenuCommands", "Undo"),
         {keys(ctrl, Qt::Key_Z)},
         {Menu::edit, 1, 1},
         [](T& t) { t.window->commands().undo(); },
         [](const T& t) { return t.window && t.window->commands().canUndo(); },
         {},
         [](const T& t) {
             const QString name = nextStepName(t, false);
             // A step's name may hold a name from the project, "&" and all.
             return name.isEmpty() ? QCoreApplication::translate("MenuCommands", "Undo")
                                   : QCoreApplication::translate("MenuCommands", "Undo %1").arg(menuItemText(name));
         }},
        {"redo",
         QT_TRANSLATE_NOOP("MenuCommands", "Redo"),
         {keys(ctrlShift, Qt::Key_Z)},
         {Menu::edit, 1, 2},
         [](T& t) { t.window->commands().redo(); },
         [](const T& t) { return t.window && t.window->commands().canRedo(); },
         {},
         [](const T& t) {
             const QString name = nextStepName(t, true);
             return name.isEmpty() ? QCoreApplication::translate("MenuCommands", "Redo")
                                   : QCoreApplication::translate("MenuCommands", "Redo %1").arg(menuItemText(name));
         }},

        // View › Guides & Overlays: check marks over the user defaults.
        {"smartGuides",
         QT_TRANSLATE_NOOP("MenuCommands", "Smart Guides"),
         {},
         {Menu::guides, 3, 1},
         [](T&) {
             // Through the viewer's settings object, so that every stage sees the switch at once.
             ViewerControlsSettings& settings = ViewerControlsSettings::shared();
             settings.setSmartGuidesEnabled(!settings.smartGuidesEnabled());
         },
         {},
         [](const T&) { return ViewerControlsSettings::shared().smartGuidesEnabled(); }},
        {"gpuStagePreview",
         QT_TRANSLATE_NOOP("MenuCommands", "GPU Stage Preview"),
         {},
         {Menu::guides, 3, 2},
         [](T&) {
             // Through the viewer's settings object, so that every stage and its switch see it at once.
             ViewerControlsSettings& settings = ViewerControlsSettings::shared();
             settings.setUsesGPUStagePreview(!settings.usesGPUStagePreview());
         },
         {},
         [](const T&) { return readMenuSettingFlag(StageSceneBuilder::preferenceKey); }},

        // Playback.
        {"stopScreenRecording",
         QT_TRANSLATE_NOOP("MenuCommands", "Stop Screen Recording"),
         {},
         {Menu::playback, 1, 3},
         [](T& t) { t.application.stopScreenRecording(); },
         [](const T& t) { return t.application.isRecording(); }},

        // Help. F1 is where help lives on this desktop.
        {"help",
         QT_TRANSLATE_NOOP("MenuCommands", "Quillmoor Help"),
         {keys(ctrl, Qt::Key_Question), keys(ctrlShift, Qt::Key_Slash), bare(Qt::Key_F1)},
         {Menu::help, 1, 1},
         [](T& t) { t.application.showHelp(); }},
        {"welcome",
         QT_TRANSLATE_NOOP("MenuCommands", "Welcome to Quillmoor"),
         {},
         {Menu::help, 2, 1},
         [](T& t) { t.application.showWelcome(); }},
        {"checkForUpdates",
         QT_TRANSLATE_NOOP("MenuCommands", "Check for Updates…"),
         {},
         {Menu::help, 2, 2},
         [](T& t) { t.application.checkForUpdates(); },
         [](const T& t) { return t.application.canCheckForUpdates(); }},
        {"about",
         QT_TRANSLATE_NOOP("MenuCommands", "About Quillmoor"),
         {},
         {Menu::help, 3, 1},
         [](T&) { AboutPanelPresenter::show(); }},
    };
    return rows;
}
