/*
 * Provides the themed parts of sheets: palette and label helpers, a thin progress bar, a text
 * link, a segmented picker and painted status symbols. The link puts its fading into its label's
 * text colour, as a standard label does not ask for the button's opacity. The picker only reports
 * a click and waits for its owner to call setCurrent. A symbol is drawn on an image of its own
 * first, then placed in its frame as a whole.
 */
#include "ui/controls/SheetWidgets.h"

#include "ui/theme/Theme.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QImage>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace sheetwidgets {

// Works on a copy of the widget's palette, so its other roles stay. setColor without a group sets
// the active, inactive and disabled colours alike, so the text does not dim when the widget is
// disabled.
void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    // Inside a button a label's text takes the button's text role.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, color);
    widget->setPalette(palette);
}

QLabel* styledLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

QProgressBar* thinProgressBar(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    // A thousand steps let a short job move smoothly: the value 375 fills 37.5 percent.
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    // The radius of 3 is half the fixed height of 6, which makes the ends round.
    bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: 3px; background: %1; }"
                                      "QProgressBar::chunk { border-radius: 3px; background: %2; }")
                           .arg(QMTheme::Palette::divider().name(), QMTheme::Palette::accent().name()));
    return bar;
}

void applySheetPalette(QWidget* sheet)
{
    using namespace QMTheme;
    sheet->setAutoFillBackground(true);
    QPalette palette = sheet->palette();
    palette.setColor(QPalette::Window, Palette::panelBackground());
    palette.setColor(QPalette::WindowText, Palette::textPrimary());
    palette.setColor(QPalette::Base, Palette::panelElevated());
    palette.setColor(QPalette::AlternateBase, Palette::panelHeader());
    palette.setColor(QPalette::Text, Palette::textPrimary());
    palette.setColor(QPalette::Button, Palette::buttonBackground());
    palette.setColor(QPalette::ButtonText, Palette::textPrimary());
    palette.setColor(QPalette::Highlight, Palette::accent());
    palette.setColor(QPalette::HighlightedText, Palette::onAccent());
    palette.setColor(QPalette::PlaceholderText, Palette::textTertiary());
    palette.setColor(QPalette::ToolTipBase, Palette::panelElevated());
    palette.setColor(QPalette::ToolTipText, Palette::textPrimary());
    // The disabled colours have to come after the calls without a group, which set the disabled
    // colours too and would overwrite them.
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, Palette::textTertiary());
    palette.setColor(QPalette::Disabled, QPalette::Text, Palette::textTertiary());
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Palette::textTertiary());
    sheet->setPalette(palette);
}

// ---- LinkButton ----

LinkButton::LinkButton(const QString& text, bool destructive, QWidget* parent)
    : QMPlainButton(parent), m_color(destructive ? QMTheme::Palette::danger() : QMTheme::Palette::accent())
{
    // Made without a parent; setLabel hands it to the button. m_text has to be set before that
    // call, since setLabel already runs shownOpacityChanged, which colours it.
    m_text = styledLabel(text, QMTheme::Typography::label(), m_color);
    setLabel(m_text);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString LinkButton::text() const
{
    return m_text->text();
}

// The faded colour is worked out from m_color each time, not from the label's present colour, so
// repeated presses do not add up. An opaque link is drawn at alpha 0.6 while pressed and returns
// to 1 on release.
void LinkButton::shownOpacityChanged()
{
    // The text is a label of the standard kind: its colour carries the look.
    if (m_text)
        setTextColor(m_text, QMTheme::withAlpha(m_color, m_color.alphaF() * shownOpacity()));
    QMPlainButton::shownOpacityChanged();
}

// ---- SegmentedPicker ----

SegmentedPicker::SegmentedPicker(const QStringList& titles, QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    using namespace QMTheme;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The chosen segment on the accent, the others plain, drawn as one control.
    const QString style =
        QStringLiteral(
            "QToolButton { border: 1px solid %1; background: %2; color: %3;"
            " padding: 2px 10px; }"
            "QToolButton:checked { background: %4; border-color: %4; color: %5; }")
            .arg(Palette::divider().name(), Palette::segmentBackground().name(), Palette::textPrimary().name(),
                 Palette::accent().name(), Palette::onAccent().name());
    m_group->setExclusive(true);
    for (int i = 0; i < titles.size(); ++i) {
        auto* segment = new QToolButton(this);
        segment->setText(titles[i]);
        segment->setCheckable(true);
        segment->setFont(Typography::label());
        segment->setStyleSheet(style);
        segment->setFocusPolicy(Qt::NoFocus);
        // The button's id is its place in titles and in m_segments, so the index reported by
        // picked can be given straight to setCurrent.
        m_group->addButton(segment, i);
        m_segments.push_back(segment);
        row->addWidget(segment);
    }
    row->addStretch(1);
    // By the time this runs, Qt has already checked the clicked segment. The old choice is put
    // back before picked is emitted, so that a setCurrent made by the owner in answer is not
    // undone.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        // The owner decides; until it answers the segment shown stays as it was.
        setCurrent(m_current);
        Q_EMIT picked(index);
    });
}

