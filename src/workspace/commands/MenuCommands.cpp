/*
 * Turns the rows of the two command tables into one shared set of QActions and keeps their state
 * current. A chosen action looks up its target at that moment, asks the row's enabled rule and
 * then calls the handler. refresh() carries enabled, check and text state from the rows into the
 * actions; focus changes, undo history changes and the loss of the last active window lead to it,
 * with bursts merged into one queued run. An application-wide event filter also refreshes just
 * before shortcut matching and leaves typing keys to a focused text field.
 */
#include "workspace/commands/MenuCommands.h"

#include "platform/undo/UndoManager.h"
#include "ui/WorkspaceContext.h"
#include "ui/controls/TextEntryFocus.h"
#include "workspace/WorkspaceWindow.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

using namespace Chord;

QString menuTitle(const char* title)
{
    return QCoreApplication::translate("MenuCommands", title);
}

// The keys the menus bind without Control or Alt; a focused text field
// keeps them.
bool isBareMenuKey(int key)
{
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_B:
    case Qt::Key_N:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

} // namespace

MenuCommands::MenuCommands(ApplicationCommands& application, WindowCommands::Table windowCommands, QObject* parent)
    : QObject(parent), m_application(application), m_windowCommands(std::move(windowCommands))
{
    // The triggered handlers capture rows by reference, so this table and m_windowCommands must
    // keep their rows in place for as long as the actions exist.
    for (const ApplicationCommands::Row& row : ApplicationCommands::table()) {
        QAction* action = addAction(row.id, row.title, row.shortcuts, row.place);
        action->setCheckable(bool(row.checked));
        connect(action, &QAction::triggered, this, [this, &row] { runApplicationCommand(row); });
    }
    for (const WindowCommands::Row& row : m_windowCommands) {
        // A row without a title, such as toggleSmartGuides, gets no action, and action() returns
        // null for its identifier.
        if (!row.title)
            continue;
        QAction* action = addAction(row.id, row.title, row.shortcuts, row.place);
        connect(action, &QAction::triggered, this, [this, &row] { runWindowCommand(row); });
    }

    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        refresh();
        // The windows record which one was last active in their own
        // handlers of the same signal: read the outcome once they have run.
        scheduleRefresh();
    });
    // Installed on the application, the filter sees a key's ShortcutOverride whichever widget
    // receives it.
    qApp->installEventFilter(this);
    // The application's state is read first when a menu bar is installed.
}

QAction* MenuCommands::addAction(const char* id, const char* title, const QList<QKeySequence>& shortcuts,
                                 MenuPlace place)
{
    auto* action = new QAction(menuTitle(title), this);
    action->setObjectName(QString::fromLatin1(id));
    action->setShortcuts(shortcuts);
    action->setShortcutContext(Qt::WindowShortcut);
    // Identifiers must be unique across both tables: a repeated one would replace this entry and
    // leave the earlier action out of reach of refresh().
    m_actions[action->objectName()] = action;
    m_items.push_back(Item{action, place});
    return action;
}

void MenuCommands::runWindowCommand(const WindowCommands::Row& row)
{
    // The target is resolved when the item is chosen; with none, nothing runs.
    WorkspaceWindow* window = targetWindow();
    if (!window)
        return;
    WindowCommands& commands = window->commands();
    // The rule is asked again because the action's enabled flag dates from the last refresh.
    if (!row.enabled || row.enabled(commands))
        row.handler(commands);
}

void MenuCommands::runApplicationCommand(const ApplicationCommands::Row& row)
{
    // The window may be null here: unlike window commands, application commands still run without
    // one when their rule allows it.
    ApplicationCommands::Target target{m_application, targetWindow()};
    if (!row.enabled || row.enabled(target))
        row.handler(target);
    // A check mark shows the state the command left.
    if (row.checked)
        action(QString::fromLatin1(row.id))->setChecked(row.checked(target));
}

