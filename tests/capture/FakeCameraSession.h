/*
 * Replaces the device work of CameraCaptureSession with answers read from a Script. The test and
 * the session share the script: the test sets outcomes in it, the session counts its calls there
 * and keeps the promise of a pending finish. The base class's own setters publish each change, so
 * whoever watches the session is notified as by a real one. Nothing runs in the background; a
 * finish stays pending until the test ends it or the session is stopped.
 */
#pragma once

// Test support: a camera session whose devices, preparation, recording and
// finish the test decides, publishing through the session's own signals.

#include "capture/CameraCaptureSession.h"
#include "capture/CaptureError.h"

#include <QPromise>

#include <memory>
#include <optional>

class FakeCameraSession final : public CameraCaptureSession {
public:
    // The defaults describe a session that works: two cameras, one microphone, no refusal and no
    // error. Because it is shared, the counters can be read even after the session is destroyed.
    struct Script {
        std::vector<capture::CaptureDevice> cameras{
            {QStringLiteral("cam0"), QStringLiteral("Front Camera"), QStringLiteral("v4l2")},
            {QStringLiteral("cam1"), QStringLiteral("<b>Desk</b> Camera"), QStringLiteral("v4l2")}};
        std::vector<capture::CaptureDevice> microphones{
            {QStringLiteral("mic0"), QStringLiteral("Headset"), QStringLiteral("pulse")}};
        // What preparation publishes: the capture runs unless refused or
        // failing.
        std::optional<QString> permission;
        std::optional<QString> error;
        std::optional<CaptureError::Kind> beginFailure;
        // The movie a recording says it made; none says nothing.
        std::optional<QString> movie;
        int prepares = 0;
        int applies = 0;
        int begins = 0;
        int stops = 0;
        // Set only while a finish is pending; null means there is nothing to end or cancel.
        std::shared_ptr<QPromise<QString>> finish;
    };

    // The base class is initialised first, so Devices takes its copy of the pointer before the
    // parameter is moved into the member.
    explicit FakeCameraSession(std::shared_ptr<Script> script)
        : CameraCaptureSession(std::make_unique<Devices>(script)), m_script(std::move(script))
    {
    }

    // Publishes everything before returning an already finished future. The running state comes
    // last, when notice, devices and error are in place for whoever reacts to it.
    QFuture<void> prepare() override
    {
        ++m_script->prepares;
        setPermissionDeniedMessage(m_script->permission);
        refreshDevices();
        if (m_script->error)
            setLastError(m_script->error);
        setSessionRunning(!m_script->permission && !m_script->error);
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> applyDeviceSelection() override
    {
        ++m_script->applies;
        return QtFuture::makeReadyFuture();
    }
    void beginRecording() override
    {
        // Counted before the failure is thrown, so a refused attempt counts as well.
        ++m_script->begins;
        if (m_script->beginFailure)
            throw CaptureError(*m_script->beginFailure);
        // The movie is announced before the recording state changes, so a listener knows the file
        // by the time it sees a recording.
        if (m_script->movie)
            Q_EMIT movieMade(*m_script->movie);
        setRecording(true);
    }
    // The promise has to be started for its future to count as running. The recording state is
    // left on until the finish ends.
    QFuture<QString> finishRecording() override
    {
        m_script->finish = std::make_shared<QPromise<QString>>();
        m_script->finish->start();
        return m_script->finish->future();
    }
    void stop() override
    {
        ++m_script->stops;
        cancelFinish();
        setRecording(false);
        setSessionRunning(false);
    }

    // Ends the waiting finish with the movie `path`, or with `error`.
    void finishWith(const QString& path)
    {
        // The state changes before the promise finishes, so code continuing from the future finds
        // the recording over. A finish must be pending, as the promise is used unchecked.
        setRecording(false);
        m_script->finish->addResult(path);
        m_script->finish->finish();
        m_script->finish.reset();
    }
    // A template, because make_exception_ptr stores the static type of its argument; the waiting
    // side can then catch CaptureError or CaptureCancelled as such.
    template <class E>
    void failFinish(const E& error)
    {
        setRecording(false);
        m_script->finish->setException(std::make_exception_ptr(error));
        m_script->finish->finish();
        m_script->finish.reset();
    }
    void showFrame(const QImage& frame) { publishPreviewFrame(frame); }
    // The capture runs whatever preparation published.
    void setRunning() { setSessionRunning(true); }

private:
    void cancelFinish()
    {
        if (m_script->finish)
            failFinish(CaptureCancelled());
    }

    // Serves the base class's device lists from the script as it stands at each call. Access is
    // always granted here, as refusals are published by prepare, and opening a device throws
    // because this session never needs one.
    class Devices final : public capture::CameraProvider {
    public:
        explicit Devices(std::shared_ptr<Script> script) : m_script(std::move(script)) {}
        std::vector<capture::CaptureDevice> cameras() override { return m_script->cameras; }
        std::vector<capture::CaptureDevice> microphones() override { return m_script->microphones; }
        bool cameraAccess() override { return true; }
        bool microphoneAccess() override { return true; }
        std::unique_ptr<capture::DeviceReader> openCamera(const capture::CaptureDevice&) override
        {
            throw capture::CaptureOpenError{QStringLiteral("No device here."), 0};
        }
        std::unique_ptr<capture::DeviceReader> openMicrophone(const capture::CaptureDevice&) override
        {
            throw capture::CaptureOpenError{QStringLiteral("No device here."), 0};
        }

    private:
        std::shared_ptr<Script> m_script;
    };

    std::shared_ptr<Script> m_script;
};
