#include "media/MediaImportError.h"

#include <QCoreApplication>

MediaImportError::MediaImportError(Kind kind, QString fileName) : m_kind(kind), m_fileName(std::move(fileName))
{
    m_what = description().toStdString();
}

QString MediaImportError::description() const
{
    // The name goes in front of the translated sentence as it is, so that no
    // character of a file name is read as a placeholder.
    switch (m_kind) {
    case Kind::unsupportedType:
        return m_fileName + QCoreApplication::translate("MediaImportError", " is not a supported media type.");
    case Kind::unreadable:
        return m_fileName
             + QCoreApplication::translate("MediaImportError",
                                           " could not be read. The file may be damaged or use an unavailable codec.");
    case Kind::noUsableTracks:
        return m_fileName
             + QCoreApplication::translate("MediaImportError", " contains no video or audio that Quillmoor can use.");
    }
    return m_fileName;
}

const char* MediaImportError::what() const noexcept
{
    return m_what.c_str();
}
