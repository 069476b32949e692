/*
 * Makes the two kinds of project-reading error and words each for the user from its kind and the
 * one value that kind uses.
 */
#include "document/ProjectCodecError.h"

#include <QCoreApplication>

ProjectCodecError::ProjectCodecError(Kind kind, qint64 formatVersion, QString detail)
    : m_kind(kind), m_formatVersion(formatVersion), m_detail(std::move(detail))
{
    // Runs after the members are set, because description() reads them.
    m_what = description().toStdString();
}

ProjectCodecError ProjectCodecError::unsupportedFormatVersion(qint64 version)
{
    return ProjectCodecError(Kind::UnsupportedFormatVersion, version, QString());
}

ProjectCodecError ProjectCodecError::corruptData(const QString& detail)
{
    // The 0 is only a filler: description() reads no version for this kind.
    return ProjectCodecError(Kind::CorruptData, 0, detail);
}

QString ProjectCodecError::description() const
{
    switch (m_kind) {
    case Kind::UnsupportedFormatVersion:
        return QCoreApplication::translate("ProjectCodecError",
                                           "This project was created by a newer version of Quillmoor (format %1).")
            .arg(m_formatVersion);
    case Kind::CorruptData:
        break;
    }
    return QCoreApplication::translate("ProjectCodecError", "The project file could not be read. %1").arg(m_detail);
}

const char* ProjectCodecError::what() const noexcept
{
    // Points into this object, so it is valid only while the exception lives; the wording was
    // fixed at construction, whereas description() translates anew.
    return m_what.c_str();
}
