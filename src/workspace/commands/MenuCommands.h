#pragma once

// The one set of menu actions that every top-level window's menu bar shows
// (see MenuBar), one action per row of the command tables that has a title:
// the application's (ApplicationCommands) and the window's (WindowCommands).
// Each action carries its row's identifier as its object name and resolves
// its target when it is chosen: a window command runs on the key workspace
// window, else on the last active one, and is disabled while there is none
// or the row's enabled rule says the window cannot carry it out; the
// application's items act through the application's ApplicationCommands, on
// that window's document where they need one.
//
// While a text field has the keyboard focus, the bare keys of the menus
// (Space, arrows, Home, End, B, N, Backspace, Delete) and the clipboard and
// undo chords go to the field, never to the menus.
//
// The application creates and owns one, and hands it to each window's menu
// bar. GUI thread only.

#include "workspace/commands/ApplicationCommands.h"
#include "workspace/commands/WindowCommands.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class QWidget;
class UndoManager;
class WorkspaceWindow;

class MenuCommands : public QObject {
    Q_OBJECT

public:
    // `windowCommands` are the window's rows the menus show; tests may hand
    // in rows of their own.
    explicit MenuCommands(ApplicationCommands& application,
                          WindowCommands::Table windowCommands = WindowCommands::table(), QObject* parent = nullptr);

    // The action with this identifier; null for an unknown one or a command
    // without a menu item.
    QAction* action(const QString& id) const;
    // Every action, keyed by identifier.
    const std::map<QString, QAction*>& actions() const { return m_actions; }

    // An action and where its row places it.
    struct Item {
        QAction* action;
        MenuPlace place;
    };
    // The actions placed in `menu`, in the order of their places.
    std::vector<Item> items(Menu menu) const;

    // Fills an "Open Recent" menu with the recent projects, most recent
    // first, then "Clear Menu"; a menu is filled each time it opens.
    void fillRecentProjects(QMenu* menu);

    // The workspace window the menus act on: the key one (or the one whose
    // sheet is key), else the last active one; none when neither exists.
    static WorkspaceWindow* targetWindow();

    // Whether `widget` takes typing: line edits, text edits, spin boxes and
    // editable combo boxes.
    static bool isTextEntry(const QWidget* widget);
    // Whether a key the menus bind is left to a focused text field.
    static bool keepsKeyInTextEntry(const QKeyEvent& event);

public Q_SLOTS:
    // Reads enabled states, the undo titles and the check marks again. The
    // menus do this themselves when the key window or the undo history
    // changes, when a menu opens and before each shortcut is matched; the
    // application calls it after a change of its own state.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addAction(const char* id, const char* title, const QList<QKeySequence>& shortcuts, MenuPlace place);
    void runWindowCommand(const WindowCommands::Row& row);
    void runApplicationCommand(const ApplicationCommands::Row& row);
    void refreshApplicationItem(const ApplicationCommands::Row& row, const ApplicationCommands::Target& target);
    void scheduleRefresh();
    // Refreshes the menus whenever the undo history of `window` changes.
    void watchHistoryOf(WorkspaceWindow* window);

    ApplicationCommands& m_application;
    WindowCommands::Table m_windowCommands;
    std::map<QString, QAction*> m_actions;
    std::vector<Item> m_items;
    QPointer<WorkspaceWindow> m_watchedWindow;
    QMetaObject::Connection m_undoConnection;
    QPointer<QObject> m_watchedLastActive;
    QMetaObject::Connection m_lastActiveConnection;
    bool m_refreshScheduled = false;
};
