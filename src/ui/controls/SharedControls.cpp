/*
 * Draws the shared panel parts in the theme's colours and sizes. In a plain button, a change of
 * the pressed state or the opacity goes through updatePressedLook to shownOpacityChanged, which
 * asks the label widget to repaint; while painting, a symbol label asks labelOpacity how faded to
 * be. A button without a label widget paints in paintLabel instead, on a painter already set to
 * the shown opacity. A panel owns its content and its accessory and deletes the one that is
 * replaced.
 */
#include "ui/controls/SharedControls.h"

#include "ui/controls/StatusTip.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Symbols of the shared buttons and panel headers are set at 10 pixels.
constexpr double sharedSymbolSize = 10;

int iconButtonSide()
{
    return int(QMTheme::Metrics::iconButton);
}

} // namespace

QMColor qmColor(const QColor& color)
{
    if (!color.isValid())
        return QMColor::white;
    // Components outside 0…1 survive only in the extended form.
    const QColor rgb = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    return QMColor(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

// ---- SymbolLabel ----

SymbolLabel::SymbolLabel(const QString& systemImage, double fontSize, QWidget* parent)
    : QWidget(parent), m_systemImage(systemImage), m_fontSize(fontSize)
{
    // A fixed policy makes a layout keep the symbol at its size hint instead of stretching it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolLabel::setSystemImage(const QString& systemImage)
{
    if (systemImage == m_systemImage)
        return;
    m_systemImage = systemImage;
    update();
}

void SymbolLabel::setColor(const QColor& color)
{
    // Setting an invalid colour goes back to the palette's text colour, which paintEvent looks up
    // at each drawing.
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize SymbolLabel::sizeHint() const
{
    const int side = SymbolIcon::pixelSize(m_fontSize);
    return {side, side};
}

void SymbolLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The symbol may be part of a plain button's label, and then has to fade with that button by
    // itself.
    painter.setOpacity(QMPlainButton::labelOpacity(this));
    const QColor color = m_color.isValid() ? m_color : palette().color(QPalette::WindowText);
    SymbolIcon::paint(painter, m_systemImage, rect(), m_fontSize, color);
}

// ---- QMPlainButton ----

QMPlainButton::QMPlainButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Both signals lead to the same slot, which needs no argument: shownOpacity reads isDown()
    // when the button is drawn.
    connect(this, &QAbstractButton::pressed, this, &QMPlainButton::updatePressedLook);
    connect(this, &QAbstractButton::released, this, &QMPlainButton::updatePressedLook);
}

// Replaces the label widget; null removes it and leaves the drawing to paintLabel. The button
// becomes the owner of the new label when the layout takes it in.
void QMPlainButton::setLabel(QWidget* label)
{
    delete m_label;
    // A widget takes only one layout, so the old one has to go before the new one is made.
    delete layout();
    m_label = label;
    if (!label)
        return;
    auto* labelLayout = new QVBoxLayout(this);
    labelLayout->setContentsMargins(0, 0, 0, 0);
    labelLayout->addWidget(label);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QWidget* child : label->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Brings a label given to a faded or pressed button to the right look at once.
    updatePressedLook();
}

QSize QMPlainButton::sizeHint() const
{
    if (m_label)
        return m_label->sizeHint();
    return {iconButtonSide(), iconButtonSide()};
}

void QMPlainButton::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    updatePressedLook();
}

// The two factors multiply: a button faded to 0.5 is drawn at 0.3 while pressed.
double QMPlainButton::shownOpacity() const
{
    return m_opacity * (isDown() ? pressedOpacity : 1.0);
}

// Climbs from the widget itself through its parents, and the nearest plain button decides; the
// opacity of a button further out is not multiplied in. The search ends at the window, as a
// window's parent is not what it is drawn in.
double QMPlainButton::labelOpacity(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* button = qobject_cast<const QMPlainButton*>(w))
            return button->label() ? button->shownOpacity() : 1.0;
        if (w->isWindow())
            break;
    }
    return 1.0;
}

// The hook runs first, so that a subclass can adjust its label before the button's own repaint is
// requested.
void QMPlainButton::updatePressedLook()
{
    shownOpacityChanged();
    update();
}

// An override should call this one too, as LinkButton does, or the widgets inside the label are
// not asked to repaint.
void QMPlainButton::shownOpacityChanged()
{
    if (!m_label)
        return;
    m_label->update();
    // The search goes through all levels below the label, so a symbol nested in a row is found as
    // well.
    for (QWidget* child : m_label->findChildren<QWidget*>())
        child->update();
}

void QMPlainButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(shownOpacity());
    paintLabel(painter);
}

// Empty rather than pure virtual, because a button with a label widget has nothing to paint
// itself.
void QMPlainButton::paintLabel(QPainter&)
{
}

// ---- IconButton ----

IconButton::IconButton(const QString& systemImage, const QString& help, const QColor& color,
                       std::function<void()> action, QWidget* parent)
    : QMPlainButton(parent), m_systemImage(systemImage), m_help(help), m_color(color)
{
    setFixedSize(iconButtonSide(), iconButtonSide());
    // Calling an empty std::function throws, so a button given no action is left unconnected.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    applyStatusTip(this, help);
}

// Uses the secondary text colour, for buttons that need no colour of their own.
IconButton::IconButton(const QString& systemImage, const QString& help, std::function<void()> action, QWidget* parent)
    : IconButton(systemImage, help, QMTheme::Palette::textSecondary(), std::move(action), parent)
{
}

