#pragma once

// The painted parts of the colour wheel panel: the wheel and the amount
// sliders. They hold no colour of their own; the panel hands them the
// working values and takes their reports.

#include "model/animation/QMColor.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;

// The hue and saturation wheel: hue around (0 towards 3 o'clock, growing
// counter-clockwise), saturation outwards, darkened by the brightness. A
// press inside the circle picks a colour and keeps tracking outside it.
class ColorWheelArea : public QWidget {
    Q_OBJECT

public:
    ColorWheelArea(int size, std::function<void(double hue, double saturation)> onPick, QWidget* parent = nullptr);

    void setValues(double hue, double saturation, double brightness, const QMColor& thumbColor);
    // The thumb's centre in the wheel's own coordinates.
    QPointF thumbCentre() const;
    // Hue and saturation for a point of the wheel's square.
    std::pair<double, double> pick(const QPointF& position) const;

    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_size;
    std::function<void(double, double)> m_onPick;
    double m_hue = 0;
    double m_saturation = 0;
    double m_brightness = 1;
    QMColor m_thumbColor;
    bool m_tracking = false;
};

// A labelled slider over 0…1: the letter, a 14-pixel track painted with a
// gradient over the checkerboard, and the value × 100.
class ColorAmountSlider : public QWidget {
    Q_OBJECT

public:
    static constexpr int trackHeight = 14;
    static constexpr int thumbSize = 12;

    ColorAmountSlider(const QString& label, std::function<void(double)> onChange, QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return m_value; }
    void setGradient(const QColor& from, const QColor& to);
    QString valueText() const;
    QWidget* track() const { return m_track; }
    // The value for a point of the track, x in track coordinates.
    double valueAt(double x) const;

private:
    friend class ColorAmountTrack;
    double m_value = 0;
    QColor m_from;
    QColor m_to;
    std::function<void(double)> m_onChange;
    QWidget* m_track = nullptr;
    QLabel* m_valueLabel = nullptr;
};
