// The assistant's settings over fresh user settings, with keys in memory:
// defaults, provider switches, the base address rules and the key store's
// trimming.

#include "assistant/AssistantFixtures.h"
#include "assistant/FreshSettings.h"

TEST(AISettingsTest, FreshSettingsReadAsClaudeWithItsDefaults)
{
    FreshSettings fresh;
    AISettings& settings = fresh.settings;
    EXPECT_EQ(settings.provider(), AIProviderKind::claude);
    EXPECT_EQ(settings.model(), QStringLiteral("claude-sonnet-5"));
    EXPECT_EQ(settings.baseURL(), QStringLiteral("https://api.anthropic.com"));
    EXPECT_EQ(settings.resolvedBaseURL(), QUrl(QStringLiteral("https://api.anthropic.com")));
    EXPECT_FALSE(settings.hasAPIKey());
    EXPECT_EQ(settings.statusLabel(), QStringLiteral("Anthropic Claude \u00B7 claude-sonnet-5"));
    // Reading stores nothing.
    EXPECT_FALSE(FreshSettings::stored(QStringLiteral("ai.model")).isValid());

    for (const char* unknown : {"gemini", "Claude", ""}) {
        FreshSettings::store(QStringLiteral("ai.provider"), QLatin1String(unknown));
        EXPECT_EQ(settings.provider(), AIProviderKind::claude) << unknown;
    }
    FreshSettings::store(QStringLiteral("ai.provider"), QStringLiteral("custom"));
    EXPECT_EQ(settings.provider(), AIProviderKind::custom);
    EXPECT_EQ(settings.baseURL(), QStringLiteral("http://localhost:11434/v1"));
    EXPECT_EQ(settings.statusLabel(), QStringLiteral("Custom (OpenAI-compatible) \u00B7 gpt-4o"));
}

TEST(AISettingsTest, TheRetiredModelAndEmptyModelsReadAsTheProvidersDefault)
{
    struct Case {
        const char* provider;
        const char* stored;
        const char* model;
    } cases[] = {
        {"claude", "claude-sonnet-4-20250514", "claude-sonnet-5"},
        {"openAI", "claude-sonnet-4-20250514", "gpt-4o"},
        {"custom", "claude-sonnet-4-20250514", "gpt-4o"},
        {"openAI", "", "gpt-4o"},
        {"custom", " llama3.2 ", " llama3.2 "},
    };
    FreshSettings fresh;
    for (const Case& c : cases) {
        FreshSettings::store(QStringLiteral("ai.provider"), QLatin1String(c.provider));
        fresh.settings.setModel(QLatin1String(c.stored));
        EXPECT_EQ(fresh.settings.model(), QLatin1String(c.model)) << c.provider << " " << c.stored;
    }
}

TEST(AISettingsTest, SwitchingProvidersMovesOnlyBuiltInDefaultModels)
{
    struct Case {
        AIProviderKind from;
        const char* model;
        AIProviderKind to;
        const char* after;
    } cases[] = {
        {AIProviderKind::claude, "claude-sonnet-5", AIProviderKind::openAI, "gpt-4o"},
        {AIProviderKind::openAI, "gpt-4o", AIProviderKind::claude, "claude-sonnet-5"},
        {AIProviderKind::custom, "gpt-4o", AIProviderKind::claude, "claude-sonnet-5"},
        {AIProviderKind::claude, "claude-sonnet-4-20250514", AIProviderKind::custom, "gpt-4o"},
        {AIProviderKind::custom, "llama3.2", AIProviderKind::claude, "llama3.2"},
        {AIProviderKind::claude, "claude-opus-5", AIProviderKind::openAI, "claude-opus-5"},
    };
    for (const Case& c : cases) {
        FreshSettings fresh;
        fresh.settings.setProvider(c.from);
        fresh.settings.setModel(QLatin1String(c.model));
        fresh.settings.setProvider(c.to);
        EXPECT_EQ(fresh.settings.provider(), c.to);
        EXPECT_EQ(FreshSettings::stored(QStringLiteral("ai.model")).toString(), QLatin1String(c.after)) << c.model;
        EXPECT_EQ(FreshSettings::stored(QStringLiteral("ai.provider")).toString(), rawValue(c.to));
    }
}

