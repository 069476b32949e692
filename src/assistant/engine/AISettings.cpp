/*
 * Keeps the assistant's choices in the user's settings file and works out which address requests
 * may go to. The getters replace a missing or unusable entry with a default, and the model and
 * address defaults depend on the provider, so a change of provider can change what they return. An
 * address goes through `parseBaseURL` before use, and `resolvedBaseURL` then adds the rule that
 * involves the key store.
 */
#include "assistant/engine/AISettings.h"

#include <QHostAddress>
#include <QSettings>
#include <QVariant>

namespace {

const QString providerKey = QStringLiteral("ai.provider");
const QString modelKey = QStringLiteral("ai.model");
const QString baseURLKey = QStringLiteral("ai.baseURL");
// The Claude default of earlier versions, no longer offered by the service.
const QString retiredClaudeDefault = QStringLiteral("claude-sonnet-4-20250514");

QSettings userSettings()
{
    // QSettings cannot be copied; returning the temporary directly works because C++17 constructs
    // it in the caller's place.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                     QStringLiteral("Quillmoor"));
}

// The stored text; none for a missing key or a value that is not text.
std::optional<QString> storedText(const QString& key)
{
    const QVariant value = userSettings().value(key);
    // QSettings reads an INI value with an unquoted comma as a string list, so a hand-edited `a,b`
    // counts as not stored.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void store(const QString& key, const QString& text)
{
    QSettings settings = userSettings();
    settings.setValue(key, text);
}

} // namespace

AISettings& AISettings::standard()
{
    static AISettings settings(AIKeychain::standard());
    return settings;
}

AIProviderKind AISettings::provider() const
{
    const std::optional<QString> raw = storedText(providerKey);
    return raw ? fromRawValue<AIProviderKind>(*raw).value_or(AIProviderKind::claude) : AIProviderKind::claude;
}

void AISettings::setProvider(AIProviderKind provider)
{
    // Stored first, because `model()` below falls back to the default of the provider now stored.
    // Going from Claude to OpenAI with the Claude default stored, `current` is that default and
    // gives way to OpenAI's.
    store(providerKey, rawValue(provider));
    const QString current = model();
    if (current.isEmpty() || current == AIProvider::defaultModel(AIProviderKind::claude)
        || current == AIProvider::defaultModel(AIProviderKind::openAI) || current == retiredClaudeDefault)
        setModel(AIProvider::defaultModel(provider));
}

QString AISettings::model() const
{
    const std::optional<QString> stored = storedText(modelKey);
    if (!stored || stored->isEmpty() || *stored == retiredClaudeDefault)
        return AIProvider::defaultModel(provider());
    return *stored;
}

void AISettings::setModel(const QString& model)
{
    store(modelKey, model);
}

QString AISettings::baseURL() const
{
    const std::optional<QString> stored = storedText(baseURLKey);
    if (!stored || stored->isEmpty())
        return AIProvider::defaultBaseURL(provider());
    return *stored;
}

void AISettings::setBaseURL(const QString& baseURL)
{
    store(baseURLKey, baseURL);
}

std::optional<QUrl> AISettings::parsedBaseURL() const
{
    const AIProviderKind current = provider();
    // An address typed for the custom provider stays stored while another provider is chosen, but
    // is not used for it.
    return parseBaseURL(current == AIProviderKind::custom ? baseURL() : AIProvider::defaultBaseURL(current));
}

std::optional<QUrl> AISettings::resolvedBaseURL() const
{
    std::optional<QUrl> url = parsedBaseURL();
    // The key store is asked last, so only a plain http address to another host costs a lookup.
    if (url && isCleartextToAnotherHost(*url) && hasAPIKey())
        return std::nullopt;
    return url;
}

bool AISettings::hasAPIKey() const
{
    return m_keychain.apiKey(provider()).has_value();
}

QString AISettings::statusLabel() const
{
    return displayName(provider()) + QStringLiteral(" \u00B7 ") + model();
}

std::optional<QUrl> AISettings::parseBaseURL(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (trimmed.isEmpty() || !url.isValid() || url.isRelative())
        return std::nullopt;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return std::nullopt;
    // Credentials in the address would go to the server with every request,
    // and an "@" in the authority hides which host is meant.
    const qsizetype authorityStart = trimmed.indexOf(QLatin1String("://")) + 3;
    const qsizetype authorityEnd = trimmed.indexOf(QLatin1Char('/'), authorityStart);
    const QString authority = trimmed.mid(authorityStart, authorityEnd < 0 ? -1 : authorityEnd - authorityStart);
    if (url.host().isEmpty() || !url.userInfo().isEmpty() || authority.contains(QLatin1Char('@')))
        return std::nullopt;
    if (url.hasQuery() || url.hasFragment())
        return std::nullopt;
    return url;
}

bool AISettings::isLoopback(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Only a literal IP address parses here and no name is looked up, so a name that merely
    // resolves to this computer counts as another host.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool AISettings::isCleartextToAnotherHost(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") && !isLoopback(url);
}
