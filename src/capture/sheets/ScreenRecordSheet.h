#pragma once

// The "Record Screen" sheet of a document window: the display to record, a
// word on what recording does, and Record. Record closes the sheet and, a
// quarter of a second later (the sheet is gone from the picture by then),
// has the program's one screen recorder start; a failing start reaches the
// window's alert. The display picked here stays picked in the recorder's
// session for the next opening, in every window.

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class ScreenRecordingController;
class WorkspaceContext;

class ScreenRecordSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 440;
    static constexpr int sheetHeight = 280;
    static constexpr int startDelayMilliseconds = 250;

    // Runs the action once the recorder's start delay has passed; tests
    // hand in their own.
    using Delay = std::function<void(std::function<void()> action)>;

    // `recorder` none: the program's one recorder.
    ScreenRecordSheet(WorkspaceContext& context, QWidget* parent = nullptr,
                      ScreenRecordingController* recorder = nullptr, Delay delay = {});

    bool isBusy() const { return m_isBusy; }
    // The text of a display's item.
    static QString itemText(const QString& name, int width, int height);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void fillDisplays();
    void beginRecording();

    WorkspaceContext& m_context;
    ScreenRecordingController& m_recorder;
    Delay m_delay;
    bool m_isBusy = false;
    bool m_prepared = false;
    QComboBox* m_displayMenu = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_record = nullptr;
};
