// The menu bar: its layout, titles and shortcuts, which window each item
// acts on with no, one and two document windows, the application-wide items,
// the stored-setting toggles, and the keys a focused text field keeps.

#include "RecordingApplication.h"
#include "render/StageScene.h"
#include "assistant/chat/AIChatPresenter.h"
#include "support/EventLoop.h"
#include "document/QMClipboard.h"
#include "stage/controls/ViewerControlsSettings.h"
#include "timeline/rows/LayerListRow.h"
#include "support/Snapshot.h"
#include "workspace/commands/MenuBar.h"
#include "workspace/commands/MenuCommands.h"
#include "workspace/help/MenuAboutPanel.h"
#include "WorkspaceWindowFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <vector>

namespace {

// The doubled ampersand is parked as a control character first, because the removal of single
// mnemonic marks would otherwise take both halves of it. "&Guides && Overlays" becomes "Guides &
// Overlays". A title that already held the character \x01 would come back with an ampersand in its
// place.
QString plainTitle(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// PortableText spells the modifiers the same on each platform and in each language, so the result
// can be compared with literals. Alternatives keep the action's order, as in "Backspace, Del" for
// Delete; an action without shortcuts gives an empty string.
QString shortcutText(const QAction* action)
{
    QStringList texts;
    for (const QKeySequence& sequence : action->shortcuts())
        texts << sequence.toString(QKeySequence::PortableText);
    return texts.join(QLatin1String(", "));
}

// One line per row: "Menu/Submenu/Title | shortcuts", dividers as "Menu/—".
void describeMenu(const QMenu* menu, const QString& path, QStringList& rows)
{
    // A submenu adds no row of its own, only the rows of its items with its title in their path,
    // so a submenu without items leaves no trace in the list. The separator test comes first, and
    // a divider takes the path of the menu that holds it.
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            rows << path + QStringLiteral("/—");
        else if (action->menu())
            describeMenu(action->menu(), path + QLatin1Char('/') + plainTitle(action->text()), rows);
        else
            rows << path + QLatin1Char('/') + plainTitle(action->text()) + QStringLiteral(" | ")
                        + shortcutText(action);
    }
}

// Each action of the bar must carry a menu: describeMenu() reads through the pointer without a
// test for null.
QStringList describeMenuBar(const QMenuBar* bar)
{
    QStringList rows;
    for (QAction* action : bar->actions())
        describeMenu(action->menu(), plainTitle(action->text()), rows);
    return rows;
}

// Opens the user-scope INI store afresh on each call. The fixture's constructor must have
// redirected the path before, or this would read and write the settings of the person running the
// tests. A value set on the returned temporary is written out when it is destroyed at the end of
// the statement. QSettings cannot be copied, so the object has to be returned straight from the
// expression that makes it.
QSettings testUserDefaults()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                     QStringLiteral("Quillmoor"));
}

