#pragma once

// Why a project file could not be read: it comes from a newer format, or it
// is damaged. The description is the text shown to the user.

#include <QString>

#include <exception>
#include <string>

class ProjectCodecError : public std::exception {
public:
    enum class Kind { UnsupportedFormatVersion, CorruptData };

    // The file's format version is newer than this program reads.
    static ProjectCodecError unsupportedFormatVersion(qint64 version);
    // The file is not a readable project; `detail` says what failed.
    static ProjectCodecError corruptData(const QString& detail);

    Kind kind() const { return m_kind; }
    // The file's format version; meaningful for UnsupportedFormatVersion.
    qint64 formatVersion() const { return m_formatVersion; }
    // What failed; meaningful for CorruptData.
    const QString& detail() const { return m_detail; }

    QString description() const;
    const char* what() const noexcept override;

private:
    ProjectCodecError(Kind kind, qint64 formatVersion, QString detail);

    Kind m_kind;
    qint64 m_formatVersion;
    QString m_detail;
    std::string m_what;
};
