#include "inspector/font/FontPickerButton.h"

#include "inspector/font/FontPickerPanel.h"
#include "platform/font/FontLookup.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

std::optional<FontPickerButton::Resolved> FontPickerButton::resolve(const QString& name)
{
    const std::optional<FontLookup::Face> face = FontLookup::faceNamed(name);
    if (!face)
        return std::nullopt;
    QFont font(face->family);
    font.setStyleName(face->style);
    font.setPixelSize(12);
    return Resolved{face->family, face->style, font};
}

FontPickerButton::FontPickerButton(FontNameBinding fontName, QWidget* parent)
    : PopupToggle(parent), m_binding(std::move(fontName))
{
    setObjectName(QStringLiteral("fontPickerButton"));
    setFixedHeight(QMTheme::Metrics::Inspector::fontButtonHeight);
    applyStatusTip(this, tr("Choose a font — every family is shown in its own typeface"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(QMTheme::PixelSpacing::small, 0, QMTheme::PixelSpacing::small, 0);
    row->setSpacing(QMTheme::PixelSpacing::tight);
    m_family = plainLabel(this);
    m_family->setObjectName(QStringLiteral("fontFamilyLabel"));
    m_family->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette primary = m_family->palette();
    primary.setColor(QPalette::WindowText, QMTheme::Palette::textPrimary());
    m_family->setPalette(primary);
    row->addWidget(m_family, 1);
    m_face = plainLabel(this);
    m_face->setObjectName(QStringLiteral("fontFaceLabel"));
    m_face->setFont(QMTheme::Typography::label());
    QPalette tertiary = m_face->palette();
    tertiary.setColor(QPalette::WindowText, QMTheme::Palette::textTertiary());
    m_face->setPalette(tertiary);
    row->addWidget(m_face);
    row->addStretch(0);
    auto* chevron = new SymbolLabel(QStringLiteral("chevron.up.chevron.down"), QMTheme::Metrics::Symbol::small, this);
    chevron->setColor(QMTheme::Palette::textTertiary());
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron);
    refresh();
}

FontPickerButton::~FontPickerButton() = default;

void FontPickerButton::refresh()
{
    const QString name = m_binding.get();
    std::optional<Resolved> resolved = resolve(name);
    if (!resolved) {
        // The system font, as the platform reports it.
        const QFont system = QMTheme::systemFont(12);
        resolved = resolve(system.family());
        if (!resolved)
            resolved = Resolved{system.family(), QString(), system};
    }
    m_family->setFont(resolved->font);
    m_family->setText(resolved->family.isEmpty() ? name : resolved->family);
    const bool showFace = !resolved->style.isEmpty() && resolved->style != QStringLiteral("Regular");
    m_face->setText(showFace ? resolved->style : QString());
    m_face->setVisible(showFace);
    if (m_panel)
        m_panel->refresh();
}

FontPickerPanel* FontPickerButton::panel() const
{
    return m_panel;
}

QString FontPickerButton::familyText() const
{
    return m_family->text();
}

QString FontPickerButton::faceText() const
{
    return m_face->isVisibleTo(this) ? m_face->text() : QString();
}

void FontPickerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isPressed())
        painter.setOpacity(QMPlainButton::pressedOpacity);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), QMTheme::Radius::small, QMTheme::Radius::small);
    painter.fillPath(shape, QMTheme::Palette::panelElevated());
}

void FontPickerButton::fillPopup(QFrame& popup)
{
    popup.setObjectName(QStringLiteral("fontPickerPopup"));
    auto* layout = new QVBoxLayout(&popup);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new FontPickerPanel(
        m_binding, [this] { refresh(); }, &popup);
    layout->addWidget(m_panel);
    popup.setFixedSize(popupWidth, popupHeight);
}

void FontPickerButton::popupShown()
{
    // The lists take their size before the selected family is centred.
    popup()->layout()->activate();
    m_panel->selectInitialFamily();
}

void FontPickerButton::popupClosed()
{
    m_panel = nullptr;
}
