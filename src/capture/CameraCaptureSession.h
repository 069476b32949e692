#pragma once

// Records the camera, with or without a microphone, into a QuickTime movie
// in the recordings folder (H.264 at the camera's size up to 1920 × 1080,
// AAC stereo), each picture and sound at its time on the devices' clock.
// The movie is written in fragments of about a second, so that a recording
// that breaks off keeps what came before its last second. While it runs it publishes the camera's newest picture for
// the preview; the record-camera sheet drives it: prepare() when shown,
// applyDeviceSelection() when the choice changes, beginRecording() and
// finishRecording() for its buttons, stop() when it closes.
//
// Everything here runs on the GUI thread. The devices are opened, and the
// movie finished, off it; the pictures and sound are written on the
// devices' own threads without ever waiting.

#include "platform/capture/CameraProvider.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPromise>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CameraCaptureSession : public QObject {
    Q_OBJECT

public:
    // `provider` none: the cameras and microphones of this computer.
    explicit CameraCaptureSession(std::unique_ptr<capture::CameraProvider> provider = {}, QObject* parent = nullptr);
    ~CameraCaptureSession() override;

    const std::vector<capture::CaptureDevice>& videoDevices() const { return m_videoDevices; }
    const std::vector<capture::CaptureDevice>& audioDevices() const { return m_audioDevices; }
    const std::optional<QString>& selectedVideoID() const { return m_selectedVideoID; }
    void setSelectedVideoID(const std::optional<QString>& id);
    // None: record without sound.
    const std::optional<QString>& selectedAudioID() const { return m_selectedAudioID; }
    void setSelectedAudioID(const std::optional<QString>& id);
    bool isSessionRunning() const { return m_isSessionRunning; }
    bool isRecording() const { return m_isRecording; }
    const std::optional<QString>& permissionDeniedMessage() const { return m_permissionDeniedMessage; }
    const std::optional<QString>& lastError() const { return m_lastError; }
    // The camera's newest picture while the session runs.
    QImage previewFrame() const;
    // Pictures of the camera the recording in progress, or the last one,
    // lost because the writer was busy. From any thread.
    int droppedFrames() const;

    // Checks access, lists the devices, opens the chosen ones and starts the
    // preview; the outcome is published, never thrown.
    virtual QFuture<void> prepare();
    // Opens the devices now chosen (nothing while recording); a failure
    // goes to lastError.
    virtual QFuture<void> applyDeviceSelection();
    // Starts a new movie. Throws CaptureError (alreadyRecording,
    // sessionNotRunning) or the writer's error.
    virtual void beginRecording();
    // Stops recording; the movie's path. Fails with CaptureError
    // (sessionNotRunning, writerFailed), the writer's error, or
    // CaptureCancelled when stop() overtakes it. A second call while one
    // waits gets the same outcome.
    virtual QFuture<QString> finishRecording();
    // Stops recording (the movie is kept) and the devices; a waiting finish
    // is cancelled.
    virtual void stop();

    // What a denied camera or microphone is told with.
    static QString cameraDeniedMessage();
    static QString microphoneDeniedMessage();

Q_SIGNALS:
    void videoDevicesChanged();
    void audioDevicesChanged();
    void selectedVideoIDChanged();
    void selectedAudioIDChanged();
    void isSessionRunningChanged();
    void isRecordingChanged();
    void permissionDeniedMessageChanged();
    void lastErrorChanged();
    void previewFrameChanged();
    // The movie can no longer be written (the disk full, any write error):
    // the recording ends now. A finishRecording() called from here gets its
    // outcome (the failure, and where the part that plays is kept); when
    // none is, the session finishes the movie itself all the same.
    void recordingBrokeOff();
    // The recording's movie file is made, at `path`; sent by
    // beginRecording() before it returns.
    void movieMade(const QString& path);

protected:
    // What the operations above publish; stand-in sessions in tests publish
    // through them too.
    void refreshDevices();
    void setSessionRunning(bool running);
    void setRecording(bool recording);
    void setLastError(const std::optional<QString>& text);
    void setPermissionDeniedMessage(const std::optional<QString>& text);
    void publishPreviewFrame(const QImage& frame);

private:
    struct Inputs;
    struct Recorder;

    QFuture<void> reconfigureSession(bool includeAudio);
    void stopInputs();
    void startInputs(std::shared_ptr<Inputs> inputs);
    void onSample(capture::CaptureSample&& sample);
    void inputEnded(const QString& why);
    void writingFailed(const std::weak_ptr<Recorder>& failed);
    QFuture<QString> finalize(std::shared_ptr<Recorder> recorder);

    std::shared_ptr<capture::CameraProvider> m_provider;
    std::vector<capture::CaptureDevice> m_videoDevices;
    std::vector<capture::CaptureDevice> m_audioDevices;
    std::optional<QString> m_selectedVideoID;
    std::optional<QString> m_selectedAudioID;
    bool m_isSessionRunning = false;
    bool m_isRecording = false;
    std::optional<QString> m_permissionDeniedMessage;
    std::optional<QString> m_lastError;
    bool m_microphoneGranted = false;
    int m_configuration = 0; // the newest reconfiguration; older ones are dropped

    std::shared_ptr<Inputs> m_inputs;
    // Shared with the devices' threads.
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<QPromise<QString>> m_recordingContinuation;
    QFuture<QString> m_pendingFinish;
};
