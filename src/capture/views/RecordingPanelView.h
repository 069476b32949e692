#pragma once

// What the floating recording panel shows: a red dot, the time the
// recording has run (with the pictures dropped so far, when there are any)
// and a Stop button. The view follows the controller's
// clock; Stop asks the controller to stop once the click has been handled.

#include <QWidget>

class QLabel;
class QPushButton;
class RecordingClockLabel;
class ScreenRecordingController;

class RecordingPanelView : public QWidget {
    Q_OBJECT

public:
    RecordingPanelView(ScreenRecordingController& controller, QWidget* parent = nullptr);

    QPushButton* stopButton() const { return m_stop; }
    RecordingClockLabel* clock() const { return m_clock; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showTimes();

    ScreenRecordingController& m_controller;
    RecordingClockLabel* m_clock;
    QLabel* m_dropped;
    QPushButton* m_stop;
};
