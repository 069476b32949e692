/*
 * Drives the welcome window's chooser, view, presenter and menus, mostly by clicking buttons found
 * by object name, and checks what they ask of the application. The presenter's callbacks write
 * into the fixture's `recorded`, and menu items go through MenuCommands to a RecordingApplication.
 * `recorded` also carries answers back: a test fills `recents` or `openFailure` before the code
 * that reads them runs. Hover, preview size and folder text are checked by calling their methods
 * directly, and the last tests read the laid out and painted widgets.
 */
#include "RecordingApplication.h"
#include "workspace/commands/MenuCommands.h"
#include "workspace/welcome/NewProjectChooser.h"
#include "ui/controls/ElidedLabel.h"
#include "workspace/welcome/WelcomePresenter.h"
#include "workspace/welcome/WelcomeSymbols.h"
#include "workspace/welcome/WelcomeView.h"
#include "workspace/welcome/WelcomeWindow.h"

#include "support/EventLoop.h"
#include "support/NamedChild.h"
#include "support/Snapshot.h"
#include "ui/theme/Theme.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What the welcome window asked of the application.
struct RecordedActions {
    std::vector<std::pair<CompositionPreset, EditingMode>> created;
    int openPanels = 0;
    QStringList opened;
    QStringList errors;
    QStringList recents;
    // An answer, not a record: a text here makes openFile report failure with it, and no value
    // lets the open succeed.
    std::optional<QString> openFailure;
    // Has no value until createNewProject runs, so comparing it with false also fails when the
    // callback was never called.
    std::optional<bool> visibleWhenCreated;
};

// An action of a menu bar (or its submenus) by object name.
QAction* menuBarAction(const QMenuBar* bar, const QString& name)
{
    // Searches level by level: the bar's own actions come first, and each submenu's actions join
    // the end of the queue. The first match wins, and a name found nowhere gives null.
    QList<QAction*> pending = bar->actions();
    while (!pending.isEmpty()) {
        QAction* action = pending.takeFirst();
        if (action->objectName() == name)
            return action;
        if (action->menu())
            pending.append(action->menu()->actions());
    }
    return nullptr;
}

class WelcomeFixture : public testing::Test {
protected:
    WelcomeFixture() : presenter(recordingActions(), menus) {}

    // The callbacks capture `this`, so they may run only while the fixture lives; the presenter
    // that holds them is a member of it.
    WelcomePresenter::Actions recordingActions()
    {
        WelcomePresenter::Actions actions;
        actions.createNewProject = [this](const CompositionPreset& preset, EditingMode mode) {
            recorded.created.emplace_back(preset, mode);
            recorded.visibleWhenCreated = presenter.isVisible();
        };
        actions.openExisting = [this] { ++recorded.openPanels; };
        actions.openFile = [this](const QString& path) {
            recorded.opened.append(path);
            return recorded.openFailure;
        };
        actions.recentDocuments = [this] { return recorded.recents; };
        actions.showError = [this](const QString& message, const QString& details) {
            // Message and details share one string with '|' between, so a test can look for the
            // file's name anywhere in it and for the failure's text at its end.
            recorded.errors.append(message + QLatin1Char('|') + details);
        };
        return actions;
    }

    static QAbstractButton* button(const QObject& parent, const QString& objectName)
    {
        return namedChild<QAbstractButton>(parent, objectName);
    }
    // The buttons whose object names start with `prefix`, in their order.
    static QList<QAbstractButton*> buttons(const QObject& parent, const QString& prefix)
    {
        // The prefix is escaped because names such as "groupTab." hold a dot, which would
        // otherwise match any character; '^' keeps the match at the start of the name.
        return parent.findChildren<QAbstractButton*>(
            QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix)));
    }

    // Members are built in this order and destroyed in reverse: `menus` needs `application`, the
    // presenter needs `menus`, and its callbacks use `recorded`, which therefore has to outlive
    // it.
    RecordedActions recorded;
    RecordingApplication application;
    MenuCommands menus{application};
    WelcomePresenter presenter;
};

