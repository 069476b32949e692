#pragma once

// A small indeterminate spinner: a ring of eight dots, one lit, going round
// while the spinner is shown. It takes no mouse and no focus.

#include <QTimer>
#include <QWidget>

class ActivitySpinner : public QWidget {
public:
    explicit ActivitySpinner(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int dots = 8;
    QTimer m_timer;
    int m_step = 0;
};
