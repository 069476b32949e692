#pragma once

// What the "AI Settings" sheet edits: a working copy of the provider, model,
// address and key, the model menu's list, and the one status line of the
// last model listing or connection test. The stored settings change only
// through `save()` and the first steps of a model listing; the key goes to
// the key store alone and is never logged.
//
// Listing, testing, reading and writing the stored key run on the interface
// thread's event loop, the key without waiting for the keyring; their answers
// land only while this object lives, so a sheet closed meanwhile is left
// alone (a key write asked for goes on in the key store all the same).

#include "assistant/engine/AICall.h"
#include "assistant/engine/AIProviderClient.h"
#include "assistant/engine/AISettings.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class AISettingsSheetState : public QObject {
    Q_OBJECT

public:
    // The two requests the sheet makes of a service; the application's come
    // from the provider client over the same settings, tests hand in their own.
    struct Service {
        std::function<AICall(const AIProviderClient::Target& target, AIProviderClient::ModelsHandler done)> listModels;
        std::function<AICall(AIProviderClient::TextHandler done)> testConnection;

        static Service client(AISettings& settings);
    };

    explicit AISettingsSheetState(AISettings& settings, Service service, QObject* parent = nullptr);
    explicit AISettingsSheetState(AISettings& settings, QObject* parent = nullptr);
    ~AISettingsSheetState() override;

    AISettings& settings() const { return m_settings; }

    AIProviderKind provider() const { return m_provider; }
    const QString& model() const { return m_model; }
    void setModel(const QString& model);
    const QString& baseURL() const { return m_baseURL; }
    void setBaseURL(const QString& baseURL);
    const QString& apiKey() const { return m_apiKey; }
    void setAPIKey(const QString& apiKey);
    const std::optional<QString>& status() const { return m_status; }
    bool isTesting() const { return m_isTesting; }
    // Whether a key this sheet stored waits for the keyring's answer.
    bool isSaving() const { return m_keyWrite.has_value(); }
    bool isLoadingModels() const { return m_isLoadingModels; }
    const std::vector<AIModelInfo>& availableModels() const { return m_availableModels; }
    bool useCustomModelID() const { return m_useCustomModelID; }
    void setUseCustomModelID(bool on);

    // The model menu: the current model first when no list offers it, then
    // the listed models, then the suggestions the listing lacks.
    std::vector<AIModelInfo> pickerModels() const;
    static std::vector<AIModelInfo> pickerModels(const std::vector<AIModelInfo>& availableModels,
                                                 AIProviderKind provider, const QString& model);

    // A key typed, or else one stored for the provider: as the keyring last
    // answered, or as this sheet stored it since.
    bool hasUsableKey() const;
    // Whether the key field waits for the keyring's answer.
    bool isLoadingKey() const { return !m_storedKey.has_value(); }

    // Loads the stored settings, asks for the stored key (the field takes it
    // when it comes, unless something was typed meanwhile), then starts a
    // model listing.
    void appear();
    // The user chose another provider: its default model, its suggestions,
    // its default address unless one was typed, its stored key (as on
    // appearing), a listing.
    void chooseProvider(AIProviderKind provider);
    // Stores the provider, trimmed address and a typed key, then lists the
    // service's models into the menu; the outcome goes to `status`.
    void refreshModels();
    // Saves, then, once the keyring has stored the key, sends a short
    // request; the outcome goes to `status`.
    void testConnection();
    // Writes the form: provider, trimmed model and address, and the key
    // (a blank one deletes the stored key, unless the field is blank because
    // the keyring gave no answer when it was filled). The key is written
    // without waiting for the keyring: `saveEnded` tells when it answers,
    // and `status` when the key could not be stored.
    void save();

Q_SIGNALS:
    // Any field changed.
    void changed();
    // The last `save()` has ended: the form is stored, or the keyring gave
    // no answer and the key is not. Emitted from inside `save()` when no key
    // was to be written.
    void saveEnded(bool stored);

private:
    void finishListing(quint64 providerGeneration, AIOutcome<AIModelList> outcome);
    // Empties the key field and asks for the provider's stored key, which
    // fills it once the keyring has answered.
    void loadStoredKey();
    // Stores `key` (a blank one deletes) for the provider; the answer
    // arrives in `keyStored`.
    void storeKey(const QString& key);
    void keyStored(quint64 write, AIProviderKind provider, SecretChange outcome);
    // Sends the connection test's request.
    void startTest();

    AISettings& m_settings;
    Service m_service;
    AIProviderKind m_provider;
    QString m_model;
    QString m_baseURL;
    QString m_apiKey;
    // What the keyring said of the provider's stored key, kept up to date by
    // this sheet's own writes; none while its answer is awaited.
    std::optional<SecretLookup::Outcome> m_storedKey = SecretLookup::Outcome::missing;
    // Counts the key reads, so that only the last one's answer lands.
    quint64 m_keyRead = 0;
    // Something was typed into the key field since the last read began.
    bool m_keyTyped = false;
    // Counts the key writes; the last one while the keyring has not answered it.
    quint64 m_keyWrites = 0;
    std::optional<quint64> m_keyWrite;
    // The connection test waits for the key write of its save.
    bool m_testWaitsForKey = false;
    std::optional<QString> m_status;
    bool m_isTesting = false;
    bool m_isLoadingModels = false;
    std::vector<AIModelInfo> m_availableModels;
    bool m_useCustomModelID = false;
    // Counts provider changes, so a listing that ends after one is dropped.
    quint64 m_providerGeneration = 0;
    std::vector<AICall> m_calls;
};