TEST_F(WelcomeFixture, ChooserStartsOnTheGeneralSizesForACompositionAndOffersThreeTabs)
{
    NewProjectChooser chooser;
    QStringList tabs;
    for (QAbstractButton* tab : buttons(chooser, "groupTab."))
        tabs.append(tab->text());
    EXPECT_EQ(tabs, (QStringList{"YouTube", "Social Media", "General"}));

    // findChildren also returns hidden children, so a count of seven means that no other tab's
    // cards exist in the chooser yet.
    const QList<QAbstractButton*> cards = buttons(chooser, "sizeCard.");
    ASSERT_EQ(cards.size(), 7);
    EXPECT_EQ(cards.front()->property("presetID").toString(), CompositionPreset::sd480().id);
    EXPECT_EQ(cards.back()->property("presetID").toString(), CompositionPreset::vertical1080().id);
    EXPECT_EQ(chooser.editingMode(), EditingMode::layers);
    EXPECT_FALSE(chooser.hoveredPresetID());
    EXPECT_EQ(chooser.findChild<QLabel*>("footnote")->text(),
              "Click a size to create the composition. Size, frame rate and duration can all be changed later.");
}

TEST_F(WelcomeFixture, ChoosingSequenceChangesWordingButKeepsTabAndHighlight)
{
    NewProjectChooser chooser;
    button(chooser, "groupTab.Social Media")->click();
    // Stands in for the pointer entering the card, so that there is a highlight for the switch to
    // a sequence to keep.
    chooser.presetEntered(CompositionPreset::tikTok().id);
    button(chooser, "kindCard.sequence")->click();

    EXPECT_EQ(chooser.editingMode(), EditingMode::sequence);
    EXPECT_EQ(chooser.selectedGroup(), CompositionPreset::Group::social);
    EXPECT_EQ(chooser.hoveredPresetID(), CompositionPreset::tikTok().id);
    EXPECT_TRUE(chooser.footnote().startsWith("Click a size to create the sequence."));
    QAbstractButton* tikTok = button(chooser, "sizeCard." + CompositionPreset::tikTok().id);
    ASSERT_TRUE(tikTok);
    EXPECT_EQ(tikTok->toolTip(), "New sequence at TikTok — " + CompositionPreset::tikTok().detail);

    // Stays empty unless the signal arrives, which tells a click without effect from one that
    // sends the wrong preset.
    std::optional<std::pair<CompositionPreset, EditingMode>> chosen;
    QObject::connect(&chooser, &NewProjectChooser::presetChosen,
                     [&](const CompositionPreset& preset, EditingMode mode) { chosen.emplace(preset, mode); });
    chooser.resize(650, 620);
    chooser.show();
    saveSnapshot(chooser, QStringLiteral("welcome-chooser-sequence"));
    tikTok->click();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->first, CompositionPreset::tikTok());
    EXPECT_EQ(chosen->second, EditingMode::sequence);
}

// presetLeft clears the hover only when its id is the one hovered now. If every exit cleared it,
// moving from one card to the next would lose the new highlight whenever the old card's exit came
// second.
TEST_F(WelcomeFixture, HoverFollowsTheCardEnteredLast)
{
    NewProjectChooser chooser;
    chooser.presetEntered("a");
    chooser.presetEntered("b");
    chooser.presetLeft("a"); // A's exit arrives after B's entry
    EXPECT_EQ(chooser.hoveredPresetID(), "b");
    chooser.presetLeft("b");
    EXPECT_FALSE(chooser.hoveredPresetID());
}

TEST_F(WelcomeFixture, PreviewKeepsTheProportionsInsideTheRoom)
{
    // The picture fits a box 16 smaller than the space each way, so 200 x 58 leaves 184 x 42. A
    // 1080 x 1920 preset has the ratio 0.5625 and takes the full height: 42 * 0.5625 = 23.625
    // wide. In a space 66 wide the box is 50 wide, and 1920 x 1080 would need 74.7 at full height,
    // so the width decides and the height becomes 28.125.
    struct Case {
        QSizeF preset, space, expected;
    } cases[] = {
        {{1080, 1920}, {200, 58}, {23.625, 42}},
        {{1920, 1080}, {200, 58}, {1920.0 / 1080 * 42, 42}},
        {{1920, 1080}, {66, 58}, {50, 50 / (1920.0 / 1080)}},
        {{100, 0.5}, {200, 58}, {184, 184 / 100.0}}, // height under 1 counts as 1
        {{0.001, 100}, {200, 58}, {0.42, 42}},       // ratio under 0.01 counts as 0.01
    };
    for (const Case& c : cases) {
        const QSizeF drawn = NewProjectChooser::previewSize(c.preset, c.space);
        EXPECT_NEAR(drawn.width(), c.expected.width(), 1e-9) << c.preset.width() << "x" << c.preset.height();
        EXPECT_NEAR(drawn.height(), c.expected.height(), 1e-9) << c.preset.width() << "x" << c.preset.height();
    }
}

