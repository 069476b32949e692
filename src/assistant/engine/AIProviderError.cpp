/*
 * Builds the errors that carry a payload and turns an error of whatever kind into the text shown
 * to the user. The factories store a status, a text or a byte bound without formatting it, so
 * callers can still read the raw values. Wording, translation and number formatting happen in
 * `description()`, each time it is called.
 */
#include "assistant/engine/AIProviderError.h"

#include <QCoreApplication>
#include <QLocale>

AIProviderError AIProviderError::httpStatus(int statusCode, QString body)
{
    return AIProviderError(Kind::httpStatus, statusCode, std::move(body));
}

AIProviderError AIProviderError::decoding(QString message)
{
    return AIProviderError(Kind::decoding, 0, std::move(message));
}

AIProviderError AIProviderError::network(QString description)
{
    return AIProviderError(Kind::network, 0, std::move(description));
}

AIProviderError AIProviderError::json(QString description)
{
    return AIProviderError(Kind::json, 0, std::move(description));
}

AIProviderError AIProviderError::requestTooLarge(qint64 maxBytes)
{
    // The constructor takes no bound, so it is set afterwards; status and text keep their empty
    // defaults.
    AIProviderError error(Kind::requestTooLarge);
    error.m_maxBytes = maxBytes;
    return error;
}

QString AIProviderError::description() const
{
    switch (m_kind) {
    case Kind::httpStatus:
        // Both values go into one `arg` call, so a "%1" or "%2" inside the body is left as it
        // stands. Chained calls would substitute into the body too.
        return QCoreApplication::translate("AIProviderError", "API error (%1): %2")
            .arg(QString::number(m_statusCode), m_text);
    case Kind::decoding:
        return QCoreApplication::translate("AIProviderError", "Could not read the API response: %1").arg(m_text);
    case Kind::missingAPIKey:
        return QCoreApplication::translate("AIProviderError", "Add an API key in AI Settings.");
    case Kind::keyringUnanswered:
        return QCoreApplication::translate("AIProviderError", "The system keyring did not answer; try again.");
    case Kind::invalidBaseURL:
        return QCoreApplication::translate("AIProviderError", "The API base URL is invalid.");
    case Kind::cancelled:
        return QCoreApplication::translate("AIProviderError", "Cancelled.");
    case Kind::emptyResponse:
        return QCoreApplication::translate("AIProviderError", "The model returned an empty response.");
    case Kind::cleartextBaseURL:
        return QCoreApplication::translate("AIProviderError",
                                           "Use an https address for this server: an API key is never sent over "
                                           "plain http to another computer.");
    case Kind::requestTooLarge:
        // The bound is shown in binary units without decimals: 4194304 bytes reads "4 MiB" in an
        // English locale.
        return QCoreApplication::translate("AIProviderError",
                                           "This request is too large to send: on its own it comes to more "
                                           "than %1.")
            .arg(QLocale().formattedDataSize(m_maxBytes, 0, QLocale::DataSizeIecFormat));
    // These texts are shown unchanged, with no prefix, unlike `decoding`.
    case Kind::network:
    case Kind::json:
        return m_text;
    }
    // Reached only by a value outside the enumeration, since each kind returns above.
    return m_text;
}
