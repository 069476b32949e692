/*
 * Holds the editable copy of the assistant settings behind the sheet and runs its keyring, model
 * listing and connection test calls. Answers arrive later, when the form may have moved on, so
 * listings, key reads and key writes each carry a number that is compared before the answer is
 * applied. Save is not the only path that stores: refreshing the list and testing also write
 * settings, and the key when one is typed. A test runs `save` first and waits for the keyring if a
 * write is under way. Changes are announced through `changed`, after which the sheet reads the
 * fields again.
 */
#include "assistant/settings/AISettingsSheetState.h"

#include "assistant/engine/AIProviderError.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

// The sheet's texts, translated in the context "AISettingsSheet".
struct SheetText {
    Q_DECLARE_TR_FUNCTIONS(AISettingsSheet)
};

// Compares the exact text, so a default address with a slash added counts as the user's own.
bool isAnyDefaultBaseURL(const QString& address)
{
    for (const EnumCase<AIProviderKind>& kind : EnumTraits<AIProviderKind>::cases)
        if (address == AIProvider::defaultBaseURL(kind.value))
            return true;
    return false;
}

bool offersModel(const std::vector<AIModelInfo>& models, const QString& id)
{
    return std::any_of(models.begin(), models.end(), [&id](const AIModelInfo& info) { return info.id == id; });
}

} // namespace

AISettingsSheetState::Service AISettingsSheetState::Service::client(AISettings& settings)
{
    // Both functions hold `settings` by reference, so it must outlive the service. The client is a
    // temporary made for each request; the call returned is what the state keeps.
    return Service{
        [&settings](const AIProviderClient::Target& target, AIProviderClient::ModelsHandler done) {
            return AIProviderClient(settings).listModels(target, std::move(done));
        },
        [&settings](AIProviderClient::TextHandler done) {
            return AIProviderClient(settings).testConnection(std::move(done));
        },
    };
}

// Copies the stored settings but starts nothing: the key lookup and the first listing wait for
// `appear`.
AISettingsSheetState::AISettingsSheetState(AISettings& settings, Service service, QObject* parent)
    : QObject(parent), m_settings(settings), m_service(std::move(service)), m_provider(settings.provider()),
      m_model(settings.model()), m_baseURL(settings.baseURL())
{
}

AISettingsSheetState::AISettingsSheetState(AISettings& settings, QObject* parent)
    : AISettingsSheetState(settings, Service::client(settings), parent)
{
}

// The calls in flight are dropped with the state: no answer reaches a sheet
// that has gone.
AISettingsSheetState::~AISettingsSheetState() = default;

void AISettingsSheetState::setModel(const QString& model)
{
    // An unchanged value emits nothing, which spares the sheet a needless refresh. The other
    // setters do the same.
    if (model == m_model)
        return;
    m_model = model;
    Q_EMIT changed();
}

void AISettingsSheetState::setBaseURL(const QString& baseURL)
{
    if (baseURL == m_baseURL)
        return;
    m_baseURL = baseURL;
    Q_EMIT changed();
}

void AISettingsSheetState::setAPIKey(const QString& apiKey)
{
    if (apiKey == m_apiKey)
        return;
    m_apiKey = apiKey;
    // Tells a key lookup still under way that the field now belongs to the user.
    m_keyTyped = true;
    Q_EMIT changed();
}

void AISettingsSheetState::setUseCustomModelID(bool on)
{
    if (on == m_useCustomModelID)
        return;
    m_useCustomModelID = on;
    Q_EMIT changed();
}

std::vector<AIModelInfo> AISettingsSheetState::pickerModels() const
{
    return pickerModels(m_availableModels, m_provider, m_model);
}

// Merges the lists by id, the first occurrence winning: listed models, then suggestions not among
// them. A current model found in neither goes to the front, so the menu can always show it. Listed
// a, b, suggested b, c and model d give d, a, b, c.
std::vector<AIModelInfo> AISettingsSheetState::pickerModels(const std::vector<AIModelInfo>& availableModels,
                                                            AIProviderKind provider, const QString& model)
{
    std::vector<AIModelInfo> kept;
    QSet<QString> ids;
    auto keep = [&kept, &ids](const AIModelInfo& info) {
        if (!ids.contains(info.id)) {
            ids.insert(info.id);
            kept.push_back(info);
        }
    };
    std::for_each(availableModels.begin(), availableModels.end(), keep);
    const std::vector<AIModelInfo> suggested = AIProvider::suggestedModels(provider);
    std::for_each(suggested.begin(), suggested.end(), keep);
    if (!model.isEmpty() && !ids.contains(model))
        kept.insert(kept.begin(), AIModelInfo{model, model});
    return kept;
}

