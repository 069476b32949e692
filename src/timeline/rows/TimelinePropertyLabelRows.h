#pragma once

// The text rows under an expanded layer in the layer list: an effect's
// section header (a raised band with the effect icon and the effect's name)
// and a curve's label row (a swatch in the curve's colour, its name and its
// number of keyframes). Both only show; the section header lets the pointer
// through to the layer block under it, the label row gives the curve's name
// as its status tip.

#include "ui/keyframes/GraphCurve.h"

#include <QWidget>

class TimelinePropertySectionHeader : public QWidget {
    Q_OBJECT

public:
    static constexpr double iconInset = 28;

    explicit TimelinePropertySectionHeader(QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    void setTitle(const QString& title);

    // Paints a band of `band` (in the painter's coordinates): used here and
    // by the track area's copy of the header.
    static void paintBand(QPainter& painter, const QRectF& band, const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};

class TimelinePropertyLabelRow : public QWidget {
    Q_OBJECT

public:
    static constexpr double inset = 36;
    static constexpr double indentedInset = 48;

    explicit TimelinePropertyLabelRow(QWidget* parent = nullptr);

    void setCurve(const GraphCurve& curve, bool indented);
    const QString& name() const { return m_name; }
    int keyframeCount() const { return m_count; }
    bool isIndented() const { return m_indented; }
    // Where the swatch starts, from the row's left edge.
    double swatchLeft() const { return m_indented ? indentedInset : inset; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QColor m_color;
    int m_count = 0;
    bool m_indented = false;
};
