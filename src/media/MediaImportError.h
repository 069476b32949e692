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
    };

    // `fileName` is the last component of the file's path, extension included.
    MediaImportError(Kind kind, QString fileName);

    Kind kind() const { return m_kind; }
    const QString& fileName() const { return m_fileName; }

    // The sentence shown to the user.
    QString description() const;
    const char* what() const noexcept override;

    void raise() const override { throw *this; }
    MediaImportError* clone() const override { return new MediaImportError(*this); }

    bool operator==(const MediaImportError& other) const
    {
        return m_kind == other.m_kind && m_fileName == other.m_fileName;
    }

private:
    Kind m_kind;
    QString m_fileName;
    std::string m_what;
};