TEST_F(WelcomeFixture, PrimaryButtonFollowsTheKindAndAlwaysUsesTheDefaultSize)
{
    WelcomeView view(presenter);
    EXPECT_EQ(button(view, "primaryButton")->text(), "New Composition");
    EXPECT_EQ(button(view, "primaryButton")->toolTip(), "Create a project with one composition at Full HD 1080p");

    // Another tab is chosen on purpose: the tool tip and the created preset below must stay at the
    // default size, while the kind does change.
    button(view, "groupTab.YouTube")->click();
    button(view, "kindCard.sequence")->click();
    EXPECT_EQ(button(view, "primaryButton")->text(), "New Sequence");
    EXPECT_EQ(button(view, "primaryButton")->toolTip(), "Create a project with one sequence at Full HD 1080p");

    button(view, "primaryButton")->click();
    ASSERT_EQ(recorded.created.size(), 1u);
    EXPECT_EQ(recorded.created[0].first, CompositionPreset::defaultPreset());
    EXPECT_EQ(recorded.created[0].second, EditingMode::sequence);

    button(view, "openButton")->click();
    EXPECT_EQ(recorded.openPanels, 1);
}

TEST_F(WelcomeFixture, RecentListShowsProjectFilesOnlyAtMostTwelve)
{
    {
        WelcomeView empty(presenter);
        EXPECT_TRUE(buttons(empty, "recentRow").isEmpty());
        // The view is never shown, so isVisible() would be false for any label; isHidden() tells
        // whether the label itself was hidden.
        EXPECT_FALSE(namedChild<QLabel>(empty, "recentsPlaceholder")->isHidden());
        EXPECT_EQ(namedChild<QLabel>(empty, "recentsPlaceholder")->text(), "Projects you open will be listed here.");
    }
    // Of these 22 paths the .mov is dropped and the upper-case suffix is accepted. The filter has
    // to come before the limit: the twelve rows are Upper.QUILLMOOR and Project 0 to Project 10,
    // whereas cutting to twelve first would leave eleven.
    recorded.recents = {"/p/Clip.mov", "/p/Upper.QUILLMOOR"};
    for (int i = 0; i < 20; ++i)
        recorded.recents.append(QStringLiteral("/p/Project %1.quillmoor").arg(i));
    WelcomeView view(presenter);
    ASSERT_EQ(buttons(view, "recentRow").size(), 12);
    EXPECT_TRUE(namedChild<QLabel>(view, "recentsPlaceholder")->isHidden());
    EXPECT_EQ(view.recents().front(), "/p/Upper.QUILLMOOR");
    EXPECT_EQ(view.recents().back(), "/p/Project 10.quillmoor");
    EXPECT_EQ(buttons(view, "recentRow").front()->toolTip(), "Open Upper.QUILLMOOR");
    {
        WelcomeWindow window(presenter, menus);
        window.show();
        saveSnapshot(window, QStringLiteral("welcome-window"));
    }

    // Row 0 is Upper.QUILLMOOR, so row 1 must open Project 0.
    buttons(view, "recentRow")[1]->click();
    EXPECT_EQ(recorded.opened, QStringList{"/p/Project 0.quillmoor"});
}

TEST_F(WelcomeFixture, RecentFolderShowsTheHomeFolderAsTilde)
{
    EXPECT_EQ(WelcomeView::displayFolder("/home/ann/Movies/Promo.quillmoor", "/home/ann"), "~/Movies");
    // The home folder is replaced wherever it occurs, not just at the start: /home/ann/x/home/ann
    // turns into "~", "/x" and "~".
    EXPECT_EQ(WelcomeView::displayFolder("/home/ann/x/home/ann/Promo.quillmoor", "/home/ann"), "~/x~");
    EXPECT_EQ(WelcomeView::displayFolder("/srv/Promo.quillmoor", "/home/ann"), "/srv");
}