TEST(AISettingsTest, TheBaseAddressIsParsedStrictlyAndNeverCarriesAKeyInTheClear)
{
    struct Case {
        AIProviderKind provider;
        const char* stored;
        bool keyStored;
        const char* resolved; // "" for none
    } cases[] = {
        // The built-in services ignore a stored address.
        {AIProviderKind::openAI, "http://192.168.1.5/v1", true, "https://api.openai.com/v1"},
        {AIProviderKind::claude, "", false, "https://api.anthropic.com"},
        {AIProviderKind::custom, "  http://127.0.0.1:8080/v1 \n", true, "http://127.0.0.1:8080/v1"},
        {AIProviderKind::custom, "   ", false, ""},
        {AIProviderKind::custom, "http://[::1]:11434/v1", true, "http://[::1]:11434/v1"},
        {AIProviderKind::custom, "http://127.8.9.10/v1", true, "http://127.8.9.10/v1"},
        {AIProviderKind::custom, "http://LocalHost:1234/v1", true, "http://localhost:1234/v1"},
        // Plain http to another computer: only while no key is stored.
        {AIProviderKind::custom, "http://192.168.1.5:8080/v1", false, "http://192.168.1.5:8080/v1"},
        {AIProviderKind::custom, "http://192.168.1.5:8080/v1", true, ""},
        {AIProviderKind::custom, "http://localhost.example.com/v1", true, ""},
        {AIProviderKind::custom, "https://192.168.1.5/v1", true, "https://192.168.1.5/v1"},
        // Malformed addresses.
        {AIProviderKind::custom, "http://user:secret@localhost/v1", false, ""},
        {AIProviderKind::custom, "http://@localhost/v1", false, ""},
        {AIProviderKind::custom, "http://localhost/v1?key=1", false, ""},
        {AIProviderKind::custom, "http://localhost/v1#models", false, ""},
        {AIProviderKind::custom, "ftp://localhost/v1", false, ""},
        {AIProviderKind::custom, "localhost:8080/v1", false, ""},
        {AIProviderKind::custom, "http:///v1", false, ""},
        {AIProviderKind::custom, "http://local host/v1", false, ""},
    };
    for (const Case& c : cases) {
        FreshSettings fresh;
        fresh.settings.setProvider(c.provider);
        fresh.settings.setBaseURL(QString::fromUtf8(c.stored));
        if (c.keyStored)
            fresh.keychain.setAPIKey(QStringLiteral("sk-test"), c.provider);
        const std::optional<QUrl> resolved = fresh.settings.resolvedBaseURL();
        EXPECT_EQ(resolved ? resolved->toString() : QString(), QLatin1String(c.resolved)) << c.stored;
    }
}

TEST(AISettingsTest, KeysAreStoredTrimmedOnePerProvider)
{
    FreshSettings fresh;
    AIKeychain& keychain = fresh.keychain;
    keychain.setAPIKey(QStringLiteral("  sk-claude \n"), AIProviderKind::claude);
    EXPECT_EQ(keychain.apiKey(AIProviderKind::claude), QStringLiteral("sk-claude"));
    EXPECT_TRUE(fresh.settings.hasAPIKey());

    keychain.setAPIKey(QStringLiteral("sk-claude-2"), AIProviderKind::claude);
    keychain.setAPIKey(QStringLiteral("sk-openai"), AIProviderKind::openAI);
    EXPECT_EQ(fresh.keys.items.size(), 2);
    EXPECT_EQ(keychain.apiKey(AIProviderKind::claude), QStringLiteral("sk-claude-2"));
    EXPECT_EQ(fresh.keys.items.value(QStringLiteral("openAI")), QStringLiteral("sk-openai"));

    keychain.setAPIKey(QStringLiteral(" \n "), AIProviderKind::claude);
    EXPECT_EQ(keychain.apiKey(AIProviderKind::claude), std::nullopt);
    EXPECT_FALSE(fresh.settings.hasAPIKey());
    EXPECT_EQ(keychain.apiKey(AIProviderKind::openAI), QStringLiteral("sk-openai"));
}

TEST(AISettingsTest, SuggestedModelsAndPickerLabels)
{
    EXPECT_EQ(AIProvider::suggestedModels(AIProviderKind::claude).size(), 6u);
    EXPECT_EQ(AIProvider::suggestedModels(AIProviderKind::openAI).size(), 5u);
    EXPECT_EQ(AIProvider::suggestedModels(AIProviderKind::custom),
              (std::vector<AIModelInfo>{{QStringLiteral("gpt-4o"), QStringLiteral("gpt-4o")},
                                        {QStringLiteral("llama3.2"), QStringLiteral("llama3.2")}}));
    EXPECT_EQ(AIProvider::suggestedModels(AIProviderKind::claude).back(),
              (AIModelInfo{QStringLiteral("claude-sonnet-4-5-20250929"), QStringLiteral("Claude Sonnet 4.5")}));
    EXPECT_EQ((AIModelInfo{QStringLiteral("claude-opus-5"), QStringLiteral("Claude Opus 5")}).pickerLabel(),
              QStringLiteral("Claude Opus 5 \u00B7 claude-opus-5"));
    EXPECT_EQ((AIModelInfo{QStringLiteral("o4-mini"), QStringLiteral("o4-mini")}).pickerLabel(),
              QStringLiteral("o4-mini"));
}
