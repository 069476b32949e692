/*
 * Shows the bound colour as a swatch and lets two editors, the popup's panel and the system
 * dialog, write to it through the same binding. The binding is the only source of the colour:
 * painting, opening the dialog and syncing the panel each read it afresh. After a write from
 * either editor the swatch is repainted, and a write from the dialog also updates the panel if it
 * is open. Colour changes made elsewhere reach the swatch through refresh.
 */
#include "ui/controls/color/ColorWheelPicker.h"

#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/controls/color/ColorMath.h"
#include "ui/theme/Theme.h"

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QColor swatchColor(const QMColor& color)
{
    QColor c;
    c.setRgbF(float(std::clamp(color.red, 0.0, 1.0)), float(std::clamp(color.green, 0.0, 1.0)),
              float(std::clamp(color.blue, 0.0, 1.0)), float(std::clamp(color.alpha, 0.0, 1.0)));
    return c;
}

} // namespace

ColorWheelPicker::ColorWheelPicker(ColorBinding color, bool supportsOpacity, QSize swatchSize, QWidget* parent)
    : PopupToggle(parent), m_binding(std::move(color)), m_supportsOpacity(supportsOpacity), m_swatchSize(swatchSize)
{
    setFixedSize(swatchSize);
    applyStatusTip(this, tr("Click for the colour wheel — hue, saturation, brightness, opacity and hex"));
}

// The dialog is created without a parent, so no widget deletes it and the picker must. The
// QPointer is null if the dialog was never made or is already gone.
ColorWheelPicker::~ColorWheelPicker()
{
    if (m_dialog)
        delete m_dialog.data();
}

// Compares colours as painted, after clamping, so a red going from 1.2 to 1.5 causes no repaint.
void ColorWheelPicker::refresh()
{
    if (!m_paintedColor.isValid() || swatchColor(m_binding.get()) != m_paintedColor)
        update();
}

void ColorWheelPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isPressed())
        painter.setOpacity(QMPlainButton::pressedOpacity);
    else if (!isEnabled())
        painter.setOpacity(0.4);
    const QRectF frame(0, 0, m_swatchSize.width(), m_swatchSize.height());
    QPainterPath rounded;
    rounded.addRoundedRect(frame, cornerRadius, cornerRadius);
    // The clip is meant for the checkerboard alone; restore lifts it before the colour and the
    // border are drawn.
    painter.save();
    painter.setClipPath(rounded);
    painter.fillPath(ColorMath::checkerboardPath(frame), ColorMath::checkerboardColor());
    painter.restore();
    // Remembered here and not in a setter, so that refresh compares with what was last painted.
    m_paintedColor = swatchColor(m_binding.get());
    painter.fillPath(rounded, m_paintedColor);
    painter.setPen(QPen(QMTheme::Palette::divider(), 1));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel inwards centres the 1-pixel pen on whole pixels; at 44 × 18 the outline runs
    // from 0.5 to 43.5 across.
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

void ColorWheelPicker::fillPopup(QFrame& popup)
{
    popup.setObjectName(QStringLiteral("colorWheelPopup"));
    popup.setAutoFillBackground(true);
    QPalette p = popup.palette();
    p.setColor(QPalette::Window, QMTheme::Palette::panelElevated());
    popup.setPalette(p);
    auto* layout = new QVBoxLayout(&popup);
    const int padding = QMTheme::PixelSpacing::medium;
    layout->setContentsMargins(padding, padding, padding, padding);
    // Wraps the owner's setter so that each change made in the panel also repaints the swatch.
    ColorBinding binding{m_binding.get, [this](const QMColor& c) {
                             m_binding.set(c);
                             update();
                         }};
    m_panel = new ColorWheelPanel(
        binding, m_supportsOpacity, [this] { openSystemPanel(); }, &popup);
    layout->addWidget(m_panel);
    popup.setFixedWidth(popupWidth);
    popup.adjustSize();
}

// Relies on fillPopup having set m_panel, which is used here without a check.
void ColorWheelPicker::popupShown()
{
    // The keyboard goes to the hex field, so a colour can be typed at once.
    if (auto* hex = m_panel->findChild<QLineEdit*>(QStringLiteral("hexField")))
        hex->setFocus(Qt::PopupFocusReason);
}

void ColorWheelPicker::popupClosed()
{
    // From here on a colour from the system dialog, which may still be open, is written without
    // syncing a panel.
    m_panel = nullptr;
}

QColorDialog* ColorWheelPicker::systemPanel()
{
    if (!m_dialog) {
        m_dialog = new QColorDialog(nullptr);
        m_dialog->setObjectName(QStringLiteral("systemColorPanel"));
        m_dialog->setOption(QColorDialog::DontUseNativeDialog, true);
        m_dialog->setOption(QColorDialog::ShowAlphaChannel, m_supportsOpacity);
        // With no OK or Cancel there is nothing to confirm: each currentColorChanged is applied at
        // once.
        m_dialog->setOption(QColorDialog::NoButtons, true);
        m_dialog->setModal(false);
        connect(m_dialog, &QColorDialog::currentColorChanged, this,
                [this](const QColor& color) { systemColorChosen(color); });
    }
    return m_dialog;
}

void ColorWheelPicker::openSystemPanel()
{
    QColorDialog* dialog = systemPanel();
    // Loading the bound colour would otherwise emit currentColorChanged and write the clamped,
    // rounded colour back through the binding.
    const QSignalBlocker quiet(dialog);
    dialog->setCurrentColor(swatchColor(m_binding.get()));
    dialog->show();
    dialog->raise();
}

void ColorWheelPicker::systemColorChosen(const QColor& color)
{
    QMColor chosen = qmColor(color);
    // Without opacity editing the dialog's alpha means nothing, so the bound colour keeps its own:
    // an alpha of 0.5 survives a new hue.
    if (!m_supportsOpacity)
        chosen.alpha = m_binding.get().alpha;
    m_binding.set(chosen);
    update();
    // Must follow the write, since the panel takes its values from the bound colour.
    if (m_panel)
        m_panel->syncFromColor();
}
