/*
 * Edits one bound colour through a hue and saturation wheel, brightness and opacity sliders and a
 * hex field. The panel keeps its own hue, saturation, brightness and alpha; a control's change
 * goes through a setter to `push`, which writes the mixed colour to the binding and redraws the
 * controls. The other way, `syncFromColor` splits the bound colour into those four values with
 * writing switched off. Hex text is written to the binding first and then read back the same way.
 */
#include "ui/controls/color/ColorWheelPanel.h"

#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/controls/color/ColorMath.h"
#include "ui/controls/color/ColorWheelParts.h"
#include "ui/theme/Theme.h"

#include <QConicalGradient>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QColor panelDisplayColor(const QMColor& color, double alpha)
{
    // A copy for drawing only; the clamping does not reach the bound colour.
    QColor c;
    c.setRgbF(float(std::clamp(color.red, 0.0, 1.0)), float(std::clamp(color.green, 0.0, 1.0)),
              float(std::clamp(color.blue, 0.0, 1.0)), float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

// The button that opens the system colour panel: the bound colour inside a
// ring of hues, as a colour well looks.
class SystemColorWell : public QMPlainButton {
public:
    // Takes a function, not a colour, so each repaint shows the value bound at that moment.
    SystemColorWell(std::function<QMColor()> color, QWidget* parent) : QMPlainButton(parent), m_color(std::move(color))
    {
        setFixedSize(28, 18);
    }

protected:
    void paintLabel(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QConicalGradient ring(frame.center(), 0);
        // Seven stops for six sectors: the last has hue 1, which wraps to 0, so the ring closes on
        // the red it began with.
        for (int k = 0; k <= 6; ++k)
            ring.setColorAt(k / 6.0, panelDisplayColor(ColorMath::fromHsb({k / 6.0, 1, 1, 1}), 1));
        painter.setPen(QPen(QMTheme::Palette::divider(), 1));
        painter.setBrush(ring);
        painter.drawRoundedRect(frame, 4, 4);
        const QRectF inner = frame.adjusted(3, 3, -3, -3);
        painter.fillPath(ColorMath::checkerboardPath(inner), ColorMath::checkerboardColor());
        const QMColor c = m_color();
        painter.setPen(Qt::NoPen);
        painter.setBrush(panelDisplayColor(c, c.alpha));
        painter.drawRoundedRect(inner, 2, 2);
    }

private:
    std::function<QMColor()> m_color;
};

} // namespace

ColorWheelPanel::ColorWheelPanel(ColorBinding binding, bool supportsOpacity, std::function<void()> onOpenSystemPanel,
                                 QWidget* parent)
    : QWidget(parent), m_binding(std::move(binding)), m_supportsOpacity(supportsOpacity)
{
    setObjectName(QStringLiteral("colorWheelPanel"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(QMTheme::PixelSpacing::small);

    m_wheel = new ColorWheelArea(
        wheelSize,
        [this](double hue, double saturation) {
            // Each setter pushes by itself, so one move of the wheel can write the binding twice,
            // first with the new hue and the old saturation.
            setHue(hue);
            setSaturation(saturation);
        },
        this);
    m_wheel->setObjectName(QStringLiteral("colorWheel"));
    stack->addWidget(m_wheel, 0, Qt::AlignHCenter);

    m_brightnessSlider = new ColorAmountSlider(
        QStringLiteral("B"), [this](double value) { setBrightness(value); }, this);
    m_brightnessSlider->setObjectName(QStringLiteral("brightnessSlider"));
    stack->addWidget(m_brightnessSlider);
    // Without opacity support no slider is made, and `refreshViews` tests for it; `m_alpha` still
    // follows the bound colour and is written back with it.
    if (m_supportsOpacity) {
        m_alphaSlider = new ColorAmountSlider(
            QStringLiteral("A"), [this](double value) { setAlpha(value); }, this);
        m_alphaSlider->setObjectName(QStringLiteral("alphaSlider"));
        stack->addWidget(m_alphaSlider);
    }

    auto* hexRow = new QHBoxLayout;
    hexRow->setSpacing(QMTheme::PixelSpacing::small);
    auto* hash = new QLabel(QStringLiteral("#"), this);
    hash->setFont(QMTheme::Typography::label());
    QPalette hashPalette = hash->palette();
    hashPalette.setColor(QPalette::WindowText, QMTheme::Palette::textTertiary());
    hash->setPalette(hashPalette);
    hexRow->addWidget(hash);
    m_hexField = new QLineEdit(this);
    m_hexField->setObjectName(QStringLiteral("hexField"));
    m_hexField->setPlaceholderText(QStringLiteral("RRGGBB"));
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPixelSize(11);
    mono.setStyleHint(QFont::Monospace);
    m_hexField->setFont(mono);
    m_hexField->setFixedWidth(86);
    applyStatusTip(m_hexField, tr("Type a hex colour, then press Return"));
    // Typing alone changes nothing; the text is a draft until Return, and a colour written by
    // another control replaces it.
    connect(m_hexField, &QLineEdit::returnPressed, this, [this] { applyHex(); });
    hexRow->addWidget(m_hexField);
    hexRow->addStretch(1);
    auto* well = new SystemColorWell([this] { return m_binding.get(); }, this);
    well->setObjectName(QStringLiteral("systemColorButton"));
    applyStatusTip(well, tr("System colour panel — eyedropper and palettes"));
    connect(well, &QAbstractButton::clicked, this, [open = std::move(onOpenSystemPanel)] {
        if (open)
            open();
    });
    hexRow->addWidget(well);
    stack->addLayout(hexRow);

    setFixedWidth(contentWidth);
    // Comes last because it fills the wheel, the sliders and the hex field, which must all exist
    // by then.
    syncFromColor();
}

void ColorWheelPanel::setHue(double hue)
{
    // An unchanged value ends here, without writing the binding or redrawing.
    if (hue == m_hue)
        return;
    m_hue = hue;
    push();
}

void ColorWheelPanel::setSaturation(double saturation)
{
    if (saturation == m_saturation)
        return;
    m_saturation = saturation;
    push();
}

void ColorWheelPanel::setBrightness(double brightness)
{
    if (brightness == m_brightness)
        return;
    m_brightness = brightness;
    push();
}

void ColorWheelPanel::setAlpha(double alpha)
{
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    push();
}

QString ColorWheelPanel::hexDraft() const
{
    return m_hexField->text();
}

void ColorWheelPanel::push()
{
    const QMColor next = ColorMath::fromHsb({m_hue, m_saturation, m_brightness, m_alpha});
    // Reading the bound colour in passes through mixes of old and new
    // components; none of them is the user's choice.
    if (!m_syncing && !(next == m_binding.get())) {
        m_binding.set(next);
        m_hexField->setText(ColorMath::hex(next));
    }
    refreshViews();
}

// A grey has no hue of its own, so reading one in sets the hue to 0 and drops the one kept so far.
void ColorWheelPanel::syncFromColor()
{
    const QMColor color = m_binding.get();
    const ColorMath::Hsb hsb = ColorMath::toHsb(color);
    // The setters below run one by one. With red held and a mid grey bound, setting the saturation
    // to 0 first mixes white, which would overwrite the grey if pushes could write.
    m_syncing = true;
    setHue(hsb.hue);
    setSaturation(hsb.saturation);
    setBrightness(hsb.brightness);
    setAlpha(hsb.alpha);
    m_syncing = false;
    m_hexField->setText(ColorMath::hex(m_binding.get()));
    // Needed even after the setters, since none of them redraws when all four values were already
    // equal.
    refreshViews();
}

void ColorWheelPanel::applyHex()
{
    const std::optional<QMColor> parsed = ColorMath::parseHex(m_hexField->text());
    if (!parsed) {
        // Text that is no hex colour is replaced by the bound colour's, and the binding stays
        // untouched.
        m_hexField->setText(ColorMath::hex(m_binding.get()));
        return;
    }
    QMColor color = *parsed;
    // The hex text carries no opacity and parses as alpha 1; keeping the current value means
    // FF0000 typed at alpha 0.4 stays at 0.4.
    color.alpha = m_alpha;
    // Written directly, so the binding gets the typed components themselves and not the result of
    // a trip through HSB.
    m_binding.set(color);
    syncFromColor();
}

void ColorWheelPanel::refreshViews()
{
    m_wheel->setValues(m_hue, m_saturation, m_brightness, m_binding.get());
    m_brightnessSlider->setValue(m_brightness);
    // Runs from black to the current hue and saturation at full brightness, so the track previews
    // what the slider would give.
    m_brightnessSlider->setGradient(Qt::black, panelDisplayColor(ColorMath::fromHsb({m_hue, m_saturation, 1, 1}), 1));
    if (m_alphaSlider) {
        const QMColor opaque = ColorMath::fromHsb({m_hue, m_saturation, m_brightness, 1});
        m_alphaSlider->setValue(m_alpha);
        // Both ends share one colour and differ only in alpha, so the track fades without shifting
        // in hue.
        m_alphaSlider->setGradient(panelDisplayColor(opaque, 0), panelDisplayColor(opaque, 1));
    }
}
