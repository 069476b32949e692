#pragma once

// What the floating recording panel shows: a red dot, the time the
// recording has run and a Stop button. The view follows the controller's
// clock; Stop asks the controller to stop once the click has been handled.

#include <QWidget>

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
    ScreenRecordingController& m_controller;
    RecordingClockLabel* m_clock;
    QPushButton* m_stop;
};