bool AISettingsSheetState::hasUsableKey() const
{
    // While the lookup is unanswered `m_storedKey` has no value, and the comparison is then false,
    // so a key counts as stored only once it is known.
    return !m_apiKey.trimmed().isEmpty() || m_storedKey == SecretLookup::Outcome::found;
}

void AISettingsSheetState::appear()
{
    m_provider = m_settings.provider();
    m_model = m_settings.model();
    m_baseURL = m_settings.baseURL();
    // Follows the provider's assignment because the lookup asks for that provider's key.
    loadStoredKey();
    m_availableModels = AIProvider::suggestedModels(m_provider);
    // A stored model outside the suggestions opens the manual field. This also protects it:
    // `finishListing` replaces the model only when manual entry is off.
    m_useCustomModelID = !offersModel(m_availableModels, m_model);
    Q_EMIT changed();
    refreshModels();
}

void AISettingsSheetState::chooseProvider(AIProviderKind provider)
{
    if (provider == m_provider)
        return;
    m_provider = provider;
    // Makes the answers to listings already under way recognizable as outdated.
    ++m_providerGeneration;
    m_model = AIProvider::defaultModel(provider);
    m_useCustomModelID = false;
    m_availableModels = AIProvider::suggestedModels(provider);
    // An address the user typed survives the switch; an empty one or some provider's default is
    // replaced.
    if (m_baseURL.isEmpty() || isAnyDefaultBaseURL(m_baseURL))
        m_baseURL = AIProvider::defaultBaseURL(provider);
    loadStoredKey();
    Q_EMIT changed();
    refreshModels();
}

// Stores the typed key, provider and address, then asks for the list; the model is not written. A
// blank key field leaves the keyring alone, as happens right after `loadStoredKey` has cleared it.
void AISettingsSheetState::refreshModels()
{
    m_isLoadingModels = true;
    Q_EMIT changed();

    const QString key = m_apiKey.trimmed();
    if (!key.isEmpty())
        storeKey(key);
    m_settings.setProvider(m_provider);
    const QString address = m_baseURL.trimmed();
    m_settings.setBaseURL(address);

    AIProviderClient::Target target;
    target.provider = m_provider;
    // Only the custom provider uses the address from the form; the others are reached at their
    // default, whatever the field holds.
    target.baseURL = AISettings::parseBaseURL(
        m_provider == AIProviderKind::custom ? address : AIProvider::defaultBaseURL(m_provider));
    // Passing the typed key along lets the listing start without waiting for the keyring to store
    // it. Left unset when the field is blank.
    if (!key.isEmpty())
        target.apiKey = key;

    // Copied now, so that a later switch makes the two differ: a listing begun at 3 is ignored
    // once the sheet is at 4.
    const quint64 generation = m_providerGeneration;
    QPointer<AISettingsSheetState> self(this);
    m_calls.push_back(m_service.listModels(target, [self, generation](AIOutcome<AIModelList> outcome) {
        if (self)
            self->finishListing(generation, std::move(outcome));
    }));
}

void AISettingsSheetState::finishListing(quint64 providerGeneration, AIOutcome<AIModelList> outcome)
{
    // A listing of the provider the sheet showed before is no answer for the
    // one it shows now: its models would become the stored model's choices.
    if (providerGeneration == m_providerGeneration) {
        if (outcome.ok()) {
            AIModelList& listed = outcome.value();
            m_availableModels =
                listed.models.empty() ? AIProvider::suggestedModels(m_provider) : std::move(listed.models);
            // A model picked from the menu that the new list lacks gives way to the first one
            // listed, which is the best ranked. A manually entered id is left as it is.
            if (!m_useCustomModelID && !offersModel(m_availableModels, m_model))
                m_model = m_availableModels.front().id;
            // The count is taken from `m_availableModels`, since `listed.models` may have been
            // moved from by now.
            m_status = listed.leftOut > 0 ? SheetText::tr("Loaded %1 model(s); %2 more listed were left out.")
                                                .arg(qsizetype(m_availableModels.size()))
                                                .arg(listed.leftOut)
                                          : SheetText::tr("Loaded %1 model(s).").arg(int(m_availableModels.size()));
        } else {
            // A failed listing still leaves a usable menu, and the chosen model is not touched.
            m_availableModels = AIProvider::suggestedModels(m_provider);
            m_status = SheetText::tr("Using suggested models — %1").arg(outcome.error().description());
        }
    }
    m_isLoadingModels = false;
    Q_EMIT changed();
}