TEST_F(WelcomeFixture, ShowBuildsOneWindowUntilItIsHidden)
{
    presenter.show();
    QMainWindow* first = presenter.window();
    ASSERT_TRUE(first);
    EXPECT_TRUE(presenter.isVisible());
    EXPECT_EQ(first->windowTitle(), "Welcome to Quillmoor");
    // Updates come from the system's package manager: the item stays off.
    QAction* updates = menuBarAction(first->menuBar(), QStringLiteral("checkForUpdates"));
    ASSERT_TRUE(updates);
    EXPECT_FALSE(updates->isEnabled());
    EXPECT_FALSE(first->isWindowModified());

    // Moves the first window off its starting state, so that the check on the second one can tell
    // a fresh chooser from a reused one.
    button(*first, "kindCard.sequence")->click();
    presenter.show();
    EXPECT_EQ(presenter.window(), first);

    presenter.close();
    EXPECT_FALSE(presenter.isVisible());
    presenter.show();
    QMainWindow* second = presenter.window();
    EXPECT_NE(second, first);
    // A new window starts afresh.
    EXPECT_EQ(second->findChild<NewProjectChooser*>()->editingMode(), EditingMode::layers);
}

TEST_F(WelcomeFixture, TheMenuBarReachesNewOpenHelpAndQuit)
{
    presenter.show();
    const QMenuBar* bar = presenter.window()->menuBar();
    // The application's own menus, as on every window.
    for (const char* name : {"newProject", "openProject", "help", "quit"}) {
        QAction* action = menuBarAction(bar, QString::fromLatin1(name));
        ASSERT_TRUE(action) << name;
        EXPECT_TRUE(action->isEnabled()) << name;
        // Quit is triggered as well: the RecordingApplication notes the call, and the test runs on
        // to compare the four calls in order.
        action->trigger();
    }
    EXPECT_EQ(menuBarAction(bar, QStringLiteral("quit"))->shortcut().toString(), QStringLiteral("Ctrl+Q"));
    EXPECT_EQ(application.calls, QStringList({"new", "open", "help", "quit"}));
    // The document items wait for a document window.
    EXPECT_FALSE(menuBarAction(bar, QStringLiteral("save"))->isEnabled());
}

TEST_F(WelcomeFixture, CreatingHidesTheWindowBeforeTheProjectOpens)
{
    presenter.show();
    // The callback reads the window's visibility while it runs. A check made only after this call
    // returned could not tell a window hidden in time from one hidden too late.
    presenter.createNewProject(CompositionPreset::hd720(), EditingMode::sequence);
    EXPECT_EQ(recorded.visibleWhenCreated, false);
}

TEST_F(WelcomeFixture, AFailedRecentOpenShowsTheErrorThenTheWelcomeWindowAgain)
{
    recorded.openFailure = QStringLiteral("The file is empty or is a folder.");
    presenter.show();
    presenter.openRecent("/p/Gone.quillmoor");
    // Has to be checked before the event loop runs, since the window comes back during the wait
    // below.
    EXPECT_FALSE(presenter.isVisible());
    ASSERT_TRUE(runEventLoopUntil([&] { return presenter.isVisible(); }, std::chrono::seconds(5)));
    ASSERT_EQ(recorded.errors.size(), 1);
    EXPECT_TRUE(recorded.errors[0].contains("Gone.quillmoor"));
    EXPECT_TRUE(recorded.errors[0].endsWith("The file is empty or is a folder."));
}

TEST_F(WelcomeFixture, SnapshotIsWrittenOnlyWhenAskedFor)
{
    QTemporaryDir data;
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    // Sends the snapshot into the temporary folder, so that the run neither finds nor leaves a
    // file in the user's own data folder.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    // "0" has to come first: the file written for "1" stays in the folder and would make a later
    // "0" look as if it had written one.
    for (const char* value : {"0", "1"}) {
        qputenv("QM_WELCOME_SNAPSHOT", value);
        // show() keeps a window that is already up, so closing first gives each value a window of
        // its own.
        presenter.close();
        presenter.show();
        // The snapshot is written some time after the window shows. The round for "0" waits just
        // as long, so that a missing file means it was not written rather than not yet.
        runEventLoop(std::chrono::milliseconds(1700));
        EXPECT_EQ(QFile::exists(WelcomePresenter::snapshotPath()), QByteArray(value) == "1") << value;
    }
    EXPECT_TRUE(WelcomePresenter::snapshotPath().startsWith(data.path()));
    // The picture may be readable by its owner alone, so neither the group's nor the others' read
    // bit may be set.
    EXPECT_EQ(QFile::permissions(WelcomePresenter::snapshotPath()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              0);
    qunsetenv("QM_WELCOME_SNAPSHOT");
    qputenv("XDG_DATA_HOME", savedData);
}

TEST_F(WelcomeFixture, EverySymbolOfTheWelcomeWindowHasAnIcon)
{
    // The names are listed by hand, so a symbol newly used in the window is covered only once it
    // is added here.
    for (const char* name : {"rectangle.on.rectangle", "film.stack", "folder", "info.circle", "checkmark.circle.fill"})
        EXPECT_FALSE(WelcomeSymbols::icon(name).isNull()) << name;
}

} // namespace

