#pragma once

// Draws a widget and everything in it at a lower opacity without a
// graphics effect: a pane over the widget, transparent to the mouse, that
// covers it with the colour of the surface behind it at 1 − opacity. Over
// an opaque surface of one colour (a panel's background) that is exactly
// the widget drawn at the opacity, and it nests with the painter-opacity
// looks of the buttons inside, where graphics effects within graphics
// effects break each other's drawing. At opacity 1 the pane is hidden and
// costs nothing.

#include <QWidget>

// The colour of the surface `widget` is drawn on: that of the nearest
// widget, itself or behind it, that paints its own background.
QColor backdropColour(const QWidget* widget);

class FadeOverlay : public QWidget {
    Q_OBJECT

public:
    // Lies over `faded` and follows its size; `faded` owns it. It is raised
    // over the children `faded` has whenever its opacity changes.
    explicit FadeOverlay(QWidget* faded);

    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void cover();

    double m_opacity = 1;
};