// One run of a window command: the label of the window ("A" or "B") and the identifier of the
// command's row. The defaulted comparison lets a test compare a whole vector of runs, so an extra,
// missing or misplaced run fails it.
struct RanCommand {
    QString window;
    QString command;
    bool operator==(const RanCommand&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RanCommand. A failed comparison then prints "A:paste" instead of raw bytes.
void PrintTo(const RanCommand& command, std::ostream* os)
{
    *os << command.window.toStdString() << ':' << command.command.toStdString();
}

// The menus of an application with document windows A and B (made as a
// test needs them) and a window that is no document window, standing in
// for the welcome window. Unless a test asks for the real commands, each
// window command's row is the real one with a handler that records which
// window ran it.
class MenuBarTest : public WorkspaceWindowTest {
protected:
    // The menus take their table here once, so a derived fixture chooses between recording and
    // real commands by this argument and cannot switch later.
    explicit MenuBarTest(bool recordingCommands = true)
        : menus(application, recordingCommands ? recordingTable() : WindowCommands::table())
    {
        // setPath() affects only QSettings objects made after it, so it comes before the
        // preference is reloaded. Each test starts from an empty temporary folder and sees nothing
        // an earlier test has stored.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
        StageSceneBuilder::reloadPreference();
        welcome.setWindowTitle(QStringLiteral("Welcome"));
        MenuBar::install(&welcome, menus);
        welcome.resize(640, 80);
    }
    // The first document window belongs to the base class and would otherwise outlive this class's
    // members, among them the menus installed in it and the assistant window it was given. Closing
    // both windows here makes them go first.
    ~MenuBarTest() override { closeDocumentWindows(); }

    // Works on a copy of the real table, so titles, shortcuts and enabling rules stay as the
    // application has them and only the handlers differ. The handlers keep a pointer to the
    // fixture and write to its members when run, not while the table is built.
    WindowCommands::Table recordingTable()
    {
        WindowCommands::Table rows = WindowCommands::table();
        for (WindowCommands::Row& row : rows) {
            // The identifier is captured as its own string, since `row` is a loop reference. A
            // window that addWindow() did not register would be recorded under an empty label,
            // because operator[] inserts one.
            row.handler = [this, id = QString::fromLatin1(row.id)](WindowCommands& commands) {
                ran.push_back(RanCommand{names[&commands.window()], id});
            };
        }
        return rows;
    }

    // What a document window is given: everything it can carry out, or no
    // assistant window.
    enum class Given { everything, noAssistant };
    static constexpr Given everyWindow() { return Given::everything; }

    // Opens document window A (the fixture's window), then B.
    WorkspaceWindow& addWindow(Given given)
    {
        // A null pointer is how a window is told that it has no assistant.
        AIChatPresenter* shown = given == Given::everything ? &assistantWindow : nullptr;
        // The first window goes through the fixture's open(), which takes no arguments, so the
        // assistant has to be put in the fixture's member before the call.
        if (!window) {
            assistant = shown;
            open();
            names[window.get()] = QStringLiteral("A");
            MenuBar::install(window.get(), menus);
            return *window;
        }
        // The second window gets its own document and undo history, so nothing done in one window
        // can pass for a result in the other. Its player runs on a stopped clock and without audio
        // output. A further call would replace B, not add a third window.
        WorkspaceWindowOptions options;
        options.player = std::make_unique<Player>(std::make_unique<StoppedClock>(), std::unique_ptr<AudioOutput>());
        options.assistant = shown;
        options.hooks = recordingHooks();
        other = std::make_unique<WorkspaceWindow>(otherDocument, otherUndo, std::move(options));
        names[other.get()] = QStringLiteral("B");
        MenuBar::install(other.get(), menus);
        other->show();
        return *other;
    }
    // Index 0 is A and any other index is B. The window must have been opened, as the pointer is
    // dereferenced unchecked.
    WorkspaceWindow& documentWindow(int index) const { return index == 0 ? *window : *other; }
    // May be called again when the windows are already gone, as happens when a test closes them
    // and the destructor follows. The labels in `names` stay behind, so they must not be used to
    // tell which windows are open.
    void closeDocumentWindows()
    {
        other.reset();
        window.reset();
    }

    // Makes `widget` the key window, as a person's click would.
    void activate(QWidget* widget)
    {
        widget->show();
        widget->activateWindow();
        // A failed assertion here leaves only this helper; the calling test goes on, with the
        // failure recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
        // Activation reaches the application as events, so the pending ones are delivered first
        // and the items' states are then recomputed for the window that is now active.
        runEventLoop(std::chrono::milliseconds(0));
        menus.refresh();
    }
    // Leaves the keys to the window rather than to a panel's field.
    void focusWindowItself(QWidget* widget)
    {
        // A field that kept the focus would claim keys such as Space or B for its own typing, and
        // the shortcut under test would not reach the menus.
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        widget->setFocus();
    }

    // Gives null for an identifier without a menu item, such as "toggleSmartGuides". Loops over
    // the whole command table have to test for that before using the result.
    QAction* menuAction(const char* id) const { return menus.action(QString::fromLatin1(id)); }

    QTemporaryDir settingsFolder;
    // Never shown: the recorded commands stand in for its show.
    AIChatPresenter assistantWindow;
    // The commands run since the last clear, oldest first. Tests empty it before each step they
    // check, so that exactly one entry can be expected.
    std::vector<RanCommand> ran;
    // Filled by addWindow() and read by the recording handlers. The pointers serve only as keys.
    std::map<const WorkspaceWindow*, QString> names;
    // Declared before `menus`, which is constructed with it, and therefore destroyed after it.
    RecordingApplication application;
    MenuCommands menus;
    QMainWindow welcome;
    // This document and the undo history below it are what window B is built on. They stand before
    // `other` so that they are constructed earlier and outlive it.
    ProjectDocument otherDocument;
    UndoManager otherUndo;
    std::unique_ptr<WorkspaceWindow> other;
};

TEST_F(MenuBarTest, MenusHoldTheirItemsInOrderWithTheirShortcuts)
{
    // An item without a shortcut ends in a bare " | ", and one with several lists them in order
    // after it. Open Recent holds Clear Menu alone because the application has no recent projects
    // at this point.
    const QStringList expected = {
        QStringLiteral("File/New Project | Ctrl+N"),
        QStringLiteral("File/Open… | Ctrl+O"),
        QStringLiteral("File/Open Recent/Clear Menu | "),
        QStringLiteral("File/—"),
        QStringLiteral("File/New Composition... | Ctrl+Shift+N"),
        QStringLiteral("File/—"),
        QStringLiteral("File/Record/Camera… | "),
        QStringLiteral("File/Record/Screen… | "),
        QStringLiteral("File/Record/Screen Snapshot | "),
        QStringLiteral("File/—"),
        QStringLiteral("File/Export... | Ctrl+E"),
        QStringLiteral("File/Package Project… | "),
        QStringLiteral("File/—"),
        QStringLiteral("File/AI Assistant… | Ctrl+Shift+A"),
        QStringLiteral("File/—"),
        QStringLiteral("File/Close | Ctrl+W"),
        QStringLiteral("File/Save | Ctrl+S"),
        QStringLiteral("File/Save As… | Ctrl+Shift+S"),
        QStringLiteral("File/Revert | "),
        QStringLiteral("File/—"),
        QStringLiteral("File/Quit | Ctrl+Q"),
        QStringLiteral("Edit/Undo | Ctrl+Z"),
        QStringLiteral("Edit/Redo | Ctrl+Shift+Z"),
        QStringLiteral("Edit/—"),
        QStringLiteral("Edit/Cut | Ctrl+X"),
        QStringLiteral("Edit/Copy | Ctrl+C"),
        QStringLiteral("Edit/Paste | Ctrl+V"),
        QStringLiteral("Edit/Paste as Plain Text | Ctrl+Shift+V"),
        QStringLiteral("Edit/Paste Keeping Line Breaks | Ctrl+Alt+V"),
        QStringLiteral("Edit/—"),
        QStringLiteral("Edit/Duplicate | Ctrl+D"),
        QStringLiteral("Edit/Delete | Backspace, Del"),
        QStringLiteral("Edit/Select All Layers | Ctrl+A"),
        QStringLiteral("View/Toggle Media Browser | Ctrl+Alt+1"),
        QStringLiteral("View/Toggle Behaviours | Ctrl+Alt+3"),
        QStringLiteral("View/Toggle Inspector | Ctrl+Alt+2"),
        QStringLiteral("View/Toggle Animation Mode | Ctrl+Shift+K"),
        QStringLiteral("View/—"),
        QStringLiteral("View/Zoom In | Ctrl+Shift+=, Ctrl++"),
        QStringLiteral("View/Zoom Out | Ctrl+Shift+-, Ctrl+_"),
        QStringLiteral("View/Zoom to Fit | Ctrl+0"),
        QStringLiteral("View/Actual Size | Ctrl+1"),
        QStringLiteral("View/—"),
        QStringLiteral("View/Zoom Timeline In | Ctrl+="),
        QStringLiteral("View/Zoom Timeline Out | Ctrl+-"),
        QStringLiteral("View/—"),
        QStringLiteral("View/Guides & Overlays/Show Grid | Ctrl+'"),
        QStringLiteral("View/Guides & Overlays/Show Safe Areas | Ctrl+Shift+', Ctrl+\""),
        QStringLiteral("View/Guides & Overlays/Show Centre Guides | Ctrl+;"),
        QStringLiteral("View/Guides & Overlays/—"),
        QStringLiteral("View/Guides & Overlays/Show Transform Handles | Ctrl+Shift+H"),
        QStringLiteral("View/Guides & Overlays/Show Motion Paths | Ctrl+Shift+P"),
        QStringLiteral("View/Guides & Overlays/Show Mask Paths | Ctrl+Shift+M"),
        QStringLiteral("View/Guides & Overlays/—"),
        QStringLiteral("View/Guides & Overlays/Smart Guides | "),
        QStringLiteral("View/Guides & Overlays/GPU Stage Preview | "),
        QStringLiteral("View/Snap in Timeline | Ctrl+Alt+S"),
        QStringLiteral("Layer/Import Footage… | "),
        QStringLiteral("Layer/—"),
        QStringLiteral("Layer/New Text Layer | Ctrl+Shift+T"),
        QStringLiteral("Layer/New Solid Layer | Ctrl+Alt+Y"),
        QStringLiteral("Layer/New Adjustment Layer | Ctrl+Alt+Shift+Y"),
        QStringLiteral("Layer/—"),
        QStringLiteral("Layer/Split at Playhead | Ctrl+Shift+D"),
        QStringLiteral("Layer/Crop on Stage | Ctrl+Shift+C"),
        QStringLiteral("Layer/Reset Transform | Ctrl+Shift+R"),
        QStringLiteral("Layer/Add Mask/Rectangle | Ctrl+Alt+R"),
        QStringLiteral("Layer/Add Mask/Ellipse | Ctrl+Alt+E"),
        QStringLiteral("Layer/—"),
        QStringLiteral("Layer/Previous Keyframe | Ctrl+J"),
        QStringLiteral("Layer/Next Keyframe | Ctrl+K"),
        QStringLiteral("Playback/Play / Pause | Space"),
        QStringLiteral("Playback/Present Full Screen | Ctrl+Shift+Return, Ctrl+Shift+Enter"),
        QStringLiteral("Playback/Stop Screen Recording | "),
        QStringLiteral("Playback/—"),
        QStringLiteral("Playback/Previous Frame | Left"),
        QStringLiteral("Playback/Next Frame | Right"),
        QStringLiteral("Playback/Go to Start | Home"),
        QStringLiteral("Playback/Go to End | End"),
        QStringLiteral("Playback/—"),
        QStringLiteral("Playback/Set Work Area Start | B"),
        QStringLiteral("Playback/Set Work Area End | N"),
        QStringLiteral("Playback/Clear Work Area | Ctrl+Alt+B"),
        QStringLiteral("Help/Quillmoor Help | Ctrl+?, Ctrl+Shift+/, F1"),
        QStringLiteral("Help/—"),
        QStringLiteral("Help/Welcome to Quillmoor | "),
        QStringLiteral("Help/Check for Updates… | "),
        QStringLiteral("Help/—"),
        QStringLiteral("Help/About Quillmoor | "),
    };
    // Joined into one string each, the lists are compared for order, number of rows, titles and
    // shortcuts at once.
    EXPECT_EQ(describeMenuBar(welcome.menuBar()).join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));

    // The window commands the menus never show: the smart-guides command
    // (the toggle writes the setting itself). Every row with a title has its
    // own action, which carries the row's identifier as its name.
    size_t titled = 0;
    // Counts the titled rows of both tables; rows whose title is null get no item. If two rows
    // shared an identifier they would fall together into one entry, and the number of actions
    // would be smaller than this count.
    for (const ApplicationCommands::Row& row : ApplicationCommands::table())
        titled += row.title ? 1 : 0;
    for (const WindowCommands::Row& row : WindowCommands::table()) {
        // Compares two truth values, so it checks both directions: "toggleSmartGuides" must have
        // no item, and each other row must have one.
        EXPECT_EQ(menuAction(row.id) == nullptr, QLatin1String(row.id) == QLatin1String("toggleSmartGuides"))
            << row.id;
        titled += row.title ? 1 : 0;
    }
    EXPECT_EQ(menus.actions().size(), titled); // no identifier taken twice
    for (const auto& [id, action] : menus.actions())
        EXPECT_EQ(action->objectName(), id);

    // No two items claim one chord.
    QSet<QKeySequence> seen;
    // Alternatives count as well, so both Backspace and Del of Delete go into the set. Qt treats a
    // chord shared by two enabled actions in the same context as ambiguous and triggers neither,
    // so a duplicate would silently break both items.
    for (const auto& [id, action] : menus.actions()) {
        for (const QKeySequence& sequence : action->shortcuts()) {
            EXPECT_FALSE(seen.contains(sequence)) << sequence.toString().toStdString();
            seen.insert(sequence);
        }
    }
}

TEST_F(MenuBarTest, WindowCommandsActOnTheKeyWindowElseTheLastActiveOne)
{
    // No document window yet: every window command is disabled and does nothing.
    activate(&welcome);
    for (const WindowCommands::Row& row : WindowCommands::table()) {
        QAction* action = menuAction(row.id);
        if (!action)
            continue;
        EXPECT_FALSE(action->isEnabled()) << row.id;
        // A disabled action ignores trigger(), so nothing may be recorded for any row.
        action->trigger();
    }
    EXPECT_TRUE(ran.empty());

    // The cases: which window is key, and which window each item must run on.
    struct Case {
        // The cases build on one another and their order matters. Windows are only added from case
        // to case, so `documentWindows` must not fall, and the last case expects A only because
        // the case before it made A the key window.
        const char* situation;
        int documentWindows;
        int keyDocument; // -1: the welcome window is key
        const char* expectedTarget;
    };
    const Case cases[] = {
        {"one window, key", 1, 0, "A"},
        {"one window, welcome key", 1, -1, "A"},
        {"two windows, the second key", 2, 1, "B"},
        {"two windows, the first key again", 2, 0, "A"},
        {"two windows, welcome key after the first", 2, -1, "A"},
    };
    // Kept across the cases: with 1, 1, 2, 2 and 2 windows asked for, A is opened in the first
    // case and B in the third, and the others open none.
    int open = 0;
    for (const Case& situation : cases) {
        SCOPED_TRACE(situation.situation);
        for (; open < situation.documentWindows; ++open)
            addWindow(everyWindow());
        activate(situation.keyDocument >= 0 ? static_cast<QWidget*>(&documentWindow(situation.keyDocument))
                                            : &welcome);
        for (const WindowCommands::Row& row : WindowCommands::table()) {
            QAction* action = menuAction(row.id);
            if (!action)
                continue;
            // Emptied for each row, so the single expected entry shows that the command ran once,
            // on the target alone, and that no other command ran with it.
            ran.clear();
            EXPECT_TRUE(action->isEnabled()) << row.id;
            action->trigger();
            const std::vector<RanCommand> expected{
                RanCommand{QString::fromLatin1(situation.expectedTarget), QString::fromLatin1(row.id)}};
            EXPECT_EQ(ran, expected) << row.id;
        }
    }

    // The target is resolved when the item is chosen: the windows gone, the
    // commands find none.
    closeDocumentWindows();
    // Neither the event loop nor refresh() runs between closing the windows and choosing the item,
    // so its enabled state may still be the old one. The command has to look for its window
    // itself.
    ran.clear();
    menuAction("toggleGrid")->trigger();
    EXPECT_TRUE(ran.empty());
    // One turn of the event loop is enough for the item to become disabled; the test makes no call
    // to refresh().
    runEventLoop(std::chrono::milliseconds(0));
    EXPECT_FALSE(menuAction("toggleGrid")->isEnabled());
}

TEST_F(MenuBarTest, CommandsAWindowCannotCarryOutAreDisabled)
{
    // Nobody hands in the assistant window.
    addWindow(Given::noAssistant);
    activate(window.get());
    EXPECT_FALSE(menuAction("showAIAssistant")->isEnabled());
    // Chosen all the same (its state read before the window changed), it runs nothing.
    menuAction("showAIAssistant")->setEnabled(true);
    menuAction("showAIAssistant")->trigger();
    EXPECT_TRUE(ran.empty());
    // The lack of an assistant must not spread to other items: recording, new compositions and
    // export stay enabled in the same window.
    for (const char* id : {"showCameraRecord", "showScreenRecord", "captureScreenSnapshot"})
        EXPECT_TRUE(menuAction(id)->isEnabled()) << id;
    EXPECT_TRUE(menuAction("newComposition")->isEnabled());
    EXPECT_TRUE(menuAction("showExport")->isEnabled());
}

TEST_F(MenuBarTest, ShortcutsReachTheirCommands)
{
    QWidget* target = &addWindow(everyWindow());
    activate(target);
    // Follows the activation, since the window only holds the keyboard focus once it is active.
    focusWindowItself(target);

    // One key press and the identifier of the command it must run. Several rows may name the same
    // command, as for the two delete keys.
    struct Chord {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* command;
    };
    // Chosen mainly for keys that differ only in their modifiers, where a wrong match would run a
    // neighbouring command.
    const Chord chords[] = {
        // Shift-Control-= in both forms the keyboard may report it; Control-= is the timeline's.
        {Qt::Key_Equal, Qt::ControlModifier | Qt::ShiftModifier, "zoomStageIn"},
        {Qt::Key_Plus, Qt::ControlModifier, "zoomStageIn"},
        {Qt::Key_Equal, Qt::ControlModifier, "zoomTimelineIn"},
        {Qt::Key_Underscore, Qt::ControlModifier, "zoomStageOut"},
        {Qt::Key_Minus, Qt::ControlModifier, "zoomTimelineOut"},
        // Control-1 is actual size; Control-Alt-1 the media browser.
        {Qt::Key_1, Qt::ControlModifier, "zoomStageActualSize"},
        {Qt::Key_1, Qt::ControlModifier | Qt::AltModifier, "toggleMediaBrowser"},
        // The bare B sets the work area's start; Control-Alt-B clears it.
        {Qt::Key_B, Qt::NoModifier, "setWorkAreaStart"},
        {Qt::Key_B, Qt::ControlModifier | Qt::AltModifier, "clearWorkArea"},
        // The three pastes share V.
        {Qt::Key_V, Qt::ControlModifier, "paste"},
        {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, "pasteTextPlain"},
        {Qt::Key_V, Qt::ControlModifier | Qt::AltModifier, "pasteTextKeepingLayout"},
        // Y with and without Shift; R with Shift and with Alt.
        {Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier, "addSolidLayer"},
        {Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, "addAdjustmentLayer"},
        {Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, "resetTransform"},
        {Qt::Key_R, Qt::ControlModifier | Qt::AltModifier, "addMaskRectangle"},
        // Both delete keys delete.
        {Qt::Key_Backspace, Qt::NoModifier, "deleteSelection"},
        {Qt::Key_Delete, Qt::NoModifier, "deleteSelection"},
        {Qt::Key_Space, Qt::NoModifier, "togglePlayback"},
        {Qt::Key_Left, Qt::NoModifier, "stepBackward"},
        {Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, "present"},
        {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, "newComposition"},
        {Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, "toggleSnapping"},
        {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, "showAIAssistant"},
    };
    for (const Chord& chord : chords) {
        // Used only to name the chord in a failure message.
        const QString text = QKeySequence(QKeyCombination(chord.modifiers, chord.key)).toString();
        SCOPED_TRACE(text.toStdString());
        ran.clear();
        QTest::keyClick(target, chord.key, chord.modifiers);
        // Exactly one entry is expected, which also catches a chord that runs two commands:
        // Control-= must give "A:zoomTimelineIn" and no stage zoom beside it.
        const std::vector<RanCommand> expected{RanCommand{QStringLiteral("A"), QString::fromLatin1(chord.command)}};
        EXPECT_EQ(ran, expected);
    }
}

TEST_F(MenuBarTest, AFocusedTextFieldKeepsTypingAndTheClipboardChords)
{
    WorkspaceWindow& document = addWindow(everyWindow());
    // A panel of the window with two fields.
    auto* panel = new QWidget(&document);
    auto* layout = new QVBoxLayout(panel);
    auto* field = new QLineEdit;
    auto* spin = new QSpinBox;
    layout->addWidget(field);
    layout->addWidget(spin);
    panel->setGeometry(0, 0, 300, 100);
    panel->show();
    panel->raise();
    activate(&document);
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);

