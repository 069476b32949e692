#pragma once

// The on/off switch: a check box drawn as a small pill with a sliding knob,
// accent-filled when on. It has no text of its own; the row beside it names
// what it turns on. Only a user's click reports `clicked`; `setChecked` from
// the owner re-shows the value without reporting.

#include <QCheckBox>

class SwitchControl : public QCheckBox {
    Q_OBJECT

public:
    // The mini size of the inspector rows.
    static constexpr int trackWidth = 26;
    static constexpr int trackHeight = 15;

    explicit SwitchControl(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};