TEST_F(WelcomeFixture, SizeCardNamesShowWholeInTheWindow)
{
    presenter.show();
    QMainWindow* window = presenter.window();
    ASSERT_TRUE(window);
    const QList<QAbstractButton*> tabs = buttons(*window, QStringLiteral("groupTab."));
    ASSERT_GE(tabs.size(), 3);
    for (QAbstractButton* group : tabs) {
        const std::string tab = group->objectName().toStdString();
        group->click();
        // Lets the layout give the tab's cards their widths, on which it depends whether a name is
        // cut.
        QCoreApplication::processEvents();
        const auto names = window->findChildren<ElidedLabel*>(QStringLiteral("sizeCardName"));
        ASSERT_FALSE(names.isEmpty()) << tab;
        for (const ElidedLabel* name : names) {
            // Labels hidden within the window are passed over, since their widths say nothing
            // about what a person sees.
            if (name->isVisibleTo(window)) {
                EXPECT_FALSE(name->isElided()) << name->fullText().toStdString() << " in " << tab;
            }
        }
        // Takes what follows the first dot of the object name, so "groupTab.YouTube" is saved as
        // "welcome-YouTube".
        saveSnapshot(*window, QStringLiteral("welcome-%1").arg(group->objectName().section(QLatin1Char('.'), 1)));
    }
}

TEST_F(WelcomeFixture, CardsAndTabsShowTheKeyboardFocusInTheThemesRing)
{
    NewProjectChooser chooser;
    chooser.resize(650, 620);
    chooser.show();
    QCoreApplication::processEvents();
    const QColor ring = QMTheme::Palette::focusRing();
    // Pixels near the ring colour along the control's left edge.
    const auto ringPixels = [&](QWidget* control) {
        const QImage picture = control->grab().toImage();
        // The middle of the ring's stroke, in the picture's own pixels: at a ratio of 2 the offset
        // from the left edge doubles.
        const int x = int(QMTheme::Metrics::focusRingWidth / 2 * picture.devicePixelRatio());
        int count = 0;
        // Only the middle half of the height is read, away from the corners: a picture 40 pixels
        // high is read from row 10 to row 29.
        for (int y = picture.height() / 4; y < picture.height() * 3 / 4; ++y) {
            const QColor c = picture.pixelColor(x, y);
            // The tolerances let blended pixels count as ring. They would also take in a border of
            // a similar colour, which is why each control is first checked to have none without
            // focus.
            if (std::abs(c.blue() - ring.blue()) < 40 && std::abs(c.red() - ring.red()) < 50
                && std::abs(c.green() - ring.green()) < 50)
                ++count;
        }
        return count;
    };
    // One control of each sort: a kind card, a group tab and a size card.
    for (QWidget* control : {static_cast<QWidget*>(button(chooser, QStringLiteral("kindCard.sequence"))),
                             static_cast<QWidget*>(buttons(chooser, QStringLiteral("groupTab.")).back()),
                             static_cast<QWidget*>(buttons(chooser, QStringLiteral("sizeCard.")).front())}) {
        const std::string name = control->objectName().toStdString();
        EXPECT_EQ(ringPixels(control), 0) << name << " shows a ring without focus";
        // The reason says that the focus came by the Tab key, as it would for a person using the
        // keyboard.
        control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        // Stops here if the focus did not arrive, for instance in a window that is not active, so
        // that this is not mistaken for a missing ring.
        ASSERT_TRUE(control->hasFocus()) << name;
        EXPECT_GT(ringPixels(control), 3) << name << " hides its focus";
        saveSnapshot(*control, QStringLiteral("welcome-focus-%1").arg(control->objectName()));
    }
}