void IconButton::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void IconButton::setSystemImage(const QString& systemImage)
{
    if (systemImage == m_systemImage)
        return;
    m_systemImage = systemImage;
    update();
}

void IconButton::paintLabel(QPainter& painter)
{
    SymbolIcon::paint(painter, m_systemImage, rect(), sharedSymbolSize, m_color);
}

// ---- IconToggleButton ----

IconToggleButton::IconToggleButton(const QString& systemImage, bool isOn, const QString& help,
                                   std::function<void()> action, QWidget* parent)
    : QMPlainButton(parent), m_systemImage(systemImage), m_isOn(isOn)
{
    setFixedSize(iconButtonSide(), iconButtonSide());
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    applyStatusTip(this, help);
}

void IconToggleButton::setSystemImage(const QString& systemImage)
{
    if (systemImage == m_systemImage)
        return;
    m_systemImage = systemImage;
    update();
}

void IconToggleButton::setOn(bool isOn)
{
    // An owner may pass its value at every refresh; only a real change costs a repaint.
    if (isOn == m_isOn)
        return;
    m_isOn = isOn;
    update();
}

void IconToggleButton::paintLabel(QPainter& painter)
{
    // The square is filled before the symbol is painted, so that it lies behind it.
    if (m_isOn) {
        QPainterPath square;
        square.addRoundedRect(QRectF(rect()), QMTheme::Radius::small, QMTheme::Radius::small);
        painter.fillPath(square, QMTheme::Palette::accentMuted());
    }
    const QColor& color = m_isOn ? QMTheme::Palette::accent() : QMTheme::Palette::textTertiary();
    SymbolIcon::paint(painter, m_systemImage, rect(), sharedSymbolSize, color);
}

// ---- DividerLine ----

DividerLine::DividerLine(Qt::Orientation orientation, QWidget* parent) : QWidget(parent)
{
    // The line is fixed to one pixel in its thickness and stretches along its length, so a layout
    // can only make it longer.
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void DividerLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QMTheme::Palette::divider());
}

// ---- PanelContainer ----

PanelContainer::PanelContainer(const QString& title, const QString& systemImage, QWidget* content, QWidget* accessory,
                               QWidget* parent)
    : QWidget(parent), m_title(title)
{
    QPalette panelPalette = palette();
    panelPalette.setColor(QPalette::Window, QMTheme::Palette::panelBackground());
    setPalette(panelPalette);
    // Without this Qt does not fill a child widget with its Window colour, and the colour set
    // above would not show.
    setAutoFillBackground(true);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("panelHeader"));
    m_header->setFixedHeight(headerHeight);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QPalette headerPalette = m_header->palette();
    headerPalette.setColor(QPalette::Window, QMTheme::Palette::panelHeader());
    // The header's views, an accessory's among them unless it sets its own
    // colour, are drawn in the secondary text colour.
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        headerPalette.setColor(role, QMTheme::Palette::textSecondary());
    m_header->setPalette(headerPalette);
    m_header->setAutoFillBackground(true);

    m_headerLayout = new QHBoxLayout(m_header);
    m_headerLayout->setContentsMargins(12, 0, 12, 0);
    m_headerLayout->setSpacing(8);
    m_headerLayout->addWidget(new SymbolLabel(systemImage, sharedSymbolSize, m_header), 0, Qt::AlignVCenter);
    m_titleLabel = new QLabel(displayedTitle(), m_header);
    m_titleLabel->setObjectName(QStringLiteral("panelTitle"));
    QFont titleFont = QMTheme::Typography::panelTitle();
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    m_titleLabel->setFont(titleFont);
    m_headerLayout->addWidget(m_titleLabel, 0, Qt::AlignVCenter);
    // A flexible space of at least 8 pixels (with the row's spacing on either
    // side) pushes the accessory to the right end.
    m_headerLayout->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The order of adding is the order from top to bottom: header, divider, then the content from
    // setContent.
    m_layout->addWidget(m_header);
    m_layout->addWidget(new DividerLine(Qt::Horizontal, this));
    // Both setters put their widget at the end of a layout, so they run only after the spacer and
    // the divider are in place.
    setAccessory(accessory);
    setContent(content);
}

// Only the shown text is in capitals; title() still returns the title as it was given.
QString PanelContainer::displayedTitle() const
{
    return m_title.toUpper();
}

void PanelContainer::setContent(QWidget* content)
{
    if (m_content) {
        m_layout->removeWidget(m_content);
        delete m_content;
    }
    // Null is replaced by a blank widget, which takes up the stretch and so keeps the header at
    // the top of the panel. content() is therefore not null once the panel is built.
    m_content = content ? content : new QWidget;
    m_content->setParent(this);
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The stretch of 1 gives the content all the height that the header and the divider leave.
    m_layout->addWidget(m_content, 1);
}

void PanelContainer::setAccessory(QWidget* accessory)
{
    if (m_accessory) {
        m_headerLayout->removeWidget(m_accessory);
        delete m_accessory;
    }
    m_accessory = accessory;
    // With null the header simply has no accessory, and accessory() returns null.
    if (accessory) {
        accessory->setParent(m_header);
        m_headerLayout->addWidget(accessory, 0, Qt::AlignVCenter);
    }
}
