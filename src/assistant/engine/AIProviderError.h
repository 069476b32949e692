#pragma once

// Why a call to a language-model service failed: one of the client's own
// errors with its fixed description, or a failure of the platform (the
// network, a time-out, the JSON reader) passed on with the platform's own
// description. Every caller shows `description()`.

#include "platform/keychain/SecretStore.h"

#include <QString>

class AIProviderError {
public:
    enum class Kind {
        httpStatus,        // a status outside 200…299: the code and the (shortened) body
        decoding,          // a reply that could not be read: a message
        missingAPIKey,     // no key given and none stored
        keyringUnanswered, // no key given, and the keyring failed or was too slow to say whether one is stored
        invalidBaseURL,    // no usable base address
        cancelled,         // the call was cancelled
        emptyResponse,     // the model answered with neither text nor tool calls
        cleartextBaseURL,  // a key would go over plain http to another computer
        network,           // the platform's network error, with its description
        json,              // the JSON reader's error, with its description
        requestTooLarge,   // the newest turn alone makes a request past the bound: the bound in bytes
    };

    static AIProviderError httpStatus(int statusCode, QString body);
    static AIProviderError decoding(QString message);
    static AIProviderError missingAPIKey() { return AIProviderError(Kind::missingAPIKey); }
    static AIProviderError keyringUnanswered() { return AIProviderError(Kind::keyringUnanswered); }
    // The refusal for a stored key that was not found: missing, or no answer.
    static AIProviderError forKeyLookup(const SecretLookup& lookup)
    {
        return lookup.outcome() == SecretLookup::Outcome::unanswered ? keyringUnanswered() : missingAPIKey();
    }
    static AIProviderError invalidBaseURL() { return AIProviderError(Kind::invalidBaseURL); }
    static AIProviderError cancelled() { return AIProviderError(Kind::cancelled); }
    static AIProviderError emptyResponse() { return AIProviderError(Kind::emptyResponse); }
    static AIProviderError cleartextBaseURL() { return AIProviderError(Kind::cleartextBaseURL); }
    static AIProviderError network(QString description);
    static AIProviderError json(QString description);
    static AIProviderError requestTooLarge(qint64 maxBytes);

    Kind kind() const { return m_kind; }
    // The status of `httpStatus`; 0 for the other kinds.
    int statusCode() const { return m_statusCode; }
    // The bound of `requestTooLarge`; 0 for the other kinds.
    qint64 maxBytes() const { return m_maxBytes; }
    // The payload as it was put in: the body of `httpStatus`, the message of
    // `decoding`, the platform's description of `network` and `json`.
    const QString& text() const { return m_text; }

    // The text the user sees, e.g. "API error (500): <body>".
    QString description() const;

private:
    explicit AIProviderError(Kind kind, int statusCode = 0, QString text = QString())
        : m_kind(kind), m_statusCode(statusCode), m_text(std::move(text))
    {
    }

    Kind m_kind;
    int m_statusCode;
    QString m_text;
    qint64 m_maxBytes = 0;
};