    // Every key here is also a menu shortcut, apart from the one that only moves the cursor to its
    // place at the end or start. Typed is "nb b"; Left and Backspace remove the space and leave
    // "nbb"; Home and Delete remove the "n" and leave "bb".
    QTest::keyClicks(field, QStringLiteral("nb b"));
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClick(field, Qt::Key_End);
    EXPECT_EQ(field->text(), QStringLiteral("bb"));
    EXPECT_TRUE(ran.empty());

    // Select all, cut, paste twice: the field's own clipboard, not the project's.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bb"));
    // After the cut the field is empty. Two pastes make "bbbb", and Control-Z takes back the
    // second one only, which leaves "bb". Had the chord gone to the menus, it would stand in `ran`
    // as the window's undo.
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("bb"));
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(ran.empty());

    // A spin box keeps its arrows and digits too.
    spin->setFocus();
    // The box starts at 0. End and Backspace remove that digit, and the typed 7 becomes the value.
    QTest::keyClick(spin, Qt::Key_End);
    QTest::keyClick(spin, Qt::Key_Backspace);
    QTest::keyClicks(spin, QStringLiteral("7"));
    EXPECT_EQ(spin->value(), 7);
    EXPECT_TRUE(ran.empty());

    // A read-only field keeps them as well: Backspace there deletes no layers.
    field->setReadOnly(true);
    field->setFocus();
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Space, Qt::Key_B, Qt::Key_N, Qt::Key_Left})
        QTest::keyClick(field, key);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(ran.empty());

    // Chords that are no typing still reach the menus from a field.
    QTest::keyClick(field, Qt::Key_D, Qt::ControlModifier);
    const std::vector<RanCommand> expected{RanCommand{QStringLiteral("A"), QStringLiteral("duplicateSelection")}};
    EXPECT_EQ(ran, expected);
}

