#pragma once

// Why a file could not be imported as a media asset, naming the file. A
// QException, so that it reaches whoever waits on the import's future as
// itself.

#include <QException>
#include <QString>

#include <string>

class MediaImportError : public QException {
public:
    enum class Kind {
        // Neither its content type nor its extension makes it video, audio or an image.
        unsupportedType,
        // It could not be opened or its facts could not be read.
        unreadable,
        // It opened as a media container but holds neither video nor audio.
        noUsableTracks,
        // The system refused this program permission to read it.
        permissionRefused,
    };

    // `fileName` is the last component of the file's path, extension
    // included; `path` the whole path, which the permission message names
    // so that the user can find the file to change.
    MediaImportError(Kind kind, QString fileName, QString path = {});

    Kind kind() const { return m_kind; }
    const QString& fileName() const { return m_fileName; }
    const QString& path() const { return m_path; }

    // The sentence shown to the user.
    QString description() const;
    const char* what() const noexcept override;

    void raise() const override { throw *this; }
    MediaImportError* clone() const override { return new MediaImportError(*this); }

    bool operator==(const MediaImportError& other) const
    {
        return m_kind == other.m_kind && m_fileName == other.m_fileName && m_path == other.m_path;
    }

private:
    Kind m_kind;
    QString m_fileName;
    QString m_path;
    std::string m_what;
};
