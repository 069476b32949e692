// The menu bar: its layout, titles and shortcuts, which window each item
// acts on with no, one and two document windows, the application-wide items,
// the stored-setting toggles, and the keys a focused text field keeps.

#include "support/EventLoop.h"
#include "support/Snapshot.h"
#include "workspace/commands/ApplicationMenuTarget.h"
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
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

using Slot = WorkspaceActions::Slot;

QString plainTitle(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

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

QStringList describeMenuBar(const QMenuBar* bar)
{
    QStringList rows;
    for (QAction* action : bar->actions())
        describeMenu(action->menu(), plainTitle(action->text()), rows);
    return rows;
}

QAction* menuAction(Slot slot)
{
    return MenuCommands::shared().action(slot);
}

QAction* menuAction(const char* id)
{
    return MenuCommands::shared().action(QString::fromLatin1(id));
}

QSettings testUserDefaults()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                     QStringLiteral("Quillmoor"));
}

// A top-level window standing in for a document window: it publishes a
// command set whose every slot records which window ran which command.
struct RecordingWindow {
    QString name;
    std::unique_ptr<QMainWindow> widget = std::make_unique<QMainWindow>();
};

struct RanCommand {
    QString window;
    Slot slot;
    bool operator==(const RanCommand&) const = default;
};

void PrintTo(const RanCommand& command, std::ostream* os)
{
    *os << command.window.toStdString() << ':' << WorkspaceActions::slotName(command.slot);
}

class MenuBarTest : public testing::Test {
protected:
    MenuBarTest()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
        ApplicationMenuTarget::shared().reset();
        WorkspaceActions::clearLastActive();
        welcome.setWindowTitle(QStringLiteral("Welcome"));
        MenuBar::install(&welcome);
        welcome.resize(640, 80);
    }
    ~MenuBarTest() override
    {
        windows.clear();
        WorkspaceActions::clearLastActive();
        ApplicationMenuTarget::shared().reset();
    }

    RecordingWindow& addWindow(const QString& name, std::vector<Slot> unavailable = {})
    {
        windows.push_back(std::make_unique<RecordingWindow>());
        RecordingWindow& window = *windows.back();
        window.name = name;
        MenuBar::install(window.widget.get());
        const WorkspaceActions::Source source = [this, name, unavailable] {
            WorkspaceActions actions;
            for (const Slot slot : WorkspaceActions::allSlots()) {
                if (std::find(unavailable.begin(), unavailable.end(), slot) == unavailable.end())
                    actions[slot] = [this, name, slot] { ran.push_back(RanCommand{name, slot}); };
            }
            return actions;
        };
        WorkspaceActions::registerWindow(window.widget.get(), source);
        sources.push_back(source);
        window.widget->show();
        return window;
    }

    // Makes `widget` the key window; a document window also becomes the
    // last active one, as a workspace window records itself.
    void activate(QWidget* widget, std::optional<WorkspaceActions::Source> lastActive = std::nullopt)
    {
        widget->show();
        widget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
        if (lastActive)
            WorkspaceActions::setLastActive(widget, *lastActive);
        runEventLoop(std::chrono::milliseconds(0));
        MenuCommands::shared().refresh();
    }
    void activateDocument(size_t index) { activate(windows[index]->widget.get(), sources[index]); }

    QTemporaryDir settingsFolder;
    QMainWindow welcome;
    std::vector<std::unique_ptr<RecordingWindow>> windows;
    std::vector<WorkspaceActions::Source> sources;
    std::vector<RanCommand> ran;
};

