/*
 * Builds the user's sentence for a failed import from the kind and the file's name or path, and
 * keeps a byte copy of it for `what`.
 */
#include "media/MediaImportError.h"

#include <QCoreApplication>

MediaImportError::MediaImportError(Kind kind, QString fileName, QString path)
    : m_kind(kind), m_fileName(std::move(fileName)), m_path(std::move(path))
{
    // Runs after the members it reads are set. `what` returns a pointer into this string, so the
    // text has to live as long as the error; it keeps the language of this moment, while
    // `description` translates anew.
    m_what = description().toStdString();
}

QString MediaImportError::description() const
{
    switch (m_kind) {
    case Kind::unsupportedType:
        return QCoreApplication::translate("MediaImportError", "%1 is not a supported media type.").arg(m_fileName);
    case Kind::unreadable:
        return QCoreApplication::translate(
                   "MediaImportError", "%1 could not be read. The file may be damaged or use an unavailable codec.")
            .arg(m_fileName);
    case Kind::noUsableTracks:
        return QCoreApplication::translate("MediaImportError", "%1 contains no video or audio that Quillmoor can use.")
            .arg(m_fileName);
    case Kind::permissionRefused:
        return QCoreApplication::translate("MediaImportError", "Permission to read %1 was refused.")
            .arg(m_path.isEmpty() ? m_fileName : m_path);
    }
    // Reached only by a value outside the enumerators.
    return m_fileName;
}

const char* MediaImportError::what() const noexcept
{
    return m_what.c_str();
}
