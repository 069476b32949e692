/*
 * Shows the bound font name as family and style, and opens a font picker beside the button on a
 * click. refresh() reads the binding anew, both at construction and whenever the panel calls back,
 * so the labels follow the bound value and not a copy. The popup deletes itself when closed, and
 * its close handler first clears m_popup and m_panel; a set m_popup therefore means that the popup
 * is open.
 */
#include "inspector/font/FontPickerButton.h"

#include "inspector/font/FontPickerPanel.h"
#include "platform/font/FontLookup.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/theme/Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The popup frame; closing it (a click outside, Escape) tells the button.
class FontPopupFrame : public QFrame {
public:
    explicit FontPopupFrame(std::function<void()> onClose) : QFrame(nullptr, Qt::Popup), m_onClose(std::move(onClose))
    {
        // The frame has no parent to delete it, so closing it must also free it, together with the
        // panel inside.
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("fontPickerPopup"));
        setFrameShape(QFrame::StyledPanel);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Called while the frame still exists, so the button has dropped its pointers before the
        // deletion.
        if (m_onClose)
            m_onClose();
        QFrame::closeEvent(event);
    }

private:
    std::function<void()> m_onClose;
};

QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    // Presses on the text go to the button beneath, which handles them in its own mouse events.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

// Gives nothing when the lookup finds no face of that name; refresh() then turns to the system
// font. The style name is set as well as the family, so the label is drawn in the very face that
// was found.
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
    : QWidget(parent), m_binding(std::move(fontName))
{
    setObjectName(QStringLiteral("fontPickerButton"));
    setFixedHeight(QMTheme::Metrics::Inspector::fontButtonHeight);
    setCursor(Qt::PointingHandCursor);
    applyStatusTip(this, tr("Choose a font — every family is shown in its own typeface"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(QMTheme::PixelSpacing::small, 0, QMTheme::PixelSpacing::small, 0);
    row->setSpacing(QMTheme::PixelSpacing::tight);
    m_family = plainLabel(this);
    m_family->setObjectName(QStringLiteral("fontFamilyLabel"));
    // The label's own text width is ignored in the layout, so a long family name is cut off
    // instead of widening the button.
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

// An open popup has no parent and would outlive the button, and its close handler would then write
// to a button that is gone.
FontPickerButton::~FontPickerButton()
{
    if (m_popup)
        delete m_popup.data();
}

void FontPickerButton::refresh()
{
    const QString name = m_binding.get();
    std::optional<Resolved> resolved = resolve(name);
    if (!resolved) {
        // The system font, as the platform reports it.
        const QFont system = QMTheme::systemFont(12);
        // The second of three attempts: the bound name, then the system font's family, and last
        // the system font as it is, with no style to show.
        resolved = resolve(system.family());
        if (!resolved)
            resolved = Resolved{system.family(), QString(), system};
    }
    m_family->setFont(resolved->font);
    m_family->setText(resolved->family.isEmpty() ? name : resolved->family);
    // The style is shown only when it says something: "Bold" appears beside the family, while
    // "Regular" or an empty style hides the label.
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
    // Asks whether the label would be visible if the button were, so the answer is right even
    // before the button is on screen, when isVisible() would be false.
    return m_face->isVisibleTo(this) ? m_face->text() : QString();
}

void FontPickerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_pressed)
        painter.setOpacity(QMPlainButton::pressedOpacity);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), QMTheme::Radius::small, QMTheme::Radius::small);
    painter.fillPath(shape, QMTheme::Palette::panelElevated());
}

void FontPickerButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
}

void FontPickerButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    update();
    // A release outside the button cancels the click. Qt sends the release to the widget that was
    // pressed, wherever the pointer is by then.
    if (rect().contains(event->position().toPoint()))
        togglePresented();
}

void FontPickerButton::togglePresented()
{
    if (m_popup) {
        // close() runs the frame's handler before it returns, so both pointers are null from here
        // on.
        m_popup->close();
        return;
    }
    auto* popup = new FontPopupFrame([this] {
        m_popup = nullptr;
        m_panel = nullptr;
    });
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new FontPickerPanel(
        m_binding, [this] { refresh(); }, popup);
    layout->addWidget(m_panel);
    popup->setFixedSize(popupWidth, popupHeight);
    m_popup = popup;

    const QPoint trailing = mapToGlobal(QPoint(width(), height() / 2));
    // First choice: 4 px to the right of the button, centred on its height.
    QPoint topLeft(trailing.x() + 4, trailing.y() - popupHeight / 2);
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        // Too little room on the right moves the popup to the left side. If it were 300 px wide,
        // with the button from x = 1500 to 1700 and the screen ending at 1919, it would start at
        // 1704 and end at 2004, so it goes to 1500 - 300 - 4 = 1196.
        if (topLeft.x() + popupWidth > available.right())
            topLeft.setX(mapToGlobal(QPoint(0, 0)).x() - popupWidth - 4);
        // Keeps the popup within the screen's height. On a screen lower than the popup the bottom
        // limit would lie above the top one, which std::clamp does not allow; the inner maximum
        // makes them equal, and the popup starts at the top.
        topLeft.setY(
            std::clamp(topLeft.y(), available.top(), std::max(available.top(), available.bottom() - popupHeight)));
    }
    popup->move(topLeft);
    popup->show();
    // The lists take their size before the selected family is centred.
    layout->activate();
    m_panel->selectInitialFamily();
}
