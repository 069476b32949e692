#include "document/ProjectCodec.h"

#include "platform/file/FileError.h"

#include <QDateTime>
#include <QJsonDocument>

namespace {

// The format version a file declares, read before anything else so that a
// newer file is refused with its own message rather than as damaged.
struct FormatProbe {
    qint64 formatVersion = 1;
};

} // namespace

template <>
FormatProbe fromJson<FormatProbe>(const QJsonValue& json)
{
    const QJsonObject obj = json::object(json);
    return {json::optional(obj, QLatin1String("fv"), json::int64).value_or(1)};
}

namespace ProjectCodec {

QJsonValue Decoder::parse(const QByteArray& bytes) const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodeError::dataCorrupted(
            QStringLiteral("The data is not valid JSON (%1 at byte %2).").arg(error.errorString()).arg(error.offset));
    if (document.isArray())
        return document.array();
    return document.object();
}

Encoder makeEncoder()
{
    return Encoder();
}

Decoder makeDecoder()
{
    return Decoder();
}

QByteArray encode(const QMProject& project)
{
    QMProject stamped = project;
    stamped.formatVersion = QMProject::currentFormatVersion;
    stamped.appVersion = QMProject::buildVersion();
    stamped.modifiedAt = QDateTime::currentDateTimeUtc();
    return makeEncoder().encode(stamped);
}

QMProject decode(const QByteArray& bytes)
{
    // The text is parsed once; the probe and the project read the same tree.
    QJsonValue root;
    FormatProbe probe;
    try {
        root = makeDecoder().parse(bytes);
        probe = fromJson<FormatProbe>(root);
    } catch (const DecodeError& error) {
        throw ProjectCodecError::corruptData(error.description());
    }
    if (probe.formatVersion > QMProject::currentFormatVersion)
        throw ProjectCodecError::unsupportedFormatVersion(probe.formatVersion);

    try {
        return fromJson<QMProject>(root);
    } catch (const DecodeError& error) {
        throw ProjectCodecError::corruptData(error.description());
    }
}

std::optional<QByteArray> readFileContents(const QString& path)
{
    files::BoundedRead read = files::readRegularFile(path, maxFileBytes);
    switch (read.status) {
    case files::BoundedRead::Status::read:
        break;
    case files::BoundedRead::Status::notRegularFile:
        return std::nullopt;
    case files::BoundedRead::Status::tooLarge:
        throw ProjectCodecError::corruptData(QStringLiteral("The file is larger than 1 GB, too large for a project."));
    }
    return std::move(read.content);
}

QMProject read(const QString& path)
{
    std::optional<QByteArray> contents = readFileContents(path);
    if (!contents)
        throw FileError(path, QFileDevice::OpenError, QStringLiteral("It is not a regular file."));
    return decode(*contents);
}

} // namespace ProjectCodec
