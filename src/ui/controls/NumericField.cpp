/*
 * Turns typing, arrow keys and horizontal dragging into begin/change/commit reports to the owner,
 * and shows the number the owner last gave. An event filter on the edit box sorts its events into
 * editing, nudging and dragging, while presses on the rest of the field go straight to the same
 * pointer methods. m_isEditing marks text that leaving the box should commit and that setValue()
 * must not overwrite while the box has focus. m_value changes through setValue() alone, so the
 * handlers have to lead the owner back there for a change to last.
 */
#include "ui/controls/NumericField.h"

#include "ui/controls/StatusTip.h"
#include "ui/theme/Theme.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// Focus that comes and goes with the window's activation or a pop-up (the
// edit box's own context menu) leaves the box the focused one of its window.
bool movesFocusWithinWindow(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

NumericField::NumericField(double value, std::optional<Range> range, double dragSensitivity, int decimals,
                           std::optional<QString> suffix, std::optional<double> arrowStep, Handlers handlers,
                           QWidget* parent)
    : QWidget(parent), m_value(value), m_range(range), m_dragSensitivity(dragSensitivity), m_decimals(decimals),
      m_suffix(std::move(suffix)), m_arrowStep(arrowStep), m_handlers(std::move(handlers))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(int(QMTheme::Spacing::small), 3, int(QMTheme::Spacing::small), 3);
    layout->setSpacing(2);

    m_editBox = new QLineEdit(this);
    m_editBox->setObjectName(QStringLiteral("numericFieldEditBox"));
    m_editBox->setFrame(false);
    m_editBox->setFont(QMTheme::Typography::value());
    m_editBox->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_editBox->setMinimumWidth(16);
    m_editBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_editBox->setTextMargins(0, 0, 0, 0);
    QPalette editPalette = m_editBox->palette();
    // With a transparent base, the rounded panel drawn by paintEvent() shows behind the text.
    editPalette.setColor(QPalette::Base, Qt::transparent);
    editPalette.setColor(QPalette::Text, QMTheme::Palette::accent());
    m_editBox->setPalette(editPalette);
    m_editBox->setAutoFillBackground(false);
    applyStatusTip(m_editBox, tr("Type a value, drag the label, or press ↑/↓ to nudge (Shift for bigger steps)"));
    // Through this filter the field sees the box's focus, key and mouse events before the box
    // handles them, and can withhold them.
    m_editBox->installEventFilter(this);
    connect(m_editBox, &QLineEdit::returnPressed, this, &NumericField::commitText);
    layout->addWidget(m_editBox);

    if (m_suffix) {
        m_suffixLabel = new QLabel(*m_suffix, this);
        m_suffixLabel->setObjectName(QStringLiteral("numericFieldSuffix"));
        m_suffixLabel->setFont(QMTheme::Typography::label());
        QPalette suffixPalette = m_suffixLabel->palette();
        suffixPalette.setColor(QPalette::WindowText, QMTheme::Palette::textTertiary());
        m_suffixLabel->setPalette(suffixPalette);
        // Presses on the unit belong to the control's drag.
        m_suffixLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(m_suffixLabel);
    }

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    applyStatusTip(this, tr("↑/↓ to nudge · Shift for 10× · drag to scrub"));
    setTextFromValue(m_value);
}

NumericField::~NumericField() = default;

void NumericField::setValue(double value)
{
    // An equal value returns early and leaves the box's text as it is, even if that text differs.
    if (value == m_value)
        return;
    m_value = value;
    // The value is stored even when the text is held back, so a later commit of unreadable text
    // falls back to the newest value.
    if (!(m_isEditing && isEditBoxFocused()))
        setTextFromValue(value);
}

double NumericField::resolvedArrowStep() const
{
    if (m_arrowStep)
        return *m_arrowStep;
    return m_decimals == 0 ? 1.0 : 0.1;
}

QString NumericField::text() const
{
    return m_editBox->text();
}

QString NumericField::formatted(double x, int decimals)
{
    // A negative count of decimals is treated as 0. For example, 2.5 with 2 decimals gives "2.50".
    const int precision = std::max(decimals, 0);
    // The largest double has 309 integer digits; room for sign and point.
    std::string buffer(size_t(precision) + 320, '\0');
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::fixed, precision);
    if (result.ec != std::errc())
        return QString();
    return QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
}

