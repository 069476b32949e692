#pragma once

// Turns a project into the bytes of a project file and back. A project file
// is one line of compact JSON with keys sorted at every level, so that saving
// an unchanged project gives the same bytes; every save stamps the format
// version, the build version and the time of writing into the file.

#include "document/ProjectCodecError.h"
#include "model/project/QMProject.h"
#include "platform/json/JsonDecode.h"
#include "platform/json/JsonWriter.h"

#include <QByteArray>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>

#include <optional>

namespace ProjectCodec {

// The document type of project files.
inline const QLatin1String typeIdentifier("com.quorvale.quillmoor.project");
inline const QLatin1String fileExtension("quillmoor");

// The largest project file that is read: far beyond any real project, so
// that only something that is no project (or that grows without end) is
// refused before it fills the memory.
inline constexpr qint64 maxFileBytes = qint64(1) << 30;

// JSON text with the container rules of a project file: compact, keys sorted
// by code point, "/" escaped. Also used for the autosave manifest.
class Encoder {
public:
    // Throws JsonWriteError when the value holds a number that is not finite.
    QByteArray encode(const QJsonValue& value) const { return JsonWriter::write(value); }

    template <class T>
        requires requires(const T& v)
        {
            toJson(v);
        }
    QByteArray encode(const T& value) const
    {
        // Written straight from the value: the same text as its toJson() tree.
        JsonStream stream;
        json::write(stream, value);
        return stream.bytes();
    }
};

// Reads JSON text written by an Encoder (or by hand: "/" may be unescaped).
class Decoder {
public:
    // The object or array the bytes hold. Anything else, or bytes that are
    // not JSON, is corrupt data (DecodeError).
    QJsonValue parse(const QByteArray& bytes) const;

    template <class T>
    T decode(const QByteArray& bytes) const
    {
        return fromJson<T>(parse(bytes));
    }
};

Encoder makeEncoder();
Decoder makeDecoder();

// The file's bytes for `project`, stamped on a copy with the current format
// version, build version and time; `project` itself is unchanged. Throws
// JsonWriteError, with nothing written, when the project holds a number that
// is not finite.
QByteArray encode(const QMProject& project);

// The project a file's bytes hold. Throws ProjectCodecError: a newer format
// version is refused before anything else is read; anything unreadable is
// corrupt data. Nothing is repaired or stamped.
QMProject decode(const QByteArray& bytes);

// The same reading through QJsonDocument's tree, as decode() takes text its
// own parser leaves aside: slower, with the same project or the same error.
QMProject decodeThroughTree(const QByteArray& bytes);

// The bytes of the project file at `path`; none when it is not a regular
// file (a folder, a device or a pipe is never read). Throws FileError when it
// cannot be read, and ProjectCodecError (corrupt data) when it holds more
// than `maxFileBytes`.
std::optional<QByteArray> readFileContents(const QString& path);

// Reads the whole file at `path`, then decodes it. A file that cannot be
// read, or is not a regular file, throws FileError; only its content (or
// its size) can make a ProjectCodecError.
QMProject read(const QString& path);

} // namespace ProjectCodec
