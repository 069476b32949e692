/*
 * Paints a one-line bar with an icon and a text chosen from the current tip, the status message or
 * a fixed idle line. The bar keeps no copy of what it shows: change signals from the editor and
 * the tip controller only schedule a repaint, and each paint or text() call works the content out
 * afresh.
 */
#include "workspace/StatusBar.h"

#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"

#include <QPainter>

namespace {

constexpr double statusBarSymbolSize = 10;
constexpr double statusBarIconWidth = 14;

bool statusBarHasText(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

} // namespace

StatusBar::StatusBar(EditorState* editor, StatusTipController* tips, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_tips(tips)
{
    setObjectName(QStringLiteral("statusBar"));
    setFixedHeight(int(QMTheme::Metrics::statusBarHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (editor)
        connect(editor, &EditorState::statusMessageChanged, this, qOverload<>(&QWidget::update));
    if (tips)
        connect(tips, &StatusTipController::tipChanged, this, qOverload<>(&QWidget::update));
}

QString StatusBar::idleText()
{
    return tr("Ready — hover a control for a tip.");
}

StatusBar::Content StatusBar::content(const std::optional<QString>& tip, const std::optional<QString>& statusMessage)
{
    Content result;
    // The text goes by non-empty strings, the icon and colour below by mere presence. An empty tip
    // with the message "Saved" shows "Saved" with the tip's icon and the primary colour.
    if (statusBarHasText(tip))
        result.text = *tip;
    else if (statusBarHasText(statusMessage))
        result.text = *statusMessage;
    else
        result.text = idleText();

    if (tip)
        result.iconName = QStringLiteral("cursorarrow.click.2");
    else if (statusMessage)
        result.iconName = QStringLiteral("info.circle");
    else
        result.iconName = QStringLiteral("lightbulb");

    result.textColor = tip ? QMTheme::Palette::textPrimary() : QMTheme::Palette::textSecondary();
    return result;
}

StatusBar::Content StatusBar::currentContent() const
{
    // Either source may be null from the start or destroyed later; it then counts as having
    // nothing to say.
    return content(m_tips ? m_tips->tip() : std::nullopt, m_editor ? m_editor->statusMessage() : std::nullopt);
}

QSize StatusBar::sizeHint() const
{
    return {400, int(QMTheme::Metrics::statusBarHeight)};
}

QSize StatusBar::minimumSizeHint() const
{
    // A long text is cut, never a reason to widen the window.
    return {0, int(QMTheme::Metrics::statusBarHeight)};
}

void StatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QMTheme::Palette::panelHeader());
    painter.fillRect(QRect(0, 0, width(), 1), QMTheme::Palette::divider());

    const Content shown = currentContent();
    const double inset = QMTheme::Spacing::medium;
    const QRectF iconFrame(inset, 0, statusBarIconWidth, height());
    SymbolIcon::paint(painter, shown.iconName, iconFrame, statusBarSymbolSize, QMTheme::Palette::textTertiary());

    const double textLeft = iconFrame.right() + QMTheme::Spacing::small;
    // The minimum width is 0, so the bar can be narrower than its insets; the clamp keeps the text
    // width from going negative.
    const QRectF textFrame(textLeft, 0, std::max(0.0, width() - inset - textLeft), height());
    painter.setFont(QMTheme::Typography::label());
    painter.setPen(shown.textColor);
    // Newlines become spaces before the text is measured and cut, so a message of several lines
    // stays on one. The change is made on a copy.
    const QString line = QString(shown.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString elided = painter.fontMetrics().elidedText(line, Qt::ElideRight, int(textFrame.width()));
    painter.drawText(textFrame, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
}
