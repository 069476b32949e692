#pragma once

// The errors of recording: what the capture sessions and the screen writer
// raise, each with the sentence shown to the user. QExceptions, so that they
// reach whoever waits on a recording's future as themselves.

#include <QException>
#include <QString>

#include <string>

class CaptureError : public QException {
public:
    enum class Kind {
        noCamera,
        cannotAddInput,
        cannotAddOutput,
        sessionNotRunning,
        alreadyRecording,
        noDisplay,
        screenPermissionDenied,
        writerFailed,
    };

    explicit CaptureError(Kind kind);

    Kind kind() const { return m_kind; }
    // The sentence shown to the user.
    QString description() const;
    static QString description(Kind kind);
    const char* what() const noexcept override;

    void raise() const override { throw *this; }
    CaptureError* clone() const override { return new CaptureError(*this); }

    bool operator==(const CaptureError& other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
    std::string m_what;
};

// A recording that was cancelled while someone waited for its file: not a
// failure to show, and distinct from every CaptureError.
class CaptureCancelled : public QException {
public:
    const char* what() const noexcept override { return "The recording was cancelled."; }
    void raise() const override { throw *this; }
    CaptureCancelled* clone() const override { return new CaptureCancelled(*this); }
};

// An error of a capture device or the system, passed on with its own text.
class CapturePlatformError : public QException {
public:
    explicit CapturePlatformError(QString description);

    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }
    void raise() const override { throw *this; }
    CapturePlatformError* clone() const override { return new CapturePlatformError(*this); }

private:
    QString m_description;
    std::string m_what;
};

// The user-facing text of whatever a recording operation threw.
QString captureErrorDescription(const std::exception& error);

// A recording whose writing broke off (a full disk) after a part of it
// reached the file: the reason, and where that playable part is kept.
QString keptRecordingDescription(const QString& reason, const QString& path);