QAction* MenuCommands::action(const QString& id) const
{
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

std::vector<MenuCommands::Item> MenuCommands::items(Menu menu) const
{
    std::vector<Item> placed;
    std::copy_if(m_items.begin(), m_items.end(), std::back_inserter(placed),
                 [menu](const Item& item) { return item.place.menu == menu; });
    // Group decides first, then order: group 2, order 1 comes before group 4, order 1. Equal
    // places keep creation order, application rows before window rows.
    std::stable_sort(placed.begin(), placed.end(), [](const Item& a, const Item& b) {
        return std::pair(a.place.group, a.place.order) < std::pair(b.place.group, b.place.order);
    });
    return placed;
}

void MenuCommands::fillRecentProjects(QMenu* menu)
{
    // clear() deletes the project items the menu owns but merely removes the shared actions, which
    // belong to this object.
    menu->clear();
    const QStringList recent = m_application.recentProjects();
    for (const QString& path : recent) {
        // A file name may hold "&", which a menu would read as a mnemonic.
        QString title = QFileInfo(path).fileName();
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* item = menu->addAction(title);
        item->setToolTip(path);
        item->setStatusTip(path);
        // The path is captured by value, since the list is gone by the time an item is chosen.
        connect(item, &QAction::triggered, menu, [this, path] { m_application.openRecentProject(path); });
    }
    if (!recent.isEmpty())
        menu->addSeparator();
    // The items below the projects ("Clear Menu") are brought up to date here.
    ApplicationCommands::Target target{m_application, targetWindow()};
    for (const ApplicationCommands::Row& row : ApplicationCommands::table()) {
        if (row.place.menu == Menu::openRecent)
            refreshApplicationItem(row, target);
    }
    for (const Item& item : items(Menu::openRecent))
        menu->addAction(item.action);
}

WorkspaceWindow* MenuCommands::targetWindow()
{
    // Climbing the parents lets a dialog opened over a workspace window resolve to that window; a
    // window missing from openWindows() is passed over even if it still exists.
    for (QWidget* widget = QApplication::activeWindow(); widget; widget = widget->parentWidget()) {
        if (auto* window = qobject_cast<WorkspaceWindow*>(widget);
            window && WorkspaceWindow::openWindows().contains(window))
            return window;
    }
    return WorkspaceWindow::lastActiveWindow();
}

bool MenuCommands::isTextEntry(const QWidget* widget)
{
    if (!widget)
        return false;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return false;
}

bool MenuCommands::keepsKeyInTextEntry(const QKeyEvent& event)
{
    // Shift is left out of the mask: Shift+Left gives no chord modifier and stays with the field,
    // while Ctrl+Left fails this test and goes on to the chord checks.
    const Qt::KeyboardModifiers chordModifiers =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!chordModifiers && isBareMenuKey(event.key()))
        return true;
    for (const QKeySequence::StandardKey standard :
         {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll, QKeySequence::Undo,
          QKeySequence::Redo}) {
        if (event.matches(standard))
            return true;
    }
    // The same chords as the menus spell them, whatever the desktop's own bindings.
    const QKeyCombination pressed = event.keyCombination();
    for (const QKeyCombination clipboard :
         {QKeyCombination(ctrl, Qt::Key_X), QKeyCombination(ctrl, Qt::Key_C), QKeyCombination(ctrl, Qt::Key_V),
          QKeyCombination(ctrl, Qt::Key_A), QKeyCombination(ctrl, Qt::Key_Z), QKeyCombination(ctrlShift, Qt::Key_Z)}) {
        if (pressed == clipboard)
            return true;
    }
    return false;
}

void MenuCommands::refresh()
{
    WorkspaceWindow* window = targetWindow();
    for (const WindowCommands::Row& row : m_windowCommands) {
        // With no window the && stops before window->commands(), so the titled window commands are
        // all disabled.
        if (QAction* item = row.title ? action(QString::fromLatin1(row.id)) : nullptr)
            item->setEnabled(window && (!row.enabled || row.enabled(window->commands())));
    }

    ApplicationCommands::Target target{m_application, window};
    for (const ApplicationCommands::Row& row : ApplicationCommands::table()) {
        // A menu filled as it opens brings its items up to date then.
        if (row.place.menu != Menu::openRecent)
            refreshApplicationItem(row, target);
    }
    watchHistoryOf(window);

    // The last active window lapses when it is destroyed.
    QObject* lastActive = WorkspaceWindow::lastActiveWindow();
    // The QPointer turns null when its window is destroyed, so a new window at the same address
    // still counts as a change and gets its own connection.
    if (lastActive != m_watchedLastActive) {
        disconnect(m_lastActiveConnection);
        m_watchedLastActive = lastActive;
        // Queued rather than direct, because destroyed is emitted while the window is still being
        // torn down.
        if (lastActive)
            m_lastActiveConnection = connect(lastActive, &QObject::destroyed, this, &MenuCommands::scheduleRefresh);
    }
}

void MenuCommands::refreshApplicationItem(const ApplicationCommands::Row& row,
                                          const ApplicationCommands::Target& target)
{
    // The constructor adds an action for each application row, titled or not, so the lookup finds
    // one.
    QAction* item = action(QString::fromLatin1(row.id));
    item->setEnabled(!row.enabled || row.enabled(target));
    if (row.checked)
        item->setChecked(row.checked(target));
    if (row.text)
        item->setText(row.text(target));
}

void MenuCommands::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so a change signalled during it can queue another one.
        m_refreshScheduled = false;
        refresh();
    });
}

void MenuCommands::watchHistoryOf(WorkspaceWindow* window)
{
    if (window == m_watchedWindow)
        return;
    // One history is watched at a time; keeping the old connection would refresh the menus for
    // edits in a window they no longer act on.
    disconnect(m_undoConnection);
    m_watchedWindow = window;
    if (window) {
        m_undoConnection =
            connect(&window->context().undoManager(), &UndoManager::changed, this, &MenuCommands::scheduleRefresh);
    }
}

bool MenuCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    // Before the shortcut is matched, so it finds the state of this moment;
    // once per key, however far the override travels up the parents.
    QWidget* focus = QApplication::focusWidget();
    if (watched == focus || (!focus && static_cast<QWidget*>(watched)->isWindow()))
        refresh();
    auto* key = static_cast<QKeyEvent*>(event);
    if (isTextEntry(TextEntryFocus::resolve(focus)) && keepsKeyInTextEntry(*key)) {
        // Accepting the override hands the key to the field as typing.
        key->accept();
        // Returning true stops the event from travelling on; the key then reaches the field as an
        // ordinary press.
        return true;
    }
    return false;
}