TEST_F(MenuBarTest, MenusHoldTheirItemsInOrderWithTheirShortcuts)
{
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
        QStringLiteral("View/Toggle Behaviors | Ctrl+Alt+3"),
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
    EXPECT_EQ(describeMenuBar(welcome.menuBar()).join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));

    // The window commands the menus never show: the smart-guides command
    // (the toggle writes the setting itself).
    for (const Slot slot : WorkspaceActions::allSlots())
        EXPECT_EQ(menuAction(slot) == nullptr, slot == Slot::toggleSmartGuides) << WorkspaceActions::slotName(slot);

    // No two items claim one chord.
    QSet<QKeySequence> seen;
    for (const auto& [id, action] : MenuCommands::shared().actions()) {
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
    for (const Slot slot : WorkspaceActions::allSlots()) {
        QAction* action = menuAction(slot);
        if (!action)
            continue;
        EXPECT_FALSE(action->isEnabled()) << WorkspaceActions::slotName(slot);
        action->trigger();
    }
    EXPECT_TRUE(ran.empty());

    // The cases: which window is key, and which window each item must run on.
    struct Case {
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
    for (const Case& situation : cases) {
        SCOPED_TRACE(situation.situation);
        while (int(windows.size()) < situation.documentWindows)
            addWindow(windows.empty() ? QStringLiteral("A") : QStringLiteral("B"));
        if (situation.keyDocument >= 0)
            activateDocument(size_t(situation.keyDocument));
        else
            activate(&welcome);
        for (const Slot slot : WorkspaceActions::allSlots()) {
            QAction* action = menuAction(slot);
            if (!action)
                continue;
            ran.clear();
            EXPECT_TRUE(action->isEnabled()) << WorkspaceActions::slotName(slot);
            action->trigger();
            const std::vector<RanCommand> expected{RanCommand{QString::fromLatin1(situation.expectedTarget), slot}};
            EXPECT_EQ(ran, expected) << WorkspaceActions::slotName(slot);
        }
    }

    // The target is resolved when the item is chosen: the last active
    // window gone, the commands find none.
    windows.clear();
    ran.clear();
    menuAction(Slot::toggleGrid)->trigger();
    EXPECT_TRUE(ran.empty());
    runEventLoop(std::chrono::milliseconds(0));
    EXPECT_FALSE(menuAction(Slot::toggleGrid)->isEnabled());
}

TEST_F(MenuBarTest, CommandsAWindowCannotCarryOutAreDisabled)
{
    addWindow(QStringLiteral("A"), {Slot::showExport, Slot::present});
    activateDocument(0);
    EXPECT_FALSE(menuAction(Slot::showExport)->isEnabled());
    EXPECT_FALSE(menuAction(Slot::present)->isEnabled());
    EXPECT_TRUE(menuAction(Slot::newComposition)->isEnabled());
}

TEST_F(MenuBarTest, ShortcutsReachTheirCommands)
{
    RecordingWindow& window = addWindow(QStringLiteral("A"));
    activateDocument(0);
    QWidget* target = window.widget.get();

    struct Chord {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Slot slot;
    };
    const Chord chords[] = {
        // Shift-Control-= in both forms the keyboard may report it; Control-= is the timeline's.
        {Qt::Key_Equal, Qt::ControlModifier | Qt::ShiftModifier, Slot::zoomStageIn},
        {Qt::Key_Plus, Qt::ControlModifier, Slot::zoomStageIn},
        {Qt::Key_Equal, Qt::ControlModifier, Slot::zoomTimelineIn},
        {Qt::Key_Underscore, Qt::ControlModifier, Slot::zoomStageOut},
        {Qt::Key_Minus, Qt::ControlModifier, Slot::zoomTimelineOut},
        // Control-1 is actual size; Control-Alt-1 the media browser.
        {Qt::Key_1, Qt::ControlModifier, Slot::zoomStageActualSize},
        {Qt::Key_1, Qt::ControlModifier | Qt::AltModifier, Slot::toggleMediaBrowser},
        // The bare B sets the work area's start; Control-Alt-B clears it.
        {Qt::Key_B, Qt::NoModifier, Slot::setWorkAreaStart},
        {Qt::Key_B, Qt::ControlModifier | Qt::AltModifier, Slot::clearWorkArea},
        // The three pastes share V.
        {Qt::Key_V, Qt::ControlModifier, Slot::paste},
        {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, Slot::pasteTextPlain},
        {Qt::Key_V, Qt::ControlModifier | Qt::AltModifier, Slot::pasteTextKeepingLayout},
        // Y with and without Shift; R with Shift and with Alt.
        {Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier, Slot::addSolidLayer},
        {Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Slot::addAdjustmentLayer},
        {Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, Slot::resetTransform},
        {Qt::Key_R, Qt::ControlModifier | Qt::AltModifier, Slot::addMaskRectangle},
        // Both delete keys delete.
        {Qt::Key_Backspace, Qt::NoModifier, Slot::deleteSelection},
        {Qt::Key_Delete, Qt::NoModifier, Slot::deleteSelection},
        {Qt::Key_Space, Qt::NoModifier, Slot::togglePlayback},
        {Qt::Key_Left, Qt::NoModifier, Slot::stepBackward},
        {Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, Slot::present},
        {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, Slot::newComposition},
        {Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, Slot::toggleSnapping},
        {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, Slot::showAIAssistant},
    };
    for (const Chord& chord : chords) {
        const QString text = QKeySequence(QKeyCombination(chord.modifiers, chord.key)).toString();
        SCOPED_TRACE(text.toStdString());
        ran.clear();
        QTest::keyClick(target, chord.key, chord.modifiers);
        const std::vector<RanCommand> expected{RanCommand{QStringLiteral("A"), chord.slot}};
        EXPECT_EQ(ran, expected);
    }
}

TEST_F(MenuBarTest, AFocusedTextFieldKeepsTypingAndTheClipboardChords)
{
    RecordingWindow& window = addWindow(QStringLiteral("A"));
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    auto* field = new QLineEdit;
    auto* spin = new QSpinBox;
    layout->addWidget(field);
    layout->addWidget(spin);
    window.widget->setCentralWidget(panel);
    activateDocument(0);
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);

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
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("bb"));
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(ran.empty());

    // A spin box keeps its arrows and digits too.
    spin->setFocus();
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
    const std::vector<RanCommand> expected{RanCommand{QStringLiteral("A"), Slot::duplicateSelection}};
    EXPECT_EQ(ran, expected);
}

