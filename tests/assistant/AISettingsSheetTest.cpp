// "AI Settings" as a window: what it shows for each provider, what the user's
// choices change, the key field, and Save, Cancel, Return and Escape.

#include "ChatWindowFixtures.h"

#include "assistant/settings/AISettingsSheet.h"
#include "support/Snapshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Kind = AIProviderKind;

// Runs a real settings sheet over a ChatBench and works it through child widgets found by object
// name. OpenSheet shows the sheet as it is built, which starts a model listing that stays pending
// until the test answers it through bench.sheetService. The sheet works on the bench's settings,
// so the bench is declared first and outlives it, and stored values a test depends on are set
// before the sheet opens. ChatBench begins with the custom provider and a stored key. Results are
// read from the widgets, from state(), or from the bench's settings and keychain.
struct OpenSheet {
    explicit OpenSheet(ChatBench& bench) : sheet(bench.fresh.settings, bench.sheetService.service()) { sheet.show(); }
    template <class T>
    T* part(const char* name) const
    {
        return namedChild<T>(sheet, name);
    }
    // Chooses the provider in the menu as the user does.
    void pickProvider(Kind provider)
    {
        // The provider's enum value doubles as its menu index, so the menu must keep the order of
        // the enum. setCurrentIndex() alone does not emit activated(), which Qt keeps for a choice
        // made by the user, so the signal is emitted by hand.
        auto* menu = part<QComboBox>("provider");
        menu->setCurrentIndex(int(provider));
        Q_EMIT menu->activated(int(provider));
    }
    AISettingsSheetState& state() const { return sheet.state(); }

    AISettingsSheet sheet;
};

} // namespace

// Takes one open sheet through three providers in turn, so rows left over from the previous
// provider would fail the next case.
TEST(AISettingsSheetTest, EachProviderShowsItsRows)
{
    ChatBench bench;
    // Replaces the custom provider that ChatBench stored; it has to come before the sheet opens
    // and reads the settings.
    bench.fresh.settings.setProvider(Kind::claude);
    OpenSheet open(bench);
    EXPECT_EQ(open.sheet.width(), AISettingsSheet::sheetWidth);
    EXPECT_EQ(open.sheet.windowModality(), Qt::WindowModal);
    struct Case {
        Kind provider;
        const char* snapshot;
        bool baseURLShown;
        int models;
    } cases[] = {
        {Kind::claude, "settings-claude", false, 6},
        {Kind::openAI, "settings-openai", false, 5},
        {Kind::custom, "settings-custom", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.snapshot);
        open.pickProvider(c.provider);
        // isVisible() is true only while the parents are shown too, so this check relies on
        // OpenSheet having shown the sheet.
        EXPECT_EQ(open.part<QLineEdit>("baseURL")->isVisible(), c.baseURLShown);
        EXPECT_EQ(open.part<QComboBox>("model")->count(), c.models);
        EXPECT_EQ(open.part<QComboBox>("model")->currentData().toString(), AIProvider::defaultModel(c.provider));
        // A failed listing leaves the suggested models in use, and the status joins that fact to
        // the error's own message.
        bench.sheetService.answerListing(AIProviderError::missingAPIKey());
        QTest::qWait(20);
        EXPECT_EQ(open.part<QLabel>("status")->text(),
                  QStringLiteral("Using suggested models — Add an API key in AI Settings."));
        saveSnapshot(open.sheet, QString::fromUtf8(c.snapshot));
    }
    EXPECT_EQ(open.part<QLabel>("keyNote")->text(),
              QStringLiteral("Stored in the system keyring, never in the project file."));
}

// Opening the sheet fills the provider menu from the settings, which must not count as the user
// choosing a provider: a choice selects that provider's default model and would replace the stored
// one.
TEST(AISettingsSheetTest, LoadingTheStoredProviderIsNoProviderChange)
{
    ChatBench bench;
    bench.fresh.settings.setModel(QStringLiteral("my-local-model"));
    bench.fresh.settings.setBaseURL(QStringLiteral("http://127.0.0.1:1234/v1"));
    OpenSheet open(bench);
    EXPECT_EQ(open.part<QComboBox>("provider")->currentIndex(), int(Kind::custom));
    EXPECT_EQ(open.state().model(), QStringLiteral("my-local-model"));
    // The stored model is not a menu entry, so the sheet is expected to switch to the typed
    // identifier: box checked, text field shown, menu hidden.
    EXPECT_TRUE(open.part<QCheckBox>("useCustomModelID")->isChecked());
    EXPECT_TRUE(open.part<QLineEdit>("modelID")->isVisible());
    EXPECT_FALSE(open.part<QComboBox>("model")->isVisible());
    EXPECT_EQ(open.part<QLineEdit>("baseURL")->text(), QStringLiteral("http://127.0.0.1:1234/v1"));
    // Opening asks for one listing; a second would show that loading had also run the provider
    // change.
    EXPECT_EQ(bench.sheetService.listings->size(), 1u);
}

