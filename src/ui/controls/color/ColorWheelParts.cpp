/*
 * Paints the wheel and the sliders and turns mouse positions into values, keeping the two
 * directions exact inverses so that a thumb lands where the pointer picked. A press or drag only
 * calls the owner's callback; the stored values, and with them the thumb, move when the owner
 * calls setValues or setValue in return. Those setters store and repaint without calling back, so
 * the owner can call them from inside its own handler without a loop.
 */
#include "ui/controls/color/ColorWheelParts.h"

#include "ui/controls/StatusTip.h"
#include "ui/controls/color/ColorMath.h"
#include "ui/theme/Theme.h"

#include <QConicalGradient>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Each component is clamped first, because QColor takes an alpha only within 0…1 and could keep a
// wider red, green or blue as extended RGB; a red of 1.2 is painted as 1.
QColor displayColor(const QMColor& color)
{
    QColor c;
    c.setRgbF(float(std::clamp(color.red, 0.0, 1.0)), float(std::clamp(color.green, 0.0, 1.0)),
              float(std::clamp(color.blue, 0.0, 1.0)), float(std::clamp(color.alpha, 0.0, 1.0)));
    return c;
}

// The shade keeps its full strength out to the thumb's edge and fades to nothing over `blur`: with
// radius 7 and blur 1.5 the first stop is 7 / 8.5 ≈ 0.82. The painter is left with no pen and the
// shadow as its brush, so callers set both again before drawing the thumb.
void paintThumbShadow(QPainter& painter, const QPointF& centre, double radius, double blur)
{
    QRadialGradient shadow(centre, radius + blur);
    shadow.setColorAt(radius / (radius + blur), QColor(0, 0, 0, 153));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(centre, radius + blur, radius + blur);
}

} // namespace

ColorWheelArea::ColorWheelArea(int size, std::function<void(double, double)> onPick, QWidget* parent)
    : QWidget(parent), m_size(size), m_onPick(std::move(onPick))
{
    setFixedSize(size, size);
    applyStatusTip(this, tr("Drag around the wheel for hue, in and out for saturation"));
}

void ColorWheelArea::setValues(double hue, double saturation, double brightness, const QMColor& thumbColor)
{
    m_hue = hue;
    m_saturation = saturation;
    m_brightness = brightness;
    m_thumbColor = thumbColor;
    update();
}

// Widget y grows downwards, so the sine is subtracted to make hue run counter-clockwise. At size
// 200, hue 0.25 and saturation 0.5 give (100, 50), halfway up from the centre.
QPointF ColorWheelArea::thumbCentre() const
{
    const double r = m_size / 2.0;
    const double angle = 2 * std::numbers::pi * m_hue;
    return QPointF(r + std::cos(angle) * m_saturation * r, r - std::sin(angle) * m_saturation * r);
}

// Inverse of thumbCentre: at size 200, (100, 50) gives dx 0 and dy 50, so hue 0.25 and saturation
// 0.5. The exact centre gives hue 0 and saturation 0.
std::pair<double, double> ColorWheelArea::pick(const QPointF& position) const
{
    const double r = m_size / 2.0;
    const double dx = position.x() - r;
    const double dy = r - position.y();
    double angle = std::atan2(dy, dx);
    // atan2 answers in -π…π, so the lower half is shifted up: straight down is -π/2, becomes 3π/2
    // and reads as hue 0.75.
    if (angle < 0)
        angle += 2 * std::numbers::pi;
    double hue = angle / (2 * std::numbers::pi);
    // A tiny negative angle can round to a full turn when 2π is added; hue 1 is folded back to 0
    // to stay in 0…1 with 1 excluded.
    if (hue >= 1)
        hue = 0;
    // Drags go on outside the circle, where the distance exceeds r; the cap holds them at the rim
    // while the hue still follows the angle.
    const double saturation = std::min(1.0, std::hypot(dx, dy) / r);
    return {hue, saturation};
}

void ColorWheelArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = m_size / 2.0;
    const QPointF centre(r, r);
    const QRectF circle(0, 0, m_size, m_size);

    // Qt's conical gradient also starts at 3 o'clock and runs counter-clockwise.
    QConicalGradient ring(centre, 0);
    // Thirteen stops, one every 30 degrees; k = 4 is hue 1/3, and k = 12 closes the ring at
    // position 1.
    for (int k = 0; k <= 12; ++k)
        ring.setColorAt(k / 12.0, displayColor(ColorMath::fromHsb({k / 12.0, 1, 1, 1})));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ring);
    painter.drawEllipse(circle);

    // White fading out towards the rim gives saturation: at half the radius the pure hue is mixed
    // half and half with white.
    QRadialGradient wash(centre, r);
    wash.setColorAt(0, QColor(255, 255, 255, 255));
    wash.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(wash);
    painter.drawEllipse(circle);

    // Black laid over with opacity 1 - brightness scales the colours below by the brightness: 0.75
    // gives a black of 0.25. It must come after the hue and the white, which it darkens together.
    QColor shade(Qt::black);
    shade.setAlphaF(float(std::clamp(1 - m_brightness, 0.0, 1.0)));
    painter.setBrush(shade);
    painter.drawEllipse(circle);

    const QPointF thumb = thumbCentre();
    paintThumbShadow(painter, thumb, 7, 1.5);
    painter.setBrush(displayColor(m_thumbColor));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(thumb, 7, 7);
}

void ColorWheelArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const double r = m_size / 2.0;
    const QPointF p = event->position();
    // The widget is square but the wheel is round, so a press in a corner is passed on to the
    // parent and starts no tracking.
    if (std::hypot(p.x() - r, p.y() - r) > r) {
        event->ignore();
        return;
    }
    m_tracking = true;
    const auto [hue, saturation] = pick(p);
    if (m_onPick)
        m_onPick(hue, saturation);
}

void ColorWheelArea::mouseMoveEvent(QMouseEvent* event)
{
    // Moves also arrive after a press that picked nothing, such as one in a corner; the flag keeps
    // those from changing the colour.
    if (!m_tracking)
        return;
    const auto [hue, saturation] = pick(event->position());
    if (m_onPick)
        m_onPick(hue, saturation);
}

void ColorWheelArea::mouseReleaseEvent(QMouseEvent*)
{
    m_tracking = false;
}

// The slider's track: the gradient over the checkerboard, clipped to a
// capsule, with a hollow thumb; a press anywhere jumps there.
class ColorAmountTrack : public QWidget {
public:
    // The slider is the parent and so owns the track. The track keeps no value itself: it reads
    // the slider's private fields as a friend at each paint.
    explicit ColorAmountTrack(ColorAmountSlider* slider) : QWidget(slider), m_slider(slider)
    {
        setFixedHeight(ColorAmountSlider::trackHeight);
        // Two thumb widths leave at least 12 pixels of travel, which keeps the divisor in valueAt
        // above zero at this minimum.
        setMinimumWidth(ColorAmountSlider::thumbSize * 2);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setObjectName(QStringLiteral("colorSliderTrack"));
        applyStatusTip(this, ColorAmountSlider::tr("Drag to set the amount"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        const double radius = area.height() / 2;
        QPainterPath capsule;
        capsule.addRoundedRect(area, radius, radius);
        painter.setClipPath(capsule);
        painter.fillPath(ColorMath::checkerboardPath(area), ColorMath::checkerboardColor());
        QLinearGradient gradient(area.topLeft(), area.topRight());
        gradient.setColorAt(0, m_slider->m_from);
        gradient.setColorAt(1, m_slider->m_to);
        painter.fillPath(capsule, gradient);
        const double size = ColorAmountSlider::thumbSize;
        const double value = std::clamp(m_slider->m_value, 0.0, 1.0);
        // The centre stays half a thumb away from both ends: on a track 112 wide, value 0 sits at
        // 6, 0.5 at 56 and 1 at 106. The ring's radius of 5 plus half its 2-pixel pen fills the
        // 12-pixel thumb exactly.
        const QPointF centre(size / 2 + value * (area.width() - size), area.height() / 2);
        paintThumbShadow(painter, centre, size / 2 - 1, 1);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawEllipse(centre, size / 2 - 1, size / 2 - 1);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            report(event->position().x());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // During a move button() is always NoButton; the held buttons are in buttons().
        if (event->buttons() & Qt::LeftButton)
            report(event->position().x());
    }

private:
    void report(double x)
    {
        if (m_slider->m_onChange)
            m_slider->m_onChange(m_slider->valueAt(x));
    }

    ColorAmountSlider* m_slider;
};

ColorAmountSlider::ColorAmountSlider(const QString& label, std::function<void(double)> onChange, QWidget* parent)
    : QWidget(parent), m_onChange(std::move(onChange))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(QMTheme::PixelSpacing::small);
    auto* letter = new QLabel(label, this);
    letter->setFont(QMTheme::Typography::labelStrong());
    letter->setAlignment(Qt::AlignCenter);
    letter->setFixedWidth(12);
    QPalette letterPalette = letter->palette();
    letterPalette.setColor(QPalette::WindowText, QMTheme::Palette::textTertiary());
    letter->setPalette(letterPalette);
    layout->addWidget(letter);
    m_track = new ColorAmountTrack(this);
    layout->addWidget(m_track, 1);
    m_valueLabel = new QLabel(this);
    m_valueLabel->setObjectName(QStringLiteral("colorSliderValue"));
    m_valueLabel->setFont(QMTheme::Typography::value());
    m_valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_valueLabel->setFixedWidth(28);
    QPalette valuePalette = m_valueLabel->palette();
    valuePalette.setColor(QPalette::WindowText, QMTheme::Palette::textSecondary());
    m_valueLabel->setPalette(valuePalette);
    layout->addWidget(m_valueLabel);
    // Comes last because setValue uses both the value label and the track.
    setValue(0);
}

void ColorAmountSlider::setValue(double value)
{
    m_value = value;
    m_valueLabel->setText(valueText());
    m_track->update();
}

void ColorAmountSlider::setGradient(const QColor& from, const QColor& to)
{
    m_from = from;
    m_to = to;
    m_track->update();
}

QString ColorAmountSlider::valueText() const
{
    return ColorMath::percentText(m_value);
}

// Undoes the thumb placement in the track's paintEvent: on a track 112 wide the span is 100, so x
// = 56 gives 0.5, and anything left of 6 or right of 106 is held at 0 or 1. A track no wider than
// the thumb has no travel and reads as 0.
double ColorAmountSlider::valueAt(double x) const
{
    const double span = m_track->width() - thumbSize;
    if (span <= 0)
        return 0;
    return std::min(1.0, std::max(0.0, (x - thumbSize / 2.0) / span));
}