TEST_F(MenuBarTest, ApplicationItemsFollowTheApplicationTargetAndNeedNoWindow)
{
    activate(&welcome);
    ApplicationMenuTarget& target = ApplicationMenuTarget::shared();
    const char* const applicationItems[] = {MenuCommands::newProject, MenuCommands::openProject, MenuCommands::quit,
                                            MenuCommands::welcome, MenuCommands::help};
    // Unset: disabled.
    for (const char* id : applicationItems)
        EXPECT_FALSE(menuAction(id)->isEnabled()) << id;

    QStringList calls;
    const auto record = [&calls](const char* name) { return [&calls, name] { calls << QString::fromLatin1(name); }; };
    target.newProject = record("new");
    target.openProject = record("open");
    target.quit = record("quit");
    target.showWelcome = record("welcome");
    target.showHelp = record("help");
    target.checkForUpdates = record("update");
    target.stopScreenRecording = record("stop");
    target.save = [&calls](WorkspaceWindow&) { calls << QStringLiteral("save"); };
    target.notifyChanged();
    for (const char* id : applicationItems) {
        EXPECT_TRUE(menuAction(id)->isEnabled()) << id;
        menuAction(id)->trigger();
    }
    EXPECT_EQ(calls, QStringList({"new", "open", "quit", "welcome", "help"}));

    // The update check and the recording's stop follow their predicates.
    calls.clear();
    EXPECT_FALSE(menuAction(MenuCommands::checkForUpdates)->isEnabled());
    EXPECT_FALSE(menuAction(MenuCommands::stopScreenRecording)->isEnabled());
    bool canCheck = true;
    bool recording = true;
    target.canCheckForUpdates = [&canCheck] { return canCheck; };
    target.isRecording = [&recording] { return recording; };
    target.notifyChanged();
    EXPECT_TRUE(menuAction(MenuCommands::checkForUpdates)->isEnabled());
    EXPECT_TRUE(menuAction(MenuCommands::stopScreenRecording)->isEnabled());
    menuAction(MenuCommands::checkForUpdates)->trigger();
    menuAction(MenuCommands::stopScreenRecording)->trigger();
    recording = false;
    canCheck = false;
    target.notifyChanged();
    EXPECT_FALSE(menuAction(MenuCommands::checkForUpdates)->isEnabled());
    EXPECT_FALSE(menuAction(MenuCommands::stopScreenRecording)->isEnabled());
    EXPECT_EQ(calls, QStringList({"update", "stop"}));

    // Document items need a document window, even with the controller set.
    EXPECT_FALSE(menuAction(MenuCommands::save)->isEnabled());
    EXPECT_FALSE(menuAction(MenuCommands::undo)->isEnabled());

    // Open Recent lists the recent projects and opens the one chosen.
    QString opened;
    target.recentProjects = [] { return QStringList{QStringLiteral("/tmp/Film & Sound.qmproj")}; };
    target.openRecentProject = [&opened](const QString& path) { opened = path; };
    target.clearRecentProjects = record("clear");
    auto* recent = welcome.menuBar()->findChild<QMenu*>(QStringLiteral("openRecent"));
    ASSERT_NE(recent, nullptr);
    MenuCommands::shared().fillRecentProjects(recent);
    ASSERT_EQ(recent->actions().size(), 3);
    EXPECT_EQ(plainTitle(recent->actions()[0]->text()), QStringLiteral("Film & Sound.qmproj"));
    recent->actions()[0]->trigger();
    EXPECT_EQ(opened, QStringLiteral("/tmp/Film & Sound.qmproj"));
    EXPECT_TRUE(recent->actions()[2]->isEnabled());
}