TEST(AISettingsSheetTest, TheKeyIsMaskedAndEnablesTheTestOnlyWhenUsable)
{
    ChatBench bench;
    // Removes the key ChatBench stored, so that the field starts empty and the test button
    // disabled.
    bench.fresh.keychain.deleteAPIKey(Kind::custom);
    OpenSheet open(bench);
    auto* key = open.part<QLineEdit>("apiKey");
    auto* test = open.part<QPushButton>("testConnection");
    auto* refresh = open.part<QPushButton>("refreshModels");
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(test->isEnabled());

    // Blanks alone do not count as a key. After the next keystroke the field holds two spaces and
    // "k", which does.
    QTest::keyClicks(key, QStringLiteral("  "));
    EXPECT_FALSE(test->isEnabled());
    QTest::keyClicks(key, QStringLiteral("k"));
    EXPECT_TRUE(test->isEnabled());
    // The refresh waits for the listing started on appearing.
    EXPECT_FALSE(refresh->isEnabled());
    EXPECT_EQ(refresh->text(), QStringLiteral("Loading…"));
    bench.sheetService.answerListing(AIProviderError::missingAPIKey());
    EXPECT_TRUE(refresh->isEnabled());

    QTest::mouseClick(test, Qt::LeftButton);
    EXPECT_EQ(test->text(), QStringLiteral("Testing…"));
    EXPECT_FALSE(test->isEnabled());
    // The click stores the key before the test is answered, and stores it trimmed: the field's two
    // spaces and "k" become "k".
    EXPECT_EQ(bench.fresh.keychain.apiKey(Kind::custom), QStringLiteral("k"));
    // The request reaches the service only after the event loop has run. The assertion ends the
    // test if none arrives, since the next step answers it.
    ASSERT_TRUE(runEventLoopUntil([&] { return !bench.sheetService.tests->empty(); }));
    bench.sheetService.answerTest(AIProviderError::httpStatus(401, QStringLiteral("<h1>denied</h1>")));
    EXPECT_EQ(test->text(), QStringLiteral("Test Connection"));
    EXPECT_EQ(open.part<QLabel>("status")->text(), QStringLiteral("API error (401): <h1>denied</h1>"));
    // The error carries text from the server. With QLabel's default format the <h1> would be taken
    // as markup; plain text shows it literally.
    EXPECT_EQ(open.part<QLabel>("status")->textFormat(), Qt::PlainText);
}

TEST(AISettingsSheetTest, AListOfThousandsFillsTheMenuOnceAndEditsLeaveItAlone)
{
    ChatBench bench;
    OpenSheet open(bench);
    std::vector<AIModelInfo> listed;
    // Fills the list exactly to mostModels, the largest size expected to reach the menu uncut.
    for (int i = 0; i < int(AIModelList::mostModels); ++i)
        listed.push_back(AIModelInfo{QStringLiteral("model-%1").arg(i), QStringLiteral("model-%1").arg(i)});
    bench.sheetService.answerListing(listed);
    auto* menu = open.part<QComboBox>("model");
    // Every model listed, then the suggestions; the first listed is chosen.
    const int suggested = int(AIProvider::suggestedModels(Kind::custom).size());
    ASSERT_EQ(menu->count(), int(AIModelList::mostModels) + suggested);
    EXPECT_EQ(menu->itemData(0).toString(), QStringLiteral("model-0"));
    EXPECT_EQ(menu->currentIndex(), 0);
    // The last listed model sits at mostModels - 1, directly before the suggestions, so a list cut
    // short by one would fail here.
    EXPECT_EQ(menu->itemData(int(AIModelList::mostModels) - 1).toString(),
              QStringLiteral("model-%1").arg(AIModelList::mostModels - 1));

    // Typing in another field refreshes the sheet but keeps the menu's entries.
    const QAbstractItemModel* entries = menu->model();
    // Counts changes to the rows, not the rows themselves: emptying the menu and refilling it with
    // the same entries would leave count() as it was.
    int changes = 0;
    const auto count = [&] { ++changes; };
    QObject::connect(entries, &QAbstractItemModel::rowsInserted, count);
    QObject::connect(entries, &QAbstractItemModel::rowsRemoved, count);
    QObject::connect(entries, &QAbstractItemModel::modelReset, count);
    QTest::keyClicks(open.part<QLineEdit>("apiKey"), QStringLiteral("x"));
    // A menu given a whole new model would emit none of the counted signals, so the pointer is
    // compared as well.
    EXPECT_EQ(menu->model(), entries);
    EXPECT_EQ(changes, 0);
    // Choosing an entry selects that model.
    menu->setCurrentIndex(42);
    Q_EMIT menu->activated(42);
    EXPECT_EQ(open.state().model(), QStringLiteral("model-42"));
    EXPECT_EQ(menu->currentIndex(), 42);
}

