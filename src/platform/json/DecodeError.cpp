/*
 * Builds decoding errors and renders them as text. The factories start with a path that holds at
 * most the missing key, and prefixed returns a new error with one outer component in front, so a
 * path is built from the inside out.
 */
#include "platform/json/DecodeError.h"

DecodeError::DecodeError(Kind kind, QString message, QStringList codingPath)
    : m_kind(kind), m_message(std::move(message)), m_codingPath(std::move(codingPath))
{
    // Kept as a member because what() hands out a pointer into it; description() reads the other
    // members, so they must be set first.
    m_what = description().toStdString();
}

DecodeError DecodeError::keyNotFound(const QString& key)
{
    return DecodeError(Kind::KeyNotFound, QStringLiteral("No value for key \"%1\".").arg(key), {key});
}

DecodeError DecodeError::typeMismatch(const QString& expected)
{
    return DecodeError(Kind::TypeMismatch, QStringLiteral("Expected %1.").arg(expected));
}

DecodeError DecodeError::dataCorrupted(const QString& message)
{
    return DecodeError(Kind::DataCorrupted, message);
}

DecodeError DecodeError::prefixed(const QString& component) const
{
    QStringList path = m_codingPath;
    path.prepend(component);
    return DecodeError(m_kind, m_message, path);
}

QString DecodeError::description() const
{
    QString kindText;
    switch (m_kind) {
    case Kind::KeyNotFound:
        kindText = QStringLiteral("Missing data");
        break;
    case Kind::TypeMismatch:
        kindText = QStringLiteral("Wrong type of data");
        break;
    case Kind::DataCorrupted:
        kindText = QStringLiteral("Corrupted data");
        break;
    }
    if (m_codingPath.isEmpty())
        return QStringLiteral("%1: %2").arg(kindText, m_message);
    // A missing key with the path items, 2, name starts with "Missing data at items.2.name".
    return QStringLiteral("%1 at %2: %3").arg(kindText, m_codingPath.join(QLatin1Char('.')), m_message);
}

const char* DecodeError::what() const noexcept
{
    return m_what.c_str();
}