TEST_F(MenuBarTest, SettingTogglesWriteTheStoredValueAndShowChangesMadeElsewhere)
{
    // With no window at all.
    activate(&welcome);
    struct Toggle {
        const char* id;
        QString key;
    };
    const Toggle toggles[] = {
        {MenuCommands::smartGuides, QStringLiteral("viewer.smartGuides")},
        {MenuCommands::gpuStagePreview, QStringLiteral("stagePreview.gpu")},
    };
    for (const Toggle& toggle : toggles) {
        SCOPED_TRACE(toggle.id);
        QAction* action = menuAction(toggle.id);
        MenuCommands::shared().refresh();
        EXPECT_TRUE(action->isEnabled());
        EXPECT_TRUE(action->isCheckable());
        EXPECT_TRUE(action->isChecked()); // never written: on
        action->trigger();
        EXPECT_FALSE(action->isChecked());
        EXPECT_EQ(testUserDefaults().value(toggle.key).toString(), QStringLiteral("false"));

        // Written elsewhere: the menu shows it once it is read again.
        testUserDefaults().setValue(toggle.key, true);
        MenuCommands::shared().refresh();
        EXPECT_TRUE(action->isChecked());
        action->trigger();
        EXPECT_FALSE(action->isChecked());
    }
}

TEST_F(MenuBarTest, AboutIsAlwaysUsableAndShowsOnePanel)
{
    activate(&welcome);
    QAction* about = menuAction(MenuCommands::about);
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
    about->trigger();
    EXPECT_EQ(AboutPanelPresenter::panel(), panel);
    panel->close();
    runEventLoop(std::chrono::milliseconds(0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AboutPanelPresenter::panel(), nullptr);

    QApplication::setWindowIcon(QIcon());
    QApplication::setApplicationVersion(QString());
    AboutPanelPresenter::show();
    panel = AboutPanelPresenter::panel();
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("aboutIcon")), nullptr);
    panel->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The application may give its own panel.
    bool own = false;
    ApplicationMenuTarget::shared().showAbout = [&own] { own = true; };
    about->trigger();
    EXPECT_TRUE(own);
    EXPECT_EQ(AboutPanelPresenter::panel(), nullptr);
}

