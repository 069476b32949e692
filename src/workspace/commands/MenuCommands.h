#pragma once

// The one set of menu actions that every top-level window's menu bar shows
// (see MenuBar). Each action resolves its target when it is chosen: a window
// command runs on the key workspace window, else on the last active one
// (WorkspaceActions::resolved()), and is disabled while there is none or the
// window cannot carry it out; document items act on that window's document
// through ApplicationMenuTarget; application items need no window. The two
// stored settings are check-mark actions over the user defaults.
//
// While a text field has the keyboard focus, the bare keys of the menus
// (Space, arrows, Home, End, B, N, Backspace, Delete) and the clipboard and
// undo chords go to the field, never to the menus.
//
// Created on first use, after the QApplication; GUI thread only.

#include "workspace/commands/WorkspaceActions.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <optional>

class QAction;
class QKeyEvent;
class QMenu;
class QWidget;
class UndoManager;
class WorkspaceWindow;

class MenuCommands : public QObject {
    Q_OBJECT

public:
    // Identifiers of the actions that run no window command; window
    // commands are identified by their slot's name (WorkspaceActions::slotName).
    static constexpr const char* newProject = "newProject";
    static constexpr const char* openProject = "openProject";
    static constexpr const char* clearRecentProjects = "clearRecentProjects";
    static constexpr const char* closeDocument = "closeDocument";
    static constexpr const char* save = "save";
    static constexpr const char* saveAs = "saveAs";
    static constexpr const char* revert = "revert";
    static constexpr const char* quit = "quit";
    static constexpr const char* undo = "undo";
    static constexpr const char* redo = "redo";
    static constexpr const char* about = "about";
    static constexpr const char* checkForUpdates = "checkForUpdates";
    static constexpr const char* welcome = "welcome";
    static constexpr const char* help = "help";
    static constexpr const char* stopScreenRecording = "stopScreenRecording";
    static constexpr const char* smartGuides = "smartGuides";
    static constexpr const char* gpuStagePreview = "gpuStagePreview";

    static MenuCommands& shared();

    // The action with this identifier; null for an unknown one.
    QAction* action(const QString& id) const;
    QAction* action(WorkspaceActions::Slot slot) const;
    // Every action, keyed by identifier.
    const std::map<QString, QAction*>& actions() const { return m_actions; }

    // Fills an "Open Recent" menu with the recent projects, most recent
    // first, then "Clear Menu"; a menu is filled each time it opens.
    void fillRecentProjects(QMenu* menu) const;

    // The workspace window the menus act on: the key one (or the one whose
    // sheet is key), else the last active one; none when neither exists.
    static WorkspaceWindow* targetWindow();

    // Whether `widget` takes typing: line edits, text edits, spin boxes and
    // editable combo boxes.
    static bool isTextEntry(const QWidget* widget);
    // Whether a key the menus bind is left to a focused text field.
    static bool keepsKeyInTextEntry(const QKeyEvent& event);

    // Reads enabled states, the undo titles and the check marks again. The
    // registry does this itself when the key window, the application target
    // or the undo history changes, when a menu opens and before each
    // shortcut is matched.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MenuCommands();

    QAction* addAction(const QString& id, const char* title, QList<QKeySequence> shortcuts);
    void addWindowCommand(WorkspaceActions::Slot slot, const char* title, QList<QKeySequence> shortcuts = {});
    void addApplicationActions();
    void addSettingToggle(const QString& id, const char* title, QString key);
    void scheduleRefresh();
    void watchUndoManager(UndoManager* undoManager);

    std::map<QString, QAction*> m_actions;
    std::map<QString, QString> m_settingKeys;
    QPointer<QObject> m_watchedUndoManager;
    QMetaObject::Connection m_undoConnection;
    QPointer<QObject> m_watchedLastActive;
    QMetaObject::Connection m_lastActiveConnection;
    bool m_refreshScheduled = false;
};
