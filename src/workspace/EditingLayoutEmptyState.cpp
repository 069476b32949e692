/*
 * Builds a centred column of symbol, message and button between two equal stretches, which share
 * the spare height above and below it. The button's click goes out as newCompositionRequested,
 * which EditingLayout passes on as its own signal; nothing is created in the project here.
 */
#include "workspace/EditingLayoutEmptyState.h"

#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/theme/Theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr double emptyStateSymbolSize = 40;
// A large control: taller than a standard push button, with a larger title.
constexpr int largeButtonHeight = 32;
constexpr int largeButtonTitleSize = 13;
constexpr int largeButtonPadding = 18;

} // namespace

EmptyProjectState::EmptyProjectState(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyProjectState"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(int(QMTheme::Spacing::large));
    layout->addStretch(1);

    // Thin strokes are the drawing's own; the symbol is the theme's tertiary
    // text colour.
    auto* symbol = new SymbolLabel(QStringLiteral("rectangle.stack.badge.plus"), emptyStateSymbolSize, this);
    symbol->setColor(QMTheme::Palette::textTertiary());
    layout->addWidget(symbol, 0, Qt::AlignHCenter);

    auto* message = new QLabel(tr("This project has no compositions yet."), this);
    message->setObjectName(QStringLiteral("emptyProjectMessage"));
    message->setFont(QMTheme::Typography::sectionHeading());
    // Only WindowText, the role a label draws its text with, is changed in the copy; the other
    // colours stay as they were.
    QPalette messagePalette = message->palette();
    messagePalette.setColor(QPalette::WindowText, QMTheme::Palette::textSecondary());
    message->setPalette(messagePalette);
    message->setAlignment(Qt::AlignCenter);
    layout->addWidget(message, 0, Qt::AlignHCenter);

    m_button = new QPushButton(tr("New Composition"), this);
    m_button->setObjectName(QStringLiteral("newCompositionButton"));
    QFont buttonFont = QMTheme::systemFont(largeButtonTitleSize);
    m_button->setFont(buttonFont);
    m_button->setMinimumHeight(largeButtonHeight);
    // The text is measured in the font the button uses, and 18 pixels are added on each side: a
    // title 110 wide gives a minimum of 110 + 36 = 146, and a longer translation widens the button
    // with it.
    m_button->setMinimumWidth(QFontMetrics(buttonFont).horizontalAdvance(m_button->text()) + 2 * largeButtonPadding);
    applyStatusTip(m_button, tr("Create a composition or sequence to work in"));
    connect(m_button, &QPushButton::clicked, this, &EmptyProjectState::newCompositionRequested);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);

    layout->addStretch(1);
}