TEST_F(MenuBarTest, ApplicationItemsFollowTheApplicationAndNeedNoWindow)
{
    activate(&welcome);
    for (const char* id : {"newProject", "openProject", "quit", "welcome", "help"}) {
        EXPECT_TRUE(menuAction(id)->isEnabled()) << id;
        menuAction(id)->trigger();
    }
    EXPECT_EQ(application.calls, QStringList({QStringLiteral("new"), QStringLiteral("open"), QStringLiteral("quit"),
                                              QStringLiteral("welcome"), QStringLiteral("help")}));

    // The update check and the recording's stop follow the application's rules.
    application.calls.clear();
    // Both rules are off at first. The trigger below is made on the disabled update item and must
    // leave no call, which is why the list checked at the end holds "update" once.
    EXPECT_FALSE(menuAction("checkForUpdates")->isEnabled());
    EXPECT_FALSE(menuAction("stopScreenRecording")->isEnabled());
    menuAction("checkForUpdates")->trigger();
    application.canCheck = true;
    application.recording = true;
    // The flags are plain values set by the test, so the items take up the new state when they are
    // refreshed.
    menus.refresh();
    EXPECT_TRUE(menuAction("checkForUpdates")->isEnabled());
    EXPECT_TRUE(menuAction("stopScreenRecording")->isEnabled());
    menuAction("checkForUpdates")->trigger();
    menuAction("stopScreenRecording")->trigger();
    // A rule is asked again when the item is chosen.
    application.recording = false;
    menuAction("stopScreenRecording")->trigger();
    application.canCheck = false;
    menus.refresh();
    EXPECT_FALSE(menuAction("checkForUpdates")->isEnabled());
    EXPECT_FALSE(menuAction("stopScreenRecording")->isEnabled());
    EXPECT_EQ(application.calls, QStringList({QStringLiteral("update"), QStringLiteral("stop")}));

    // Document items need a document window.
    for (const char* id : {"save", "saveAs", "revert", "closeDocument", "undo", "redo"})
        EXPECT_FALSE(menuAction(id)->isEnabled()) << id;

    // Open Recent lists the recent projects and opens the one chosen.
    auto* recent = welcome.menuBar()->findChild<QMenu*>(QStringLiteral("openRecent"));
    ASSERT_NE(recent, nullptr);
    // Each call rebuilds the submenu instead of adding to it: the first leaves one entry, the
    // second three, with the project at index 0 and the item that clears the list at index 2.
    menus.fillRecentProjects(recent);
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_FALSE(recent->actions()[0]->isEnabled()); // nothing to clear
    application.recent = QStringList{QStringLiteral("/tmp/Film & Sound.qmproj")};
    application.calls.clear();
    menus.fillRecentProjects(recent);
    ASSERT_EQ(recent->actions().size(), 3);
    // The title is the file name without its folder, with the ampersand doubled so that Qt does
    // not take it for a mnemonic mark. Were it single, plainTitle() would drop it and the
    // comparison would fail. The application still receives the full path.
    EXPECT_EQ(plainTitle(recent->actions()[0]->text()), QStringLiteral("Film & Sound.qmproj"));
    recent->actions()[0]->trigger();
    EXPECT_TRUE(recent->actions()[2]->isEnabled());
    EXPECT_EQ(recent->actions()[2]->objectName(), QStringLiteral("clearRecentProjects"));
    recent->actions()[2]->trigger();
    EXPECT_EQ(application.calls,
              QStringList({QStringLiteral("open /tmp/Film & Sound.qmproj"), QStringLiteral("clear")}));
}

