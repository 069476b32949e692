/*
 * Turns raw bytes into a Base64 JSON string and back, throwing a DataCorrupted error for malformed
 * text.
 */
#include "platform/json/JsonBytes.h"

#include "platform/json/JsonDecode.h"

namespace json {

QJsonValue fromBytes(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray bytes(const Value& value)
{
    const QString text = string(value);
    // Strict like the writer: padded, no white space, nothing outside the alphabet.
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    bool latin1 = true;
    for (const QChar c : text)
        latin1 = latin1 && c.unicode() < 128;
    // The length test catches missing padding: "QQ" has 2 characters and is refused, "QQ==" has 4
    // and passes. Empty text passes and gives empty bytes.
    if (!latin1 || text.size() % 4 != 0 || decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        throw DecodeError::dataCorrupted(QStringLiteral("The text is not Base64 data."));
    return decoded.decoded;
}

} // namespace json
