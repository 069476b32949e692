#pragma once

// Runs one screen recording at a time for the whole program: shows the
// floating stop panel, starts the screen capture session, minimises the
// document window and counts the time; at the stop (the panel, Escape, the
// menu) it takes the panel down, lets the session finish the movie, brings
// the window back and imports the movie into the document it was started
// from, as a new layer at its playhead.
//
// A start while a start or a stop is still in flight is ignored, and a stop
// forgets only the window it was started for. A recording whose movie can no
// longer be written (the disk full, the folder gone) stops by itself at once,
// as at the Stop button, and its failure is shown then. From the moment its
// file is made until the stop or cancel has dealt with it, the movie is in
// the recording index, so that a run that ends meanwhile leaves word of it.

#include "capture/RecordingPanel.h"
#include "capture/ScreenCaptureSession.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class WorkspaceContext;
class QWidget;

class ScreenRecordingController : public QObject {
    Q_OBJECT

public:
    // What the controller does to the document window; replaced in tests.
    struct WindowOperations {
        // The window that has the focus, else the document window that had
        // it last; none when there is neither.
        std::function<QWidget*()> documentWindow;
        std::function<bool(QWidget*)> isMinimized;
        std::function<void(QWidget*)> minimize;
        // De-minimises the window.
        std::function<void(QWidget*)> restore;
        // Raises the window and gives it the focus.
        std::function<void(QWidget*)> bringToFront;
    };

    // The program's one recorder, made on first use.
    static ScreenRecordingController& shared();

    // A recorder of its own, for tests: `operations` none are the real
    // window operations.
    explicit ScreenRecordingController(std::unique_ptr<ScreenCaptureSession> session,
                                       std::optional<WindowOperations> operations = std::nullopt,
                                       QObject* parent = nullptr);
    ~ScreenRecordingController() override;

    // The record-screen sheet lists its displays and picks one here.
    ScreenCaptureSession& session() { return *m_session; }
    bool isRecording() const { return m_isRecording; }
    // Seconds since the recording began; kept after the stop until the next
    // start.
    double elapsed() const { return m_elapsed; }
    // Pictures of the screen the movie lost so far (the writer busy); kept
    // after the stop like elapsed().
    int droppedFrames() const { return m_session->droppedFrames(); }
    // The panel while it is shown.
    RecordingPanel* panel() const { return m_panel; }

    // Starts recording; the movie goes to the document of `context`. Fails
    // with the session's error (the panel is gone then and nothing else
    // changed). Does nothing while recording, starting or stopping.
    QFuture<void> start(WorkspaceContext& context);
    // Ends the recording and imports it; failures are shown through the
    // window's error message. Does nothing unless recording.
    QFuture<void> stop();
    // Ends the recording without keeping or importing it.
    void cancel();

Q_SIGNALS:
    void isRecordingChanged();
    void elapsedChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static WindowOperations systemWindowOperations();
    void setRecording(bool recording);
    void setElapsed(double seconds);
    void tearDownControls();
    void restoreEditor();
    // Lists the movie the session made in the recording index, for the
    // window it is recorded for; forgets it again once dealt with.
    void listMovie(const QString& path);
    void unlistMovie();

    std::unique_ptr<ScreenCaptureSession> m_session;
    WindowOperations m_windows;
    bool m_isRecording = false;
    bool m_isStarting = false;
    bool m_isStopping = false;
    double m_elapsed = 0;
    QElapsedTimer m_clock;
    QTimer m_timer;
    bool m_filterInstalled = false;
    QPointer<RecordingPanel> m_panel;
    QPointer<QWidget> m_minimizedWindow;
    QPointer<WorkspaceContext> m_target;
    std::optional<QString> m_listedMovie;
};