TEST_F(MenuBarTest, SettingTogglesWriteTheStoredValueAndShowChangesMadeElsewhere)
{
    // With no window at all.
    activate(&welcome);
    // A menu item and the key its value is stored under; the two names differ, so both are listed.
    struct Toggle {
        const char* id;
        QString key;
    };
    const Toggle toggles[] = {
        {"smartGuides", QStringLiteral("viewer.smartGuides")},
        {"gpuStagePreview", QStringLiteral("stagePreview.gpu")},
    };
    for (const Toggle& toggle : toggles) {
        SCOPED_TRACE(toggle.id);
        QAction* action = menuAction(toggle.id);
        menus.refresh();
        EXPECT_TRUE(action->isEnabled());
        EXPECT_TRUE(action->isCheckable());
        EXPECT_TRUE(action->isChecked()); // never written: on
        // Every window's viewer hears the switch at once.
        QSignalSpy told(&ViewerControlsSettings::shared(), &ViewerControlsSettings::changed);
        action->trigger();
        EXPECT_FALSE(action->isChecked());
        EXPECT_EQ(testUserDefaults().value(toggle.key).toString(), QStringLiteral("false"));
        // An assertion that ends the test, because the next line takes the first element of the
        // list and needs it to exist.
        ASSERT_EQ(told.count(), 1);
        EXPECT_EQ(told.front().front().toString(), toggle.key);

        // Written elsewhere: the menu shows it once it is read again.
        testUserDefaults().setValue(toggle.key, true);
        menus.refresh();
        EXPECT_TRUE(action->isChecked());
        // Starts from the value just written, not from the menu's own last state: on becomes off
        // again.
        action->trigger();
        EXPECT_FALSE(action->isChecked());
    }
}

