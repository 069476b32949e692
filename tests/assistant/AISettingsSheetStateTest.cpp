// The working copy behind "AI Settings": loading, the model menu, provider
// changes, model listings, the key check, the connection test and saving.

#include "AssistantFixtures.h"
#include "FakeProviderServer.h"
#include "FakeSheetService.h"
#include "FreshSettings.h"

#include "assistant/settings/AISettingsSheetState.h"

#include <gtest/gtest.h>

namespace {

using Kind = AIProviderKind;

// Order and duplicates are kept as written. The picker test relies on this when it lists "a" twice
// to see which entry wins.
std::vector<AIModelInfo> models(std::initializer_list<std::pair<const char*, const char*>> list)
{
    std::vector<AIModelInfo> out;
    for (const auto& [id, name] : list)
        out.push_back(AIModelInfo{QString::fromUtf8(id), QString::fromUtf8(name)});
    return out;
}

QStringList ids(const std::vector<AIModelInfo>& list)
{
    QStringList out;
    for (const AIModelInfo& info : list)
        out << info.id;
    return out;
}

// One sheet with its own settings, keyring and scripted service. The member order matters: state
// is built from fresh and fake, so it must be declared after them. Being last, it is also
// destroyed first, while both still exist.
struct SheetBench {
    SheetBench() : state(fresh.settings, fake.service()) {}

    // Reads the keyring directly, past the sheet. "-" stands for no stored key, so a deleted key
    // and an empty stored one compare differently.
    QString storedKey(Kind provider) const { return fresh.keychain.apiKey(provider).value_or(QStringLiteral("-")); }
    // Until the keyring has answered the sheet's read of the stored key.
    bool keyLoaded()
    {
        // A finished read is not the same as a key found. isLoadingKey() also turns false when the
        // keyring gave no answer, so callers still check the field.
        return runEventLoopUntil([this] { return !state.isLoadingKey(); });
    }

    FreshSettings fresh;
    FakeSheetService fake;
    AISettingsSheetState state;
};

} // namespace

TEST(AISettingsSheetStateTest, AppearingLoadsTheStoredSettingsAndStartsAListing)
{
    // custom is the expected state of the checkbox: on when the stored model is not among the
    // provider's suggestions. "GPT-4o" differs from the suggested "gpt-4o" only in case and still
    // counts as custom.
    struct Case {
        Kind provider;
        const char* storedModel;
        bool custom;
    } cases[] = {
        {Kind::claude, "claude-opus-5", false},
        {Kind::openAI, "gpt-4.1-mini", false},
        {Kind::openAI, "GPT-4o", true}, // compared with case
        {Kind::custom, "mistral-local", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedModel);
        SheetBench bench;
        // The provider goes in before the model, because storing a provider also puts in that
        // provider's default model. In the other order the stored model under test would be lost.
        bench.fresh.settings.setProvider(c.provider);
        bench.fresh.settings.setModel(QString::fromUtf8(c.storedModel));
        bench.fresh.keychain.setAPIKey(QStringLiteral("sk-stored"), c.provider);
        // The test does not run the event loop between this call and the next two checks, so they
        // see the sheet before the keyring's answer can reach it.
        bench.state.appear();
        // The key comes once the keyring has answered.
        EXPECT_TRUE(bench.state.isLoadingKey());
        EXPECT_EQ(bench.state.apiKey(), QString());
        ASSERT_TRUE(bench.keyLoaded());

        EXPECT_EQ(bench.state.provider(), c.provider);
        EXPECT_EQ(bench.state.model(), QString::fromUtf8(c.storedModel));
        EXPECT_EQ(bench.state.apiKey(), QStringLiteral("sk-stored"));
        // The fake service has not answered the listing yet, so the menu shows the suggestions and
        // isLoadingModels() is still true below.
        EXPECT_EQ(bench.state.availableModels(), AIProvider::suggestedModels(c.provider));
        EXPECT_EQ(bench.state.useCustomModelID(), c.custom);
        EXPECT_FALSE(bench.state.status().has_value());
        EXPECT_TRUE(bench.state.isLoadingModels());
        // Stops the test here on a wrong count, since front() on an empty container is undefined.
        ASSERT_EQ(bench.fake.listings->size(), 1u);
        const AIProviderClient::Target& target = bench.fake.listings->front().target;
        EXPECT_EQ(target.provider, c.provider);
        // Nothing typed: the client reads the stored key itself.
        EXPECT_EQ(target.apiKey, std::nullopt);
        ASSERT_TRUE(target.baseURL.has_value());
        EXPECT_EQ(target.baseURL->toString(), AIProvider::defaultBaseURL(c.provider));
    }
}