// setChecked does not emit idClicked, so this never reports a pick. In an exclusive group,
// checking one segment unchecks the other; going from 0 to 2, the call on segment 0 has no effect
// and the one on segment 2 clears it.
void SegmentedPicker::setCurrent(int index)
{
    m_current = index;
    for (int i = 0; i < count(); ++i)
        m_segments[size_t(i)]->setChecked(i == index);
}

// Null for an index outside the segments, negative ones included.
QAbstractButton* SegmentedPicker::segment(int index) const
{
    return index >= 0 && index < count() ? m_segments[size_t(index)] : nullptr;
}

// ---- ExportSymbol ----

namespace {

// Two separate strokes through the centre; `arm` is half the width of the cross, so an arm of 3
// gives a cross 6 wide.
QPainterPath exportSymbolCross(QPointF centre, double arm)
{
    QPainterPath cross;
    cross.moveTo(centre + QPointF(-arm, -arm));
    cross.lineTo(centre + QPointF(arm, arm));
    cross.moveTo(centre + QPointF(arm, -arm));
    cross.lineTo(centre + QPointF(-arm, arm));
    return cross;
}

} // namespace

// The names here must match the branches in paint, which draws nothing for any other name.
bool ExportSymbol::isKnown(const QString& name)
{
    static const QStringList known{QStringLiteral("clock"),
                                   QStringLiteral("arrow.down.circle"),
                                   QStringLiteral("checkmark.circle.fill"),
                                   QStringLiteral("xmark.octagon.fill"),
                                   QStringLiteral("slash.circle"),
                                   QStringLiteral("xmark.circle.fill")};
    return known.contains(name);
}