TEST_F(MenuBarTest, AboutIsAlwaysUsableAndShowsOnePanel)
{
    activate(&welcome);
    QAction* about = menuAction("about");
    ASSERT_TRUE(about->isEnabled());

    // Without an icon resource the panel shows the application's own icon,
    // and without that none.
    ASSERT_FALSE(QFile::exists(QString::fromLatin1(AboutPanelPresenter::iconResource)));
    QPixmap appIcon(32, 32);
    appIcon.fill(Qt::red);
    QApplication::setWindowIcon(QIcon(appIcon));
    QApplication::setApplicationVersion(QStringLiteral("1.2"));
    about->trigger();
    QDialog* panel = AboutPanelPresenter::panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_NE(panel->findChild<QLabel*>(QStringLiteral("aboutIcon")), nullptr);
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("aboutName"))->text(), QStringLiteral("Quillmoor"));
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("aboutVersion"))->text(), QStringLiteral("Version 1.2"));
    saveSnapshot(*panel, QStringLiteral("about-panel"));
    // With the panel open, choosing the item again must keep the same dialog, so the pointers are
    // compared.
    about->trigger();
    EXPECT_EQ(AboutPanelPresenter::panel(), panel);
    panel->close();
    runEventLoop(std::chrono::milliseconds(0));
    // Closing the panel deletes it later, through a posted event that an ordinary pass of the
    // event loop may leave waiting. Sending the deferred deletions by hand makes the panel go now;
    // `panel` dangles from here until it is assigned again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AboutPanelPresenter::panel(), nullptr);

    // Icon and version belong to the whole application and would carry over into later tests, so
    // they are reset. The reset also sets up the second case, a panel without any icon. The first
    // panel had to be gone, since an open one would be kept with its icon.
    QApplication::setWindowIcon(QIcon());
    QApplication::setApplicationVersion(QString());
    AboutPanelPresenter::show();
    panel = AboutPanelPresenter::panel();
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("aboutIcon")), nullptr);
    panel->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The menus with the window's real commands.
