#pragma once

#include <QWidget>

class TimelinePanelState;

// The drop highlight: an accent outline around the timeline's body while a
// drag of something it accepts hovers over it. It takes no input.
class DropHighlight : public QWidget {
    Q_OBJECT

public:
    static constexpr double lineWidth = 2;

    DropHighlight(TimelinePanelState& state, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
