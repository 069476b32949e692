#pragma once

// A media file could not be opened, probed or decoded. Carries the kind of
// failure, the file's path and, where the decoder gave one, its own reason.

#include <QString>

#include <exception>
#include <string>

class MediaError : public std::exception {
public:
    enum class Kind {
        // Not an absolute path to an existing regular file: URLs, relative
        // paths, folders, FIFOs, devices and names that do not exist.
        refusedPath,
        // The file exists but holds no media of a kind this program reads.
        unsupportedFormat,
        // The file could not be read or its media could not be decoded.
        unreadable,
        // The file has no stream of the kind asked for.
        noSuchTrack,
        // Reading stopped part-way: the file is damaged or shorter than it says.
        damaged,
        // A timeline edit was refused: an empty or invalid range, a range
        // overlapping media already placed, or a track that does not exist.
        refusedEdit,
        // A media file the program makes itself could not be written.
        unwritable,
        // The system refused this program permission to read the file.
        permissionRefused,
    };

    MediaError(Kind kind, QString path, QString reason = {});

    Kind kind() const { return m_kind; }
    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }

    // The reason given with `damaged` when a stream's times cannot be
    // represented (crafted or broken timestamps).
    static QString timesOutOfRangeReason() { return QStringLiteral("its timestamps are out of range"); }

    // A sentence for the user, naming the file.
    QString description() const;
    const char* what() const noexcept override;

    bool operator==(const MediaError& other) const
    {
        return m_kind == other.m_kind && m_path == other.m_path && m_reason == other.m_reason;
    }

private:
    Kind m_kind;
    QString m_path;
    QString m_reason;
    std::string m_what;
};