class MenuBarWorkspaceTest : public MenuBarTest {
protected:
    // Passing false hands the real command table to the menus, so `ran` stays empty in these tests
    // and they check the effects on the document instead.
    MenuBarWorkspaceTest() : MenuBarTest(false) {}
};

TEST_F(MenuBarWorkspaceTest, DocumentItemsAndUndoActOnTheTargetWindow)
{
    addWindow(Given::noAssistant);
    activate(window.get());

    EXPECT_TRUE(menuAction("save")->isEnabled());
    EXPECT_FALSE(menuAction("revert")->isEnabled());
    menuAction("save")->trigger();
    // Save was available from the start, whereas Revert waits for the application to allow it and
    // for the items to be refreshed.
    application.revertible = true;
    menus.refresh();
    menuAction("revert")->trigger();
    EXPECT_EQ(application.calls, QStringList({QStringLiteral("save"), QStringLiteral("revert")}));
    // One entry for each call above, so both document items were given the target window.
    EXPECT_EQ(application.windows, std::vector<WorkspaceWindow*>({window.get(), window.get()}));

    // Undo and redo work on the window's undo history and name its step.
    EXPECT_FALSE(menuAction("undo")->isEnabled());
    addSolid();
    // Counted with the new solid included. With n layers here, the duplicate makes n + 1, undo
    // returns to n, redo gives n + 1 and Control-D ends at n + 2.
    const size_t layers = composition().layers.size();
    run("duplicateSelection"); // nothing selected: nothing to undo
    editor().selection().selectLayers(std::vector<QUuid>{composition().layers.front().id});
    run("duplicateSelection");
    ASSERT_EQ(composition().layers.size(), layers + 1);
    // The undo item takes its title and state from the history during the event loop, so one turn
    // has to pass before it is read.
    runEventLoop(std::chrono::milliseconds(0));
    QAction* undoItem = menuAction("undo");
    EXPECT_TRUE(undoItem->isEnabled());
    EXPECT_EQ(undoItem->text(), QStringLiteral("Undo %1").arg(undo.undoActionName()));
    undoItem->trigger();
    EXPECT_EQ(composition().layers.size(), layers);
    runEventLoop(std::chrono::milliseconds(0));
    EXPECT_TRUE(menuAction("redo")->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(composition().layers.size(), layers + 1);

    // A real window's Edit menu: Control-D duplicates through the menus.
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(composition().layers.size(), layers + 2);

    // The window's own smart-guides command shows in the menu's check mark.
    QAction* smart = menuAction("smartGuides");
    menus.refresh();
    ASSERT_TRUE(smart->isChecked());
    run("toggleSmartGuides");
    menus.refresh();
    EXPECT_FALSE(smart->isChecked());

    // A step named after something in the project shows its "&" as it is.
    const MediaAsset asset{.name = QStringLiteral("Salt & Pepper"),
                           .kind = MediaKind::video,
                           .duration = QMTime::fromSeconds(2),
                           .naturalSize = QMSize(1920, 1080)};
    // The undo step is named "Add Salt & Pepper" after the asset. The menu title doubles the
    // ampersand, which Qt draws as a single one; left alone, it would vanish and underline the
    // character after it.
    ASSERT_TRUE(document->addLayer(asset, QMTime::zero, QMTime::zero, std::nullopt, std::nullopt, std::nullopt, undo));
    runEventLoop(std::chrono::milliseconds(0));
    EXPECT_EQ(undoItem->text(), QStringLiteral("Undo Add Salt && Pepper"));

    saveSnapshot(*window->menuBar(), QStringLiteral("menu-bar"));
    // The plain title goes into the snapshot's name, free of mnemonic marks.
    for (QAction* menu : window->menuBar()->actions())
        saveSnapshot(*menu->menu(), QStringLiteral("menu-") + plainTitle(menu->text()));
}

TEST_F(MenuBarWorkspaceTest, KeyframesPasteAtATimeTypedIntoTheTransport)
{
    // Two opacity keyframes of a solid, copied.
    document->performWithoutUndo([](QMProject& project) {
        project.updateActiveComposition([](Composition& c) { c.duration = QMTime::fromSeconds(20); });
    });
    const QUuid id = addSolid();
    const PropertyAddress opacity = PropertyAddress::transform(id, LayerTransform::Channel::opacity);
    const QUuid first = addKeyframe(opacity, seconds(2));
    const QUuid second = addKeyframe(opacity, seconds(3));
    addWindow(Given::noAssistant);
    activate(window.get());
    editor().selection().setSelectedKeyframes({first, second});
    run("copy");
    ASSERT_TRUE(QMClipboard::keyframes());

    // 10:00 and Return in the timecode field, a click on the layer's row,
    // then Control-V, as a person would.
    auto* field = window->findChild<QLineEdit*>(QStringLiteral("timecode"));
    ASSERT_TRUE(field);
    // The text typed after the double click is read as seconds and frames: "10:00" puts the
    // playhead at 10 seconds, which the field later shows as "00:00:10:00".
    QTest::mouseDClick(field, Qt::LeftButton);
    QTest::keyClicks(field, QStringLiteral("10:00"));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    ASSERT_EQ(playhead(), QMTime::fromSeconds(10));
    // Return has to give up the focus. If the field kept it, the Control-V below would paste text
    // into the timecode and no keyframes.
    EXPECT_NE(QApplication::focusWidget(), field);
    // The row is found by its layer's identifier rather than by position, so other rows in the
    // list do not matter.
    LayerListRow* row = nullptr;
    for (LayerListRow* each : window->findChildren<LayerListRow*>()) {
        if (each->layerID() == id)
            row = each;
    }
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    ASSERT_EQ(editor().selection().selectedLayerIDs(), QSet<QUuid>{id});
    // Keys go to whichever widget has the focus, as they would from a keyboard, and to the window
    // itself when none has.
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    EXPECT_NE(keys, field);
    QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Paste Keyframes"));
    // A reference into the document, valid only until the keyframes change again. The last check
    // of the test therefore reads them anew.
    const std::vector<Keyframe>& keyframes = composition().layer(id)->transform.opacity.keyframes;
    ASSERT_EQ(keyframes.size(), 4u);
    // The paste keeps the spacing and moves the earliest keyframe to the playhead, a shift of 8
    // seconds: 2 becomes 10 and 3 becomes 11. The two originals stay in front, as the list is in
    // order of time.
    EXPECT_EQ(keyframes[2].time, seconds(10));
    EXPECT_EQ(keyframes[3].time, seconds(11));
    EXPECT_EQ(field->text(), QStringLiteral("00:00:10:00"));

    // A click into the field and then on the row, without Return: the row
    // takes the keys, and Control-V pastes at the playhead.
    run("goToStart");
    settle();
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    EXPECT_NE(QApplication::focusWidget(), field);
    ASSERT_TRUE(QApplication::focusWidget());
    // The undo step already bears the name "Paste Keyframes" from the first paste, so the name
    // alone would not show that a second one took place. The higher revision does.
    const qint64 revision = document->revision();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_GT(document->revision(), revision);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Paste Keyframes"));
    // With the playhead back at the start, the copied keyframe from 2 seconds lands at zero, ahead
    // of all the earlier ones.
    EXPECT_EQ(composition().layer(id)->transform.opacity.keyframes.front().time, QMTime::zero);
}

} // namespace