// The two halves use separate benches, so nothing saved by Return can be mistaken for something
// Escape left behind.
TEST(AISettingsSheetTest, ReturnSavesAndEscapeLeavesOnlyWhatAListingOrTestStored)
{
    {
        ChatBench bench;
        OpenSheet open(bench);
        open.pickProvider(Kind::openAI);
        QTest::keyClicks(open.part<QLineEdit>("apiKey"), QStringLiteral("sk-openai"));
        QTest::keyClick(open.part<QLineEdit>("apiKey"), Qt::Key_Return);
        // Once the keyring has the key.
        ASSERT_TRUE(runEventLoopUntil([&] { return !open.sheet.isVisible(); }));
        EXPECT_EQ(open.sheet.result(), QDialog::Accepted);
        EXPECT_EQ(bench.fresh.settings.provider(), Kind::openAI);
        EXPECT_EQ(bench.fresh.keychain.apiKey(Kind::openAI), QStringLiteral("sk-openai"));
    }
    {
        ChatBench bench;
        OpenSheet open(bench);
        open.pickProvider(Kind::openAI); // its listing stores the provider
        // Changes the sheet's state only. Escape drops it, so the settings keep gpt-4o, the model
        // stored along with the provider.
        open.state().setModel(QStringLiteral("gpt-4.1"));
        QTest::keyClick(&open.sheet, Qt::Key_Escape);
        EXPECT_FALSE(open.sheet.isVisible());
        EXPECT_EQ(open.sheet.result(), QDialog::Rejected);
        EXPECT_EQ(bench.fresh.settings.provider(), Kind::openAI);
        EXPECT_EQ(bench.fresh.settings.model(), QStringLiteral("gpt-4o"));
    }
}

TEST(AISettingsSheetTest, SaveShowsSavingAndClosesOnlyOnceTheKeyringHasTheKey)
{
    ChatBench bench;
    // Slows each keyring change to 150 ms, long enough for the checks after a click to see the
    // sheet still saving.
    bench.fresh.keys.changeDelay = std::chrono::milliseconds(150);
    OpenSheet open(bench);
    auto* save = open.part<QPushButton>("save");
    auto* status = open.part<QLabel>("status");

    // A keyring that does not answer: the sheet stays open and says so.
    bench.fresh.keys.changesFail = true;
    // Waits for the stored key to load first, so that it cannot arrive later and disturb the typed
    // one.
    ASSERT_TRUE(runEventLoopUntil([&] { return !open.state().isLoadingKey(); }));
    auto* key = open.part<QLineEdit>("apiKey");
    // Selects the loaded key so that typing replaces it; otherwise the new text would be added to
    // the old.
    key->selectAll();
    QTest::keyClicks(key, QStringLiteral("sk-typed"));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(open.sheet.isVisible());
    EXPECT_EQ(save->text(), QStringLiteral("Saving…"));
    saveSnapshot(open.sheet, QStringLiteral("settings-saving"));
    // Waits for the saving to end rather than for the sheet to close, because a failed save leaves
    // it open.
    ASSERT_TRUE(runEventLoopUntil([&] { return !open.state().isSaving(); }));
    EXPECT_TRUE(open.sheet.isVisible());
    EXPECT_EQ(save->text(), QStringLiteral("Save"));
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), QStringLiteral("The system keyring did not answer; try again."));
    saveSnapshot(open.sheet, QStringLiteral("settings-keyring-unanswered"));

    // Trying again once it answers closes the sheet with the key stored.
    bench.fresh.keys.changesFail = false;
    // Nothing is typed again: the key entered before the failure must still be in the field for
    // this save to store it.
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(open.sheet.isVisible());
    ASSERT_TRUE(runEventLoopUntil([&] { return !open.sheet.isVisible(); }));
    EXPECT_EQ(open.sheet.result(), QDialog::Accepted);
    EXPECT_EQ(bench.fresh.keychain.apiKey(Kind::custom), QStringLiteral("sk-typed"));
}