void AISettingsSheetState::testConnection()
{
    // The test call takes no target of its own and works from the stored settings, so the form has
    // to be written before it.
    save();
    m_isTesting = true;
    m_status.reset();
    Q_EMIT changed();
    // The request reads the key the save stores: it waits for the keyring.
    if (m_keyWrite)
        m_testWaitsForKey = true;
    else
        startTest();
}

void AISettingsSheetState::startTest()
{
    // Becomes null when the state is destroyed, so a late answer is dropped instead of reaching a
    // dead object.
    QPointer<AISettingsSheetState> self(this);
    m_calls.push_back(m_service.testConnection([self](AIOutcome<QString> outcome) {
        if (!self)
            return;
        self->m_status = outcome.ok() ? SheetText::tr("OK — %1").arg(outcome.value()) : outcome.error().description();
        self->m_isTesting = false;
        Q_EMIT self->changed();
    }));
}

void AISettingsSheetState::save()
{
    // These three are written at once, ahead of the key, which the keyring answers for later. They
    // stay written even if storing the key then fails.
    m_settings.setProvider(m_provider);
    m_settings.setModel(m_model.trimmed());
    m_settings.setBaseURL(m_baseURL.trimmed());
    // A field left empty because the keyring gave no answer, or has not
    // answered yet, is no wish to delete the key it may hold.
    const bool keyUnread = !m_storedKey || *m_storedKey == SecretLookup::Outcome::unanswered;
    if (keyUnread && m_apiKey.trimmed().isEmpty()) {
        // A key write still under way ends this save when it is answered.
        if (!m_keyWrite)
            Q_EMIT saveEnded(true);
        return;
    }
    // With an empty field this is reached only after the lookup has answered `found` or `missing`,
    // when the emptiness is the user's own doing.
    storeKey(m_apiKey);
}

void AISettingsSheetState::storeKey(const QString& key)
{
    const quint64 write = ++m_keyWrites;
    m_keyWrite = write;
    // Captured because the user may switch providers before the keyring answers.
    const AIProviderKind provider = m_provider;
    // Set ahead of the answer, so the buttons that need a key work right away; `keyStored` takes
    // it back on failure. Having a value here also makes a lookup still under way discard its
    // answer.
    m_storedKey = key.trimmed().isEmpty() ? SecretLookup::Outcome::missing : SecretLookup::Outcome::found;
    m_settings.keychain().setAPIKey(
        key, provider, this, [this, write, provider](SecretChange outcome) { keyStored(write, provider, outcome); });
    Q_EMIT changed();
}

// Of two writes numbered 4 and 5, the answer to 4 returns early without signals, and 5 reports for
// both. A save waiting on the first is thus ended by the second.
void AISettingsSheetState::keyStored(quint64 write, AIProviderKind provider, SecretChange outcome)
{
    // Only the last write tells what the keyring holds.
    if (write != m_keyWrite)
        return;
    // Cleared before the signals below, so their receivers find no write under way.
    m_keyWrite.reset();
    const bool stored = outcome == SecretChange::made;
    if (!stored) {
        m_status = AIProviderError::keyringUnanswered().description();
        // Whether the keyring took the key after all is not known.
        if (provider == m_provider)
            m_storedKey = SecretLookup::Outcome::unanswered;
    }
    // A test held back by `testConnection` starts now that the key can be read. If storing failed
    // it ends instead, with the status set above as its result.
    if (m_testWaitsForKey) {
        m_testWaitsForKey = false;
        if (stored)
            startTest();
        else
            m_isTesting = false;
    }
    Q_EMIT changed();
    // Emitted last, as the sheet may close on it; by then it has been refreshed with the final
    // status.
    Q_EMIT saveEnded(stored);
}

void AISettingsSheetState::loadStoredKey()
{
    // Emptied at once, so that one provider's key is not shown or stored under another while the
    // lookup runs. No value in `m_storedKey` means not answered yet, which `save` treats
    // differently from `missing`.
    m_apiKey.clear();
    m_storedKey.reset();
    m_keyTyped = false;
    const quint64 read = ++m_keyRead;
    m_settings.keychain().lookUpAPIKeyAsync(m_provider, this, [this, read](const SecretLookup& stored) {
        // The answer for a provider the sheet no longer shows, or after a
        // key this sheet stored, is no answer for the field.
        if (read != m_keyRead || m_storedKey)
            return;
        m_storedKey = stored.outcome();
        // A key typed during the wait stays, though the outcome is recorded either way. The field
        // is assigned directly, not through `setAPIKey`, which would mark the stored key as typed.
        if (!m_keyTyped)
            m_apiKey = stored.secret().value_or(QString());
        Q_EMIT changed();
    });
}
