#pragma once

// A horizontal slider over a range of real numbers, in the small control
// size. A press begins the edit and jumps to the pointer, every move changes
// the value, and the release, or the loss of the mouse, ends the edit; each
// edit is one `editingBegan` … `editingEnded` bracket around its
// `valueEdited` reports. The owner passes its value back with `setValue`.

#include "ui/theme/Theme.h"

#include <QWidget>

class ValueSlider : public QWidget {
    Q_OBJECT

public:
    static constexpr int thumbSize = 12;

    ValueSlider(double lower, double upper, QWidget* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    double lower() const { return m_lower; }
    double upper() const { return m_upper; }
    bool isEditing() const { return m_editing; }
    // The value under a point of the slider, x in its own coordinates.
    double valueAt(double x) const;

    QSize sizeHint() const override
    {
        return QSize(QMTheme::Metrics::Inspector::sliderWidth, QMTheme::Metrics::Inspector::sliderHeight);
    }
    QSize minimumSizeHint() const override
    {
        return QSize(QMTheme::Metrics::Inspector::sliderMinWidth, QMTheme::Metrics::Inspector::sliderHeight);
    }

Q_SIGNALS:
    void editingBegan();
    void valueEdited(double value);
    void editingEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void endEditing();

    double m_lower;
    double m_upper;
    double m_value;
    bool m_editing = false;
};