class MenuBarWorkspaceTest : public WorkspaceWindowTest {
protected:
    MenuBarWorkspaceTest()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
        ApplicationMenuTarget::shared().reset();
    }
    ~MenuBarWorkspaceTest() override { ApplicationMenuTarget::shared().reset(); }

    QTemporaryDir settingsFolder;
};

TEST_F(MenuBarWorkspaceTest, DocumentItemsAndUndoActOnTheTargetWindow)
{
    open();
    MenuBar::install(window.get());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    MenuCommands::shared().refresh();

    ApplicationMenuTarget& target = ApplicationMenuTarget::shared();
    std::vector<WorkspaceWindow*> saved;
    bool revertible = false;
    target.save = [&saved](WorkspaceWindow& w) { saved.push_back(&w); };
    target.revert = [&saved](WorkspaceWindow& w) { saved.push_back(&w); };
    target.canRevert = [&revertible](WorkspaceWindow&) { return revertible; };
    target.notifyChanged();
    EXPECT_TRUE(menuAction(MenuCommands::save)->isEnabled());
    EXPECT_FALSE(menuAction(MenuCommands::saveAs)->isEnabled()); // not provided
    EXPECT_FALSE(menuAction(MenuCommands::revert)->isEnabled());
    menuAction(MenuCommands::save)->trigger();
    revertible = true;
    target.notifyChanged();
    menuAction(MenuCommands::revert)->trigger();
    EXPECT_EQ(saved, std::vector<WorkspaceWindow*>({window.get(), window.get()}));

    // Undo and redo work on the window's undo history and name its step.
    EXPECT_FALSE(menuAction(MenuCommands::undo)->isEnabled());
    addSolid();
    const size_t layers = composition().layers.size();
    run(Slot::duplicateSelection); // nothing selected: nothing to undo
    editor().selectLayers(std::vector<QUuid>{composition().layers.front().id});
    run(Slot::duplicateSelection);
    ASSERT_EQ(composition().layers.size(), layers + 1);
    runEventLoop(std::chrono::milliseconds(0));
    QAction* undoItem = menuAction(MenuCommands::undo);
    EXPECT_TRUE(undoItem->isEnabled());
    EXPECT_EQ(undoItem->text(), QStringLiteral("Undo %1").arg(undo.undoActionName()));
    undoItem->trigger();
    EXPECT_EQ(composition().layers.size(), layers);
    runEventLoop(std::chrono::milliseconds(0));
    EXPECT_TRUE(menuAction(MenuCommands::redo)->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(composition().layers.size(), layers + 1);

    // A real window's Edit menu: Control-D duplicates through the menus.
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(composition().layers.size(), layers + 2);

    // The window's own smart-guides command shows in the menu's check mark.
    QAction* smart = menuAction(MenuCommands::smartGuides);
    MenuCommands::shared().refresh();
    ASSERT_TRUE(smart->isChecked());
    run(Slot::toggleSmartGuides);
    MenuCommands::shared().refresh();
    EXPECT_FALSE(smart->isChecked());

    // A step named after something in the project shows its "&" as it is.
    const MediaAsset asset{.name = QStringLiteral("Salt & Pepper"),
                           .kind = MediaKind::video,
                           .duration = QMTime::fromSeconds(2),
                           .naturalSize = QMSize(1920, 1080)};
    ASSERT_TRUE(document->addLayer(asset, QMTime::zero, QMTime::zero, std::nullopt, std::nullopt, std::nullopt, undo));
    runEventLoop(std::chrono::milliseconds(0));
    EXPECT_EQ(undoItem->text(), QStringLiteral("Undo Add Salt && Pepper"));

    saveSnapshot(*window->menuBar(), QStringLiteral("menu-bar"));
    for (QAction* menu : window->menuBar()->actions())
        saveSnapshot(*menu->menu(), QStringLiteral("menu-") + plainTitle(menu->text()));
}

} // namespace