void ExportSymbol::paint(QPainter& painter, const QString& name, const QRectF& frame, const QColor& color)
{
    const double side = std::min(frame.width(), frame.height());
    // A frame without area has no room for a symbol, and the canvas would have no pixels.
    if (side <= 0)
        return;
    // Drawn on a canvas of its own, so that the marks of the filled symbols
    // can be cut out of them.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Rounded up to whole device pixels: a side of 15 at a ratio of 1.25 is 18.75, so the canvas
    // gets 19. With the ratio set on the canvas, all drawing below stays in logical units.
    const int pixels = int(std::ceil(side * ratio));
    QImage canvas(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(side / 2, side / 2);
    const double r = side * 0.44;
    // The lower limit keeps small symbols readable: at a side of 10 the line is 1.2 instead of
    // 0.9, at 20 it is 1.8.
    const double line = std::max(1.2, side * 0.09);
    QPen pen(color, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const auto outlined = [&](const QPainterPath& inner) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Half the line lies outside the path, so the radius is reduced by that much and the ring
        // ends where a filled circle does: at a side of 20, 7.9 plus 0.9 gives 8.8.
        p.drawEllipse(c, r - line / 2, r - line / 2);
        p.drawPath(inner);
    };
    const auto filled = [&](const QPainterPath& shape, const QPainterPath& cut) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(shape);
        // Clear mode makes the stroked pixels transparent whatever the pen's colour, so the
        // background shows through the mark. Straight on the target it would erase what lies
        // below, hence the separate canvas.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(QPen(Qt::black, std::max(1.5, side * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(cut);
    };
    QPainterPath circle;
    circle.addEllipse(c, r, r);
    if (name == QLatin1String("clock")) {
        QPainterPath hands;
        hands.moveTo(c + QPointF(0, -r * 0.58));
        hands.lineTo(c);
        hands.lineTo(c + QPointF(r * 0.42, r * 0.22));
        outlined(hands);
    } else if (name == QLatin1String("arrow.down.circle")) {
        QPainterPath arrow;
        arrow.moveTo(c + QPointF(0, -r * 0.52));
        arrow.lineTo(c + QPointF(0, r * 0.48));
        arrow.moveTo(c + QPointF(-r * 0.36, r * 0.12));
        arrow.lineTo(c + QPointF(0, r * 0.48));
        arrow.lineTo(c + QPointF(r * 0.36, r * 0.12));
        outlined(arrow);
    } else if (name == QLatin1String("slash.circle")) {
        QPainterPath slash;
        // The ends lie on the diagonal at r - line from the centre; at a side of 20 that is 7.0,
        // and the round cap of 0.9 carries the slash to the middle of the ring's line at 7.9.
        const double d = (r - line) * std::sqrt(0.5);
        slash.moveTo(c + QPointF(-d, -d));
        slash.lineTo(c + QPointF(d, d));
        outlined(slash);
    } else if (name == QLatin1String("checkmark.circle.fill")) {
        QPainterPath check;
        check.moveTo(c + QPointF(-r * 0.42, r * 0.02));
        check.lineTo(c + QPointF(-r * 0.1, r * 0.34));
        check.lineTo(c + QPointF(r * 0.45, -r * 0.3));
        filled(circle, check);
    } else if (name == QLatin1String("xmark.circle.fill")) {
        filled(circle, exportSymbolCross(c, r * 0.36));
    } else if (name == QLatin1String("xmark.octagon.fill")) {
        QPolygonF octagon;
        for (int i = 0; i < 8; ++i) {
            // Starting at 22.5 degrees gives the octagon flat sides at the top, bottom, left and
            // right instead of corners.
            const double angle = (22.5 + 45.0 * i) * M_PI / 180.0;
            octagon << c + QPointF(r * std::cos(angle), r * std::sin(angle));
        }
        QPainterPath shape;
        shape.addPolygon(octagon);
        shape.closeSubpath();
        filled(shape, exportSymbolCross(c, r * 0.36));
    }
    // Drawing on the canvas is finished before the canvas is drawn itself.
    p.end();
    // The square is centred in the frame: in one of 30 by 20 the side is 20 and the symbol starts
    // 5 from the left. The painter's opacity applies to the finished image, so overlapping strokes
    // do not show when faded.
    painter.drawImage(
        QRectF(frame.x() + (frame.width() - side) / 2, frame.y() + (frame.height() - side) / 2, side, side), canvas);
}

ExportSymbol::ExportSymbol(const QString& name, double side, const QColor& color, QWidget* parent)
    : QWidget(parent), m_name(name), m_side(side), m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ExportSymbol::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    update();
}

void ExportSymbol::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize ExportSymbol::sizeHint() const
{
    // Rounded up so that a fractional side is not cut short: 13.5 asks for 14.
    const int side = int(std::ceil(m_side));
    return QSize(side, side);
}

void ExportSymbol::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Lets the symbol fade with a plain button when it is part of that button's label.
    painter.setOpacity(QMPlainButton::labelOpacity(this));
    const double side = std::min(width(), height());
    paint(painter, m_name, QRectF((width() - side) / 2, (height() - side) / 2, side, side), m_color);
}

} // namespace sheetwidgets
