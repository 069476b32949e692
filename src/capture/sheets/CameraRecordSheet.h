#pragma once

// The "Record Camera" sheet of a document window: the camera and the
// microphone to record, the live picture, and Record, then "Stop & Add",
// which brings the movie into the project as media and as a layer at the
// playhead. The sheet owns one capture session for as long as it is shown;
// closing it, by any road, stops that session, and a recording stopped that
// way stays in the recordings folder without being imported. A recording
// whose movie can no longer be written ends by itself as at "Stop & Add",
// and its failure is shown at once.

#include "capture/CameraCaptureSession.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <optional>

class CameraPreviewView;
class QComboBox;
class QLabel;
class QPushButton;
class RecordingClockLabel;
class WorkspaceContext;

class CameraRecordSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 560;
    static constexpr int sheetHeight = 480;

    // `session` none: a session of this computer's cameras and microphones.
    CameraRecordSheet(WorkspaceContext& context, QWidget* parent = nullptr,
                      std::unique_ptr<CameraCaptureSession> session = {});
    ~CameraRecordSheet() override;

    CameraCaptureSession& session() const { return *m_session; }
    bool isBusy() const { return m_isBusy; }
    double elapsed() const { return m_elapsed; }

    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeContent();
    QWidget* makeFooter();
    void refresh();
    void fillDeviceMenus();
    void selectionChanged();
    void beginRecording();
    void finishRecording();
    void startClock();
    void stopClock();
    void setBusy(bool busy);
    // Takes the recording's movie off the recording index.
    void unlistMovie();
    void tearDown();

    WorkspaceContext& m_context;
    std::unique_ptr<CameraCaptureSession> m_session;
    bool m_isBusy = false;
    bool m_prepared = false;
    bool m_tornDown = false;
    // The recording's movie, while it is in the recording index.
    std::optional<QString> m_listedMovie;
    double m_elapsed = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
    // The selections the device menus last saw, to tell a change.
    std::optional<QString> m_seenVideoID;
    std::optional<QString> m_seenAudioID;

    QWidget* m_clockRow = nullptr;
    RecordingClockLabel* m_clockText = nullptr;
    QComboBox* m_cameraMenu = nullptr;
    QComboBox* m_microphoneMenu = nullptr;
    CameraPreviewView* m_preview = nullptr;
    QLabel* m_card = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_record = nullptr;
};
