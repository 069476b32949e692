/*
 * Gives each capture error its translated sentence and turns any exception from a recording
 * operation into text for the user. A CaptureError stores a kind and translates it on request,
 * while a CapturePlatformError carries text it was given. Both also keep a std::string copy made
 * at construction, because what() hands out a bare pointer.
 */
#include "capture/CaptureError.h"

#include <QCoreApplication>

CaptureError::CaptureError(Kind kind) : m_kind(kind), m_what(description(kind).toStdString())
{
}

// Translates anew at each call, while what() keeps the wording from construction.
QString CaptureError::description() const
{
    return description(m_kind);
}

QString CaptureError::description(Kind kind)
{
    switch (kind) {
    case Kind::noCamera:
        return QCoreApplication::translate("CaptureError", "No camera is available.");
    case Kind::cannotAddInput:
        return QCoreApplication::translate("CaptureError", "Could not connect to the selected capture device.");
    case Kind::cannotAddOutput:
        return QCoreApplication::translate("CaptureError", "Could not start the movie recorder.");
    case Kind::sessionNotRunning:
        return QCoreApplication::translate("CaptureError", "The camera preview is not running.");
    case Kind::alreadyRecording:
        return QCoreApplication::translate("CaptureError", "A recording is already in progress.");
    case Kind::noDisplay:
        return QCoreApplication::translate("CaptureError", "No display is available to capture.");
    case Kind::screenPermissionDenied:
        // On Linux the permission is the desktop's screen-sharing consent
        // (the portal on Wayland), not a settings page of another system.
        return QCoreApplication::translate("CaptureError",
                                           "Screen Recording permission is denied. Allow screen sharing for "
                                           "Quillmoor when your desktop asks, or in its privacy settings.");
    case Kind::writerFailed:
        return QCoreApplication::translate("CaptureError", "Could not write the recording file.");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

const char* CaptureError::what() const noexcept
{
    return m_what.c_str();
}

// Relies on m_description being declared before m_what: the second is built from the first, as the
// parameter has been moved from by then.
CapturePlatformError::CapturePlatformError(QString description)
    : m_description(std::move(description)), m_what(m_description.toStdString())
{
}

QString captureErrorDescription(const std::exception& error)
{
    if (const auto* capture = dynamic_cast<const CaptureError*>(&error))
        return capture->description();
    if (const auto* platform = dynamic_cast<const CapturePlatformError*>(&error))
        return platform->description();
    // CaptureCancelled also ends here, with its fixed what() text.
    return QString::fromLocal8Bit(error.what());
}

QString keptRecordingDescription(const QString& reason, const QString& path)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the reason stays as
    // it is.
    return QCoreApplication::translate("CaptureError",
                                       "Could not write the recording file: %1. The part recorded until then plays "
                                       "and is kept in %2.")
        .arg(reason, path);
}
