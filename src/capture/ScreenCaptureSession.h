#pragma once

// The one way the program captures the screen: lists the displays, keeps
// the one the user picked, takes snapshots of it as PNG files and records
// it, with the computer's sound, into a movie in the recordings folder.
// The movie is written by the session's ScreenStreamOutputHandler.
//
// Everything here runs on the GUI thread; what waits (opening the devices,
// stopping them, finishing the movie) does so off it, and the futures
// continue on the GUI thread. Call prepare() first; then takeSnapshot() any
// number of times, or beginRecording() followed by one finishRecording() or
// cancel().

#include "capture/ScreenStreamOutputHandler.h"
#include "platform/capture/ScreenSource.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class ScreenCaptureSession : public QObject {
    Q_OBJECT

public:
    // One entry of the display picker.
    struct DisplayItem {
        quint32 id = 0;
        QString name; // the picker's label
        int width = 0;
        int height = 0;
        bool operator==(const DisplayItem&) const = default;
    };

    // `source` none: the desktop this program runs on.
    explicit ScreenCaptureSession(std::unique_ptr<capture::ScreenSource> source = {}, QObject* parent = nullptr);
    ~ScreenCaptureSession() override;

    const std::vector<DisplayItem>& displays() const { return m_displays; }
    const std::optional<quint32>& selectedDisplayID() const { return m_selectedDisplayID; }
    void setSelectedDisplayID(const std::optional<quint32>& id);
    bool isRecording() const { return m_isRecording; }
    const std::optional<QString>& permissionDeniedMessage() const { return m_permissionDeniedMessage; }
    const std::optional<QString>& lastError() const { return m_lastError; }
    // Whether a stop is still finishing the movie; a new recording waits
    // for it to end.
    bool isStopping() const { return m_isStopping; }

    // Lists the displays again, keeping the selection while its display is
    // there. Never fails: problems go to the two messages.
    void prepare();
    // One picture of the selected display at its size in points, as a PNG
    // file in the recordings folder; its path. Fails with CaptureError
    // (noDisplay, writerFailed) or the platform's error.
    QFuture<QString> takeSnapshot();
    // Starts recording the selected display without the given windows.
    // Fails with CaptureError (alreadyRecording, noDisplay, writerFailed)
    // or the platform's error.
    QFuture<void> beginRecording(const std::vector<quint32>& excludingWindowNumbers = {});
    // Stops and finishes the movie; its path. Fails with CaptureError
    // (sessionNotRunning, writerFailed), the writer's error, or
    // CaptureCancelled when a cancel overtakes it. A second call while one
    // waits gets the same outcome.
    QFuture<QString> finishRecording();
    // Stops and throws the movie away; returns at once.
    void cancel();

    // The size a display of width × height points is recorded at: at most
    // 1920 wide, the height scaled alike, sides even and at least 2.
    static QSize outputSize(int width, int height);
    // The picker's label of a display.
    static QString displayLabel(const capture::ScreenDisplay& display);

    ScreenStreamOutputHandler& outputHandler() { return m_outputHandler; }
    // Pictures of the screen the recording in progress, or the last one,
    // lost on the way into the movie. From any thread.
    int droppedFrames() const { return m_outputHandler.droppedPictures(); }

Q_SIGNALS:
    void displaysChanged();
    void selectedDisplayIDChanged();
    void isRecordingChanged();
    void isStoppingChanged();
    void permissionDeniedMessageChanged();
    void lastErrorChanged();
    // The movie can no longer be written (the disk full, the folder gone):
    // the recording ends now. A finishRecording() called from here gets its
    // outcome (the failure, and where the part that plays is kept); when
    // none is, the session finishes the movie itself all the same.
    void recordingBrokeOff();
    // The recording's movie file is made, at `path`.
    void movieMade(const QString& path);

private:
    std::optional<capture::ScreenDisplay> selectedDisplay() const;
    void setRecording(bool recording);
    void setStopping(bool stopping);
    void setLastError(const std::optional<QString>& text);
    void setPermissionDeniedMessage(const std::optional<QString>& text);
    void streamStopped(const QString& why);
    void writingFailed();
    void stopCaptureAndFinalize(bool cancel);

    std::shared_ptr<capture::ScreenSource> m_source;
    std::vector<DisplayItem> m_displays;
    std::vector<capture::ScreenDisplay> m_shareableDisplays;
    std::optional<quint32> m_selectedDisplayID;
    bool m_isRecording = false;
    bool m_isStarting = false;
    bool m_isStopping = false;
    bool m_cancelPending = false;
    std::optional<QString> m_permissionDeniedMessage;
    std::optional<QString> m_lastError;
    std::shared_ptr<capture::ScreenStream> m_stream;
    std::shared_ptr<QPromise<QString>> m_recordingContinuation;
    QFuture<QString> m_pendingFinish;
    ScreenStreamOutputHandler m_outputHandler;
};