TEST(AISettingsSheetStateTest, PickerModelsPutsTheCurrentModelFirstAndListsEachIdentifierOnce)
{
    // The order checked is: the current model if nothing else lists it, then the fetched models,
    // then the suggestions not yet present. With llama3.2 and qwen fetched and qwen current, the
    // suggestions gpt-4o and llama3.2 add only gpt-4o, giving llama3.2, qwen, gpt-4o. A current
    // model that is already listed keeps its place and does not move to the front.
    struct Case {
        const char* name;
        std::vector<AIModelInfo> available;
        Kind provider;
        QString model;
        QStringList expectedIDs;
        QString firstLabel;
    } cases[] = {
        {"suggestions only",
         {},
         Kind::custom,
         QStringLiteral("gpt-4o"),
         {QStringLiteral("gpt-4o"), QStringLiteral("llama3.2")},
         QStringLiteral("gpt-4o")},
        {"fetched first, then what they lack",
         models({{"llama3.2", "Llama (local)"}, {"qwen", "qwen"}}),
         Kind::custom,
         QStringLiteral("qwen"),
         {QStringLiteral("llama3.2"), QStringLiteral("qwen"), QStringLiteral("gpt-4o")},
         QStringLiteral("Llama (local) · llama3.2")},
        {"an unlisted model leads, by its identifier",
         {},
         Kind::openAI,
         QStringLiteral("my-tuned"),
         {QStringLiteral("my-tuned"), QStringLiteral("gpt-4o"), QStringLiteral("gpt-4o-mini"),
          QStringLiteral("gpt-4.1"), QStringLiteral("gpt-4.1-mini"), QStringLiteral("o4-mini")},
         QStringLiteral("my-tuned")},
        {"an empty model adds nothing",
         {},
         Kind::custom,
         QString(),
         {QStringLiteral("gpt-4o"), QStringLiteral("llama3.2")},
         QStringLiteral("gpt-4o")},
        {"duplicates in the listing keep the first",
         models({{"a", "A"}, {"a", "A again"}}),
         Kind::custom,
         QStringLiteral("a"),
         {QStringLiteral("a"), QStringLiteral("gpt-4o"), QStringLiteral("llama3.2")},
         QStringLiteral("A · a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A static function of its three arguments, so these cases need no sheet, keyring or event
        // loop.
        const std::vector<AIModelInfo> picker = AISettingsSheetState::pickerModels(c.available, c.provider, c.model);
        EXPECT_EQ(ids(picker), c.expectedIDs);
        ASSERT_FALSE(picker.empty());
        // A fetched name that differs from its identifier is shown before it, so "A" with
        // identifier "a" reads "A · a". A model known only by its identifier shows just that.
        EXPECT_EQ(picker.front().pickerLabel(), c.firstLabel);
    }
}

TEST(AISettingsSheetStateTest, AProviderChangeResetsTheModelKeepsATypedAddressAndLoadsThatProvidersKey)
{
    struct Case {
        const char* name;
        Kind from;
        QString address;
        Kind to;
        QString expectedAddress;
    } cases[] = {
        {"default of the old provider", Kind::claude, AIProvider::defaultBaseURL(Kind::claude), Kind::custom,
         AIProvider::defaultBaseURL(Kind::custom)},
        {"default of a third provider", Kind::custom, AIProvider::defaultBaseURL(Kind::openAI), Kind::claude,
         AIProvider::defaultBaseURL(Kind::claude)},
        {"empty", Kind::openAI, QString(), Kind::custom, AIProvider::defaultBaseURL(Kind::custom)},
        {"typed", Kind::custom, QStringLiteral("http://127.0.0.1:9000/v1"), Kind::openAI,
         QStringLiteral("http://127.0.0.1:9000/v1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetBench bench;
        bench.fresh.settings.setProvider(c.from);
        bench.fresh.keychain.setAPIKey(QStringLiteral("sk-old"), c.from);
        bench.state.appear();
        ASSERT_TRUE(bench.keyLoaded());
        // The checkbox and the model are moved away from their defaults first, so that the checks
        // after the change can tell a reset from a value that never changed.
        bench.state.setUseCustomModelID(true);
        bench.state.setModel(QStringLiteral("typed-model"));
        bench.state.setBaseURL(c.address);
        bench.state.chooseProvider(c.to);

        EXPECT_EQ(bench.state.model(), AIProvider::defaultModel(c.to));
        EXPECT_FALSE(bench.state.useCustomModelID());
        EXPECT_EQ(bench.state.availableModels(), AIProvider::suggestedModels(c.to));
        EXPECT_EQ(bench.state.baseURL(), c.expectedAddress);
        // No key stored for the new provider: the field empties.
        ASSERT_TRUE(bench.keyLoaded());
        EXPECT_EQ(bench.state.apiKey(), QString());
        // One listing from appear() and one from chooseProvider(). Neither has been answered, so a
        // provider change does not wait for the earlier listing.
        EXPECT_EQ(bench.fake.listings->size(), 2u);

        // The key is replaced behind the sheet's back. Seeing "sk-back" and not "sk-old" after the
        // return shows that each provider change reads the keyring again and does not reuse the
        // key loaded earlier.
        bench.fresh.keychain.setAPIKey(QStringLiteral("sk-back"), c.from);
        bench.state.chooseProvider(c.from);
        ASSERT_TRUE(bench.keyLoaded());
        EXPECT_EQ(bench.state.apiKey(), QStringLiteral("sk-back"));
    }
}

// The steps share one sheet and build on each other: the model, checkbox and address left by one
// listing are the starting point of the next, so they cannot be reordered freely.
TEST(AISettingsSheetStateTest, AListingStoresTheFormFirstAndReportsItsOutcome)
{
    SheetBench bench;
    bench.fresh.settings.setProvider(Kind::custom);
    bench.state.appear();
    // A failed listing still ends the loading state, and its message is appended to the note that
    // the suggestions are in use.
    bench.fake.answerListing(AIProviderError::missingAPIKey());
    EXPECT_EQ(bench.state.status(), QStringLiteral("Using suggested models — Add an API key in AI Settings."));
    EXPECT_FALSE(bench.state.isLoadingModels());

    // What the listing stores stays stored whatever it ends with.
    bench.state.setAPIKey(QStringLiteral("  sk-new\n"));
    bench.state.setBaseURL(QStringLiteral(" http://127.0.0.1:7/v1 "));
    bench.state.refreshModels();
    // The test runs no event loop after refreshModels(), so the new key must already be visible
    // through the keychain when that call returns. The blanks and the newline typed around the key
    // and the address are gone from what is stored and from what is sent.
    EXPECT_EQ(bench.storedKey(Kind::custom), QStringLiteral("sk-new"));
    EXPECT_EQ(FreshSettings::stored(QStringLiteral("ai.baseURL")).toString(), QStringLiteral("http://127.0.0.1:7/v1"));
    EXPECT_EQ(bench.fake.listings->back().target.apiKey, QStringLiteral("sk-new"));
    EXPECT_EQ(bench.fake.listings->back().target.baseURL, QUrl(QStringLiteral("http://127.0.0.1:7/v1")));

    // A model the service lacks gives way to its first one.
    bench.fake.answerListing(models({{"qwen", "qwen"}, {"phi", "phi"}}));
    // The checkbox is off and the form's model is neither qwen nor phi, so the first listed model,
    // qwen, replaces it.
    EXPECT_EQ(bench.state.model(), QStringLiteral("qwen"));
    EXPECT_EQ(bench.state.status(), QStringLiteral("Loaded 2 model(s)."));

    // A listing cut short says how much was left out.
    bench.state.refreshModels();
    // The second argument is the number of models left out. The status counts the two apart: 1
    // loaded, 95000 not shown.
    bench.fake.answerListing(AIOutcome<AIModelList>(AIModelList(models({{"qwen", "qwen"}}), 95000)));
    EXPECT_EQ(bench.state.status(), QStringLiteral("Loaded 1 model(s); 95000 more listed were left out."));

    // An empty listing counts the suggestions; the checkbox keeps a typed model.
    bench.state.setUseCustomModelID(true);
    bench.state.setModel(QStringLiteral("typed"));
    bench.state.refreshModels();
    // Nothing was fetched, so the menu falls back to the two suggestions for custom, gpt-4o and
    // llama3.2, and those are the 2 in the status. "typed" is not among them and stays only
    // because the checkbox is on.
    bench.fake.answerListing(std::vector<AIModelInfo>{});
    EXPECT_EQ(bench.state.model(), QStringLiteral("typed"));
    EXPECT_EQ(bench.state.status(), QStringLiteral("Loaded 2 model(s)."));

    // An address that does not parse goes as none; the client then refuses it.
    bench.state.setBaseURL(QStringLiteral("not an address"));
    bench.state.refreshModels();
    EXPECT_FALSE(bench.fake.listings->back().target.baseURL.has_value());
    bench.fake.answerListing(AIProviderError::httpStatus(500, QStringLiteral("<b>down</b>")));
    // The body of the reply appears in the status character for character, markup included.
    EXPECT_EQ(bench.state.status(), QStringLiteral("Using suggested models — API error (500): <b>down</b>"));
    EXPECT_EQ(bench.state.availableModels(), AIProvider::suggestedModels(Kind::custom));
    EXPECT_EQ(bench.state.model(), QStringLiteral("typed"));
}

TEST(AISettingsSheetStateTest, AListingThatEndsAfterAProviderChangeIsDropped)
{
    SheetBench bench;
    bench.fresh.settings.setProvider(Kind::custom);
    bench.state.appear();
    // Now two listings are open: index 0 for custom, started by appear(), and index 1 for openAI,
    // started here. The answers below pick them by that index.
    bench.state.chooseProvider(Kind::openAI);
    // The custom server's listing ends after the change.
    bench.fake.answerListing(models({{"llama3.2", "llama3.2"}, {"qwen", "qwen"}}), 0);
    // Had the late answer been taken, gpt-4o would be missing from its list and the model would
    // have become llama3.2. The menu and the status must be untouched as well.
    EXPECT_EQ(bench.state.model(), QStringLiteral("gpt-4o"));
    EXPECT_EQ(bench.state.availableModels(), AIProvider::suggestedModels(Kind::openAI));
    EXPECT_FALSE(bench.state.status().has_value());

    // The listing of the current provider still counts after the other was dropped. It lacks
    // gpt-4o, so its only entry becomes the model.
    bench.fake.answerListing(models({{"gpt-4.1", "gpt-4.1"}}), 1);
    EXPECT_EQ(bench.state.model(), QStringLiteral("gpt-4.1"));
    EXPECT_EQ(bench.state.status(), QStringLiteral("Loaded 1 model(s)."));
}

TEST(AISettingsSheetStateTest, AKeyIsUsableWhenTypedOrElseWhenStored)
{
    // field is what the key field holds once the stored key has been read, and stored tells
    // whether the keyring has one. Blanks alone do not count as typed, but an emptied field still
    // leaves the stored key usable.
    struct Case {
        const char* name;
        QString field;
        bool stored;
        bool usable;
    } cases[] = {
        {"nothing", QString(), false, false},
        {"blanks only", QStringLiteral(" \n\t"), false, false},
        {"typed", QStringLiteral("x"), false, true},
        {"field emptied, key stored", QString(), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetBench bench;
        if (c.stored)
            bench.fresh.keychain.setAPIKey(QStringLiteral("sk"), Kind::claude);
        bench.state.appear();
        ASSERT_TRUE(bench.keyLoaded());
        bench.state.setAPIKey(c.field);
        // Counted after the sheet's own read has ended, so any increase would come from
        // hasUsableKey() itself.
        const int readsBefore = bench.fresh.keys.reads;
        EXPECT_EQ(bench.state.hasUsableKey(), c.usable);
        // Asking waits on no keyring: the answer to the sheet's read serves.
        EXPECT_EQ(bench.fresh.keys.reads, readsBefore);
    }
}

TEST(AISettingsSheetStateTest, TheConnectionTestSavesFirstAndReportsEachOutcome)
{
    // An outcome holds either the reply text or an error. A reply is shown behind "OK — ", an
    // error by its own message, with the status code and body for an HTTP failure.
    struct Case {
        AIOutcome<QString> outcome;
        QString status;
    } cases[] = {
        {QStringLiteral("ok"), QStringLiteral("OK — ok")},
        {QStringLiteral("Connected."), QStringLiteral("OK — Connected.")},
        {AIProviderError::httpStatus(401, QStringLiteral("{\"error\":\"bad key\"}")),
         QStringLiteral("API error (401): {\"error\":\"bad key\"}")},
        {AIProviderError::network(QStringLiteral("Connection refused")), QStringLiteral("Connection refused")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        SheetBench bench;
        bench.state.appear();
        // This failure leaves a status behind, so the empty status checked once the test is
        // running shows that the old message was cleared.
        bench.fake.answerListing(AIProviderError::missingAPIKey());
        // The provider is chosen before the model and key are set, because choosing one resets the
        // model and reloads the key field.
        bench.state.chooseProvider(Kind::openAI);
        bench.state.setModel(QStringLiteral("gpt-4.1"));
        bench.state.setAPIKey(QStringLiteral("sk-typed"));
        bench.state.testConnection();
        EXPECT_TRUE(bench.state.isTesting());
        EXPECT_FALSE(bench.state.status().has_value());
        // These values are already in the settings while the request is still to be sent, so the
        // test runs with what the form shows, not with what was stored before.
        EXPECT_EQ(bench.fresh.settings.provider(), Kind::openAI);
        EXPECT_EQ(bench.fresh.settings.model(), QStringLiteral("gpt-4.1"));
        EXPECT_EQ(bench.storedKey(Kind::openAI), QStringLiteral("sk-typed"));
        // The request goes once the keyring has taken the key.
        EXPECT_TRUE(bench.fake.tests->empty());
        ASSERT_TRUE(runEventLoopUntil([&] { return !bench.fake.tests->empty(); }));
        EXPECT_TRUE(bench.state.isTesting());

        bench.fake.answerTest(c.outcome);
        EXPECT_EQ(bench.state.status(), c.status);
        EXPECT_FALSE(bench.state.isTesting());
    }
}

TEST(AISettingsSheetStateTest, SavingStoresTheTrimmedFormAndABlankKeyDeletesOnlyThatProvidersKey)
{
    SheetBench bench;
    bench.fresh.keychain.setAPIKey(QStringLiteral("sk-claude"), Kind::claude);
    bench.fresh.keychain.setAPIKey(QStringLiteral("sk-openai"), Kind::openAI);
    bench.fresh.settings.setModel(QStringLiteral("claude-opus-5"));
    bench.state.appear();
    // The wait is needed: a blank key field deletes the stored key only after the keyring has
    // answered the read. Saved earlier, the field would be blank merely because nothing had
    // arrived, and the key would stay.
    ASSERT_TRUE(bench.keyLoaded());
    bench.state.setModel(QStringLiteral("  claude-haiku-4-5 \n"));
    bench.state.setBaseURL(QStringLiteral("   "));
    bench.state.setAPIKey(QStringLiteral(" \n"));
    bench.state.save();

    EXPECT_EQ(FreshSettings::stored(QStringLiteral("ai.provider")).toString(), QStringLiteral("claude"));
    EXPECT_EQ(FreshSettings::stored(QStringLiteral("ai.model")).toString(), QStringLiteral("claude-haiku-4-5"));
    // A blank address is stored as an empty string, not as the default. The settings put in the
    // provider's default on reading, which the next check shows.
    EXPECT_EQ(FreshSettings::stored(QStringLiteral("ai.baseURL")).toString(), QString());
    EXPECT_EQ(bench.fresh.settings.baseURL(), AIProvider::defaultBaseURL(Kind::claude));
    EXPECT_FALSE(bench.fresh.keychain.apiKey(Kind::claude).has_value());
    EXPECT_EQ(bench.storedKey(Kind::openAI), QStringLiteral("sk-openai"));

    // The form's model wins over the default that storing a provider puts in.
    bench.state.chooseProvider(Kind::openAI);
    bench.state.setModel(QStringLiteral(" "));
    bench.state.save();
    // Storing openAI puts in its default model, and the blank model from the form must be written
    // after that to end up as an empty string. Reading then falls back to gpt-4o, so the stored
    // value and the value in use differ.
    EXPECT_EQ(FreshSettings::stored(QStringLiteral("ai.model")).toString(), QString());
    EXPECT_EQ(bench.fresh.settings.model(), QStringLiteral("gpt-4o"));
}

// A blank field has two possible causes: the user cleared it, or the read failed. Only the first
// may delete the key, so the sheet has to remember whether its read was answered.
TEST(AISettingsSheetStateTest, AKeyFieldLeftBlankByAKeyringThatDidNotAnswerDeletesNothing)
{
    SheetBench bench;
    bench.fresh.keychain.setAPIKey(QStringLiteral("sk-claude"), Kind::claude);
    bench.fresh.keys.unanswered = true;
    bench.state.appear();
    ASSERT_TRUE(bench.keyLoaded());
    EXPECT_EQ(bench.state.apiKey(), QString());
    bench.state.setModel(QStringLiteral("claude-opus-5"));
    bench.state.save();
    // The keyring must answer again before the check, since storedKey() reads through it too. The
    // model saved in the same call is checked as well: an unread key does not hold back the rest
    // of the form.
    bench.fresh.keys.unanswered = false;
    EXPECT_EQ(bench.storedKey(Kind::claude), QStringLiteral("sk-claude"));
    EXPECT_EQ(FreshSettings::stored(QStringLiteral("ai.model")).toString(), QStringLiteral("claude-opus-5"));

    // A key typed then is stored.
    bench.fresh.keys.unanswered = true;
    // A second appear() on the same sheet starts a new read, which again ends without an answer.
    // Text typed afterwards is a clear wish, unlike a blank field, and replaces the old key.
    bench.state.appear();
    ASSERT_TRUE(bench.keyLoaded());
    bench.state.setAPIKey(QStringLiteral("sk-new"));
    bench.state.save();
    bench.fresh.keys.unanswered = false;
    EXPECT_EQ(bench.storedKey(Kind::claude), QStringLiteral("sk-new"));
}

TEST(AISettingsSheetStateTest, AKeyringThatAnswersLateHoldsUpOnlyTheKeyField)
{
    SheetBench bench;
    bench.fresh.keychain.setAPIKey(QStringLiteral("sk-stored"), Kind::claude);
    // Set after the key was stored, so only the sheet's reads are slowed and there is time to
    // check the form while one is still open.
    bench.fresh.keys.answerDelay = std::chrono::milliseconds(150);
    bench.state.appear();
    // The form and a listing at once; the key field waits.
    EXPECT_EQ(bench.state.provider(), Kind::claude);
    EXPECT_TRUE(bench.state.isLoadingModels());
    EXPECT_TRUE(bench.state.isLoadingKey());
    EXPECT_EQ(bench.state.apiKey(), QString());
    // A key is stored, but the sheet does not know it yet, and asking does not wait to find out.
    // The same question gives true once the read has ended.
    EXPECT_FALSE(bench.state.hasUsableKey());
    // Saved meanwhile, the empty field deletes nothing.
    bench.state.save();
    EXPECT_EQ(bench.storedKey(Kind::claude), QStringLiteral("sk-stored"));
    ASSERT_TRUE(bench.keyLoaded());
    EXPECT_EQ(bench.state.apiKey(), QStringLiteral("sk-stored"));
    EXPECT_TRUE(bench.state.hasUsableKey());

    // A key typed before the answer stays in the field.
    bench.state.appear();
    bench.state.setAPIKey(QStringLiteral("sk-typed"));
    ASSERT_TRUE(bench.keyLoaded());
    EXPECT_EQ(bench.state.apiKey(), QStringLiteral("sk-typed"));
}

TEST(AISettingsSheetStateTest, SavingNeverWaitsForTheKeyringAndTellsWhatItAnswered)
{
    // storedAfter is what the keyring holds at the end, with "-" for no key. When the change
    // fails, the old key stays: the sheet neither removes it first nor leaves it half replaced.
    struct Case {
        const char* name;
        bool keyringFails;
        QString field;
        QString storedAfter;
    } cases[] = {
        {"stored", false, QStringLiteral(" sk-new\n"), QStringLiteral("sk-new")},
        {"deleted", false, QString(), QStringLiteral("-")},
        {"not answered", true, QStringLiteral("sk-new"), QStringLiteral("sk-old")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetBench bench;
        bench.fresh.keychain.setAPIKey(QStringLiteral("sk-old"), Kind::claude);
        bench.state.appear();
        // Without this wait the "deleted" case would keep its key, because an empty field means
        // deletion only after the read was answered.
        ASSERT_TRUE(bench.keyLoaded());
        // Collects each saveEnded signal. Comparing the whole vector with a single element checks
        // both the value and that the signal came exactly once per save.
        std::vector<bool> ends;
        QObject::connect(&bench.state, &AISettingsSheetState::saveEnded,
                         [&ends](bool stored) { ends.push_back(stored); });
        // Slowed only now, so that storing "sk-old" and the first read are not affected.
        bench.fresh.keys.changeDelay = std::chrono::milliseconds(150);
        bench.fresh.keys.changesFail = c.keyringFails;
        bench.state.setAPIKey(c.field);
        bench.state.save();
        // The call is back before the keyring has answered; the form is stored.
        EXPECT_TRUE(bench.state.isSaving());
        EXPECT_TRUE(ends.empty());
        // One save makes one change in the keyring, and it is still open here although save() has
        // returned.
        EXPECT_EQ(bench.fresh.keys.pendingChanges, 1);
        EXPECT_EQ(FreshSettings::stored(QStringLiteral("ai.provider")).toString(), QStringLiteral("claude"));

        ASSERT_TRUE(runEventLoopUntil([&] { return !ends.empty(); }));
        EXPECT_EQ(ends, std::vector<bool>{!c.keyringFails});
        EXPECT_FALSE(bench.state.isSaving());
        EXPECT_EQ(bench.storedKey(Kind::claude), c.storedAfter);
        EXPECT_EQ(bench.state.status(),
                  c.keyringFails ? std::optional(QStringLiteral("The system keyring did not answer; try again."))
                                 : std::nullopt);
        // The field keeps what was typed, for another try.
        EXPECT_EQ(bench.state.apiKey(), c.field);
    }
}

TEST(AISettingsSheetStateTest, AConnectionTestWaitsForItsKeyAndSendsNothingTheKeyringDidNotTake)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "not answered" : "stored");
        SheetBench bench;
        bench.state.appear();
        ASSERT_TRUE(bench.keyLoaded());
        bench.fresh.keys.changeDelay = std::chrono::milliseconds(100);
        bench.fresh.keys.changesFail = fails;
        bench.state.setAPIKey(QStringLiteral("sk-typed"));
        bench.state.testConnection();
        EXPECT_TRUE(bench.state.isTesting());
        EXPECT_TRUE(bench.state.isSaving());
        // No request reads the key before the keyring has it.
        EXPECT_TRUE(bench.fake.tests->empty());
        // The end of the save decides the rest. If the keyring took the key, the request is
        // already out at this point and the test goes on; if not, the test ends with the keyring's
        // message and no request.
        ASSERT_TRUE(runEventLoopUntil([&] { return !bench.state.isSaving(); }));
        if (fails) {
            EXPECT_FALSE(bench.state.isTesting());
            EXPECT_EQ(bench.state.status(), QStringLiteral("The system keyring did not answer; try again."));
            // Gives a request that was merely late the time to show up, so the empty list below
            // means none was sent.
            runEventLoop(std::chrono::milliseconds(50));
            EXPECT_TRUE(bench.fake.tests->empty());
        } else {
            EXPECT_TRUE(bench.state.isTesting());
            ASSERT_EQ(bench.fake.tests->size(), 1u);
            bench.fake.answerTest(QStringLiteral("ok"));
            EXPECT_EQ(bench.state.status(), QStringLiteral("OK — ok"));
        }
    }
}

TEST(AISettingsSheetStateTest, ASheetClosedMidWriteLosesNothing)
{
    FreshSettings fresh;
    FakeSheetService fake;
    fresh.keys.changeDelay = std::chrono::milliseconds(100);
    // Held by pointer so that the sheet can be destroyed in the middle of the test, while the
    // settings, the keyring and the service live on.
    auto state = std::make_unique<AISettingsSheetState>(fresh.settings, fake.service());
    state->appear();
    ASSERT_TRUE(runEventLoopUntil([&] { return !state->isLoadingKey(); }));
    state->setAPIKey(QStringLiteral("sk-kept"));
    state->save();
    // The change is still open, as it takes 100 ms. It must be able to finish without the sheet,
    // so nothing it needs may belong to the object destroyed here.
    state.reset();
    ASSERT_TRUE(runEventLoopUntil([&] { return fresh.keys.pendingChanges == 0; }));
    EXPECT_EQ(fresh.keychain.apiKey(Kind::claude), QStringLiteral("sk-kept"));
}

TEST(AISettingsSheetStateTest, AnswersAfterTheSheetHasGoneChangeNothing)
{
    FreshSettings fresh;
    FakeSheetService fake;
    auto state = std::make_unique<AISettingsSheetState>(fresh.settings, fake.service());
    state->appear();
    state->setAPIKey(QStringLiteral("sk"));
    state->testConnection();
    // Waits until the request is out, so that both a listing and a connection test are unanswered
    // when the sheet goes.
    ASSERT_TRUE(runEventLoopUntil([&] { return !fake.tests->empty(); }));
    state.reset();
    // The test saved the form before it asked; that is what must stay.
    const auto stored = [&] {
        const QStringList keys{QStringLiteral("ai.provider"), QStringLiteral("ai.model"),
                               QStringLiteral("ai.baseURL")};
        QStringList values;
        for (const QString& key : keys)
            values << key + QLatin1Char('=') + FreshSettings::stored(key).toString();
        // The pair holds its own copies of the values and the keyring's entries, so a later change
        // shows up as a difference from the snapshot.
        return std::pair(values, fresh.keys.items);
    };
    const auto before = stored();
    EXPECT_EQ(fresh.keychain.apiKey(Kind::claude), QStringLiteral("sk"));
    ASSERT_FALSE(fake.listings->empty());
    ASSERT_FALSE(fake.tests->empty());

    // Both answers go to callbacks whose sheet is destroyed. They must notice that and do nothing:
    // neither touch the old object nor write to the settings or the keyring.
    fake.answerListing(models({{"x", "x"}}));
    fake.answerTest(QStringLiteral("late"));
    EXPECT_EQ(stored(), before);
}

// The real client behind the sheet, against a server of the test's own.
TEST(AISettingsSheetStateTest, TheClientServiceListsAndTestsACustomServer)
{
    FreshSettings fresh;
    FakeProviderServer server;
    fresh.settings.setProvider(Kind::custom);
    fresh.settings.setBaseURL(server.url(QStringLiteral("/v1")).toString());
    fresh.keychain.setAPIKey(QStringLiteral("sk-local"), Kind::custom);
    // Built without a service argument, so the sheet uses its default one and sends real requests
    // to the address stored above.
    AISettingsSheetState state(fresh.settings);

    // Scripted before appear(), because that call starts the listing and the server needs its
    // reply ready.
    server.script(FakeProviderServer::Reply::json(R"({"data":[{"id":"llama3.2"},{"id":"qwen2.5"}]})"));
    state.appear();
    // appear() leaves no status, so the first one to show up marks the end of the listing.
    ASSERT_TRUE(runEventLoopUntil([&] { return state.status().has_value(); }));
    EXPECT_EQ(state.status(), QStringLiteral("Loaded 2 model(s)."));
    EXPECT_EQ(state.model(), QStringLiteral("llama3.2"));

    server.script(FakeProviderServer::Reply::json(R"({"error":"bad key"})", 401));
    state.testConnection();
    // isTesting() covers both stages, storing the key and waiting for the reply, so this single
    // wait reaches the final status.
    ASSERT_TRUE(runEventLoopUntil([&] { return !state.isTesting(); }));
    EXPECT_EQ(state.status(), QStringLiteral("API error (401): {\"error\":\"bad key\"}"));
}
