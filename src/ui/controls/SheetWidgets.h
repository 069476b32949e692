#pragma once

// Small controls the sheets (export, recording, assistant settings) and the
// windows beside them are built from: styled text, the dark sheet
// palette, link buttons, a segmented picker and the status symbols of export
// jobs. Colours and fonts come from QMTheme.

#include "ui/controls/SharedControls.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QProgressBar;

namespace sheetwidgets {

// A label in one font and colour.
QLabel* styledLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
void setTextColor(QWidget* widget, const QColor& color);

// A thin progress bar, the small size of the platform's indicator, that
// counts in thousandths.
QProgressBar* thinProgressBar(QWidget* parent = nullptr);

// Dark dialog colours for a sheet and the standard controls in it.
void applySheetPalette(QWidget* sheet);

// A button that looks like a link: its text in the accent colour, or in the
// danger colour for a destructive action.
class LinkButton : public QMPlainButton {
    Q_OBJECT

public:
    LinkButton(const QString& text, bool destructive = false, QWidget* parent = nullptr);
    QString text() const;

protected:
    void shownOpacityChanged() override;

private:
    QLabel* m_text = nullptr;
    QColor m_color;
};

// A row of segments of which one is chosen. The picker keeps no choice of
// its own apart from what it shows: the owner passes the current segment
// with `setCurrent` and hears of a click through `picked`.
class SegmentedPicker : public QWidget {
    Q_OBJECT

public:
    SegmentedPicker(const QStringList& titles, QWidget* parent = nullptr);

    int current() const { return m_current; }
    void setCurrent(int index);
    QAbstractButton* segment(int index) const;
    int count() const { return int(m_segments.size()); }

Q_SIGNALS:
    void picked(int index);

private:
    std::vector<QAbstractButton*> m_segments;
    QButtonGroup* m_group;
    int m_current = -1;
};

// The symbols of export states, drawn in one colour like glyphs of a font:
// "clock", "arrow.down.circle", "checkmark.circle.fill",
// "xmark.octagon.fill", "slash.circle" and "xmark.circle.fill".
class ExportSymbol : public QWidget {
    Q_OBJECT

public:
    ExportSymbol(const QString& name, double side, const QColor& color, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    void setName(const QString& name);
    const QColor& color() const { return m_color; }
    void setColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Draws the symbol into the square `frame`.
    static void paint(QPainter& painter, const QString& name, const QRectF& frame, const QColor& color);
    static bool isKnown(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    double m_side;
    QColor m_color;
};

} // namespace sheetwidgets