std::optional<double> NumericField::parse(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    // Blank text leaves first equal to last, so the trimmed string is empty and is refused below.
    std::string trimmed = text.mid(first, last - first).toStdString();
    // The conversion takes a minus sign but no plus sign; a plus sign may
    // stand alone before the number.
    if (!trimmed.empty() && trimmed.front() == '+') {
        // "+5" reads as 5. "+-5" has to be refused here, because the "-5" left after the plus
        // would convert without error.
        trimmed.erase(0, 1);
        if (!trimmed.empty() && (trimmed.front() == '+' || trimmed.front() == '-'))
            return std::nullopt;
    }
    if (trimmed.empty())
        return std::nullopt;
    double value = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto result = std::from_chars(trimmed.data(), end, value, std::chars_format::general);
    // "12px" stops before the end, "1e999" is out of range, and "inf" converts but is not finite;
    // each gives no value.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double NumericField::clamped(double x) const
{
    if (!m_range)
        return x;
    // With bounds 0 and 10, 12 becomes 10 and infinity becomes 10 too. NaN compares false both
    // times and comes out unchanged, so callers that may hold one test the result with isfinite().
    return std::min(std::max(x, m_range->lower), m_range->upper);
}

void NumericField::commitText()
{
    // Cleared before the handlers run, so a setValue() from inside them updates the text, and a
    // loss of focus they cause does not commit a second time.
    m_isEditing = false;
    const std::optional<double> parsed = parse(text());
    // Text that does not parse reports nothing; the line below then puts the stored value back in
    // its place.
    if (parsed)
        reportBracket(clamped(*parsed));
    // The value last given; the owner's new one follows through setValue.
    setTextFromValue(m_value);
    update();
}

void NumericField::reportBracket(double value)
{
    if (m_handlers.onBegin)
        m_handlers.onBegin();
    if (m_handlers.onChange)
        m_handlers.onChange(value);
    if (m_handlers.onCommit)
        m_handlers.onCommit();
}

void NumericField::nudge(int direction, bool magnified)
{
    const double step = resolvedArrowStep() * (magnified ? 10.0 : 1.0) * double(direction);
    // Steps start from the shown text, so typed digits that are not yet committed count;
    // unreadable text falls back to the stored value. With "2.5" shown, one decimal and no step
    // given, Up reports 2.6 and Shift+Up reports 3.5.
    const double base = parse(text()).value_or(m_value);
    const double next = clamped(base + step);
    // An owner's value that is not finite gives nothing to step from.
    if (!std::isfinite(next))
        return;
    reportBracket(next);
    // Written here because setValue() leaves the text alone during an edit, so the owner's reply
    // may not have updated it.
    setTextFromValue(next);
    // The stepped number now counts as text being edited: setValue() spares it while the box has
    // focus, and leaving the box commits it.
    m_isEditing = true;
}

QSize NumericField::sizeHint() const
{
    const QFontMetrics valueMetrics(m_editBox->font());
    int width = std::max(valueMetrics.horizontalAdvance(text()) + 6, 40);
    // The 2 is the layout's spacing, and the 6 added to the height below is its margins of 3 at
    // top and bottom, both set in the constructor.
    if (m_suffixLabel)
        width += 2 + m_suffixLabel->sizeHint().width();
    const int height = std::max(valueMetrics.height() + 2, 16);
    return QSize(std::max(width + 2 * int(QMTheme::Spacing::small), wholeRangeWidth()), height + 6);
}

QSize NumericField::minimumSizeHint() const
{
    const QSize least = QWidget::minimumSizeHint();
    return QSize(std::max(least.width(), wholeRangeWidth()), least.height());
}

int NumericField::wholeRangeWidth() const
{
    if (!m_range)
        return 0;
    const QFont font = m_editBox->font();
    // Range, decimals and unit have no setters, so the kept width is checked against the edit
    // box's font alone.
    if (m_wholeRangeWidth && m_wholeRangeFont == font)
        return *m_wholeRangeWidth;
    const QFontMetrics valueMetrics(font);
    // Either bound may be the wider text: from -100 to 5 it is the lower one.
    const int number = std::max(valueMetrics.horizontalAdvance(formatted(m_range->lower, m_decimals)),
                                valueMetrics.horizontalAdvance(formatted(m_range->upper, m_decimals)));
    int width = number + editBoxTextMargins + 2 * int(QMTheme::Spacing::small);
    if (m_suffixLabel)
        width += layout()->spacing() + m_suffixLabel->sizeHint().width();
    m_wholeRangeFont = font;
    m_wholeRangeWidth = width;
    return width;
}

bool NumericField::isEditBoxFocused() const
{
    const QWidget* top = m_editBox->window();
    // A window that is not active still remembers its focus widget, so hasFocus() is needed as
    // well to tell whether keys really go to the box.
    return top && top->focusWidget() == m_editBox && m_editBox->hasFocus();
}

void NumericField::setTextFromValue(double value)
{
    m_editBox->setText(formatted(value, m_decimals));
    // With the cursor at the start, a number too long for the box shows its leading digits rather
    // than its last ones.
    m_editBox->setCursorPosition(0);
}

void NumericField::pointerPressed(const QPointF& position)
{
    // A press reports nothing yet; the position is kept in the field's coordinates for
    // pointerMoved() to measure from.
    m_pressPosition = position;
}

bool NumericField::pointerMoved(const QPointF& position)
{
    if (!m_pressPosition)
        return false;
    const QPointF delta = position - *m_pressPosition;
    if (!m_isDragging) {
        // The distance counts in both directions, though the value follows the horizontal part
        // alone. A move of (1, 1) is about 1.4 and stays a click; (0, 2) starts a drag.
        if (std::hypot(delta.x(), delta.y()) < dragThreshold)
            return false;
        m_isDragging = true;
        m_dragStartValue = m_value;
        // The drag sets the value: typed text that was not committed gives
        // way, so that the text follows the owner's value again and leaving
        // the box does not report the old text over the dragged value.
        m_isEditing = false;
        if (m_handlers.onBegin)
            m_handlers.onBegin();
        update();
    }
    // The offset is taken from the press and added to the value at the drag's start, so steps do
    // not accumulate rounding and setValue() calls during the drag do not shift it. Starting at 10
    // with sensitivity 0.5, 3 pixels to the right give 11.5. Past a bound, the pointer has to come
    // back over the excess before the value moves again.
    const double next = clamped(m_dragStartValue + delta.x() * m_dragSensitivity);
    if (std::isfinite(next) && m_handlers.onChange)
        m_handlers.onChange(next);
    return true;
}

bool NumericField::pointerReleased()
{
    // Cleared for clicks and drags alike, so later moves find no press and are ignored.
    m_pressPosition.reset();
    if (!m_isDragging)
        return false;
    // Reset before onCommit, so the handler already sees isDragging() as false.
    m_isDragging = false;
    if (m_handlers.onCommit)
        m_handlers.onCommit();
    update();
    return true;
}

void NumericField::beginEditingAt(const QPointF& positionInEditBox)
{
    m_isEditing = true;
    m_editBox->setFocus(Qt::MouseFocusReason);
    // The position is in the edit box's own coordinates, unlike those given to the pointer
    // methods, and puts the cursor where the click landed.
    m_editBox->setCursorPosition(m_editBox->cursorPositionAt(positionInEditBox.toPoint()));
    update();
}

bool NumericField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_editBox)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // When focus returns with the window or after a pop-up, m_isEditing keeps its state, so an
        // unfinished edit carries on.
        if (movesFocusWithinWindow(static_cast<QFocusEvent*>(event)->reason()))
            m_isEditing = true;
        update();
        break;
    case QEvent::FocusOut:
        // After Return the flag is already down, so leaving the box does not report the same text
        // again.
        if (movesFocusWithinWindow(static_cast<QFocusEvent*>(event)->reason()) && m_isEditing)
            commitText();
        update();
        break;
    case QEvent::ShortcutOverride: {
        // The arrows belong to the box while it has focus, even where the
        // window binds them to a command.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which the
            // next case turns into a nudge.
            key->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            nudge(key->key() == Qt::Key_Up ? 1 : -1, key->modifiers().testFlag(Qt::ShiftModifier));
            key->accept();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // Mapped to the field's coordinates, so that presses on the box and beside it share one
        // drag logic.
        pointerPressed(m_editBox->mapTo(this, mouse->position()));
        if (!isEditBoxFocused()) {
            // Wait for the release: a click focuses the box, a drag scrubs.
            m_pressDeferredFromEditBox = true;
            return true;
        }
        // A box that has focus also receives the press and places its cursor; moves are withheld
        // from it once they become a drag.
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!mouse->buttons().testFlag(Qt::LeftButton))
            break;
        // After a deferred press, moves below the threshold are withheld too, since the box never
        // saw the press they belong to.
        if (pointerMoved(m_editBox->mapTo(this, mouse->position())) || m_pressDeferredFromEditBox)
            return true;
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // Called before the deferred press is looked at, because its result tells a finished drag
        // from a click that should open the box for editing.
        const bool endedDrag = pointerReleased();
        if (m_pressDeferredFromEditBox) {
            m_pressDeferredFromEditBox = false;
            if (!endedDrag)
                beginEditingAt(mouse->position());
            return true;
        }
        if (endedDrag)
            return true;
        // A click into the box that has focus already starts a new edit.
        m_isEditing = true;
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void NumericField::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pointerPressed(event->position());
    // Accepting keeps the event from passing on to the parent widget.
    event->accept();
}

void NumericField::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons().testFlag(Qt::LeftButton))
        pointerMoved(event->position());
    event->accept();
}

void NumericField::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pointerReleased();
    event->accept();
}

void NumericField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it sharp and
    // inside the widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(bounds, QMTheme::Radius::small, QMTheme::Radius::small);
    painter.fillPath(shape, QMTheme::Palette::panelElevated());
    // The outline depends on drag and focus state, which is why the methods that change either
    // call update().
    if (m_isDragging || isEditBoxFocused()) {
        painter.setPen(QPen(QMTheme::Palette::accent(), 1));
        painter.drawPath(shape);
    }
}
