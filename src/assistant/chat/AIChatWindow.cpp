/*
 * Ties the session to the widgets in both directions. The constructor builds toolbar, list and
 * composer, connects the session's signals, then fills the list and the prompt from what the
 * session already holds. Typing goes to the session as its draft, and the draft's signal returns
 * to refreshState(), which sets the buttons. A changed line count raises `m_followNewest`; while
 * it is up, a change of the scroll range starts or retargets one animation, and the end of that
 * animation lowers it.
 */
#include "assistant/chat/AIChatWindow.h"

#include "assistant/engine/AISession.h"
#include "assistant/chat/AIChatList.h"
#include "assistant/chat/AIPromptField.h"
#include "assistant/settings/AISettingsSheet.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/SheetWidgets.h"
#include "ui/controls/StatusTip.h"
#include "ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPushButton* chatToolbarButton(const QString& text, const QString& name, const QString& tip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFont(QMTheme::Typography::label());
    applyStatusTip(button, tip);
    return button;
}

} // namespace

AIChatWindow::AIChatWindow(AISession& session, AISettings& settings, AISettingsSheetState::Service service,
                           QWidget* parent)
    : QWidget(parent), m_session(session), m_settings(settings), m_service(std::move(service))
{
    setObjectName(QStringLiteral("aiChatView"));
    setMinimumSize(minimumWidth, minimumHeight);
    sheetwidgets::applySheetPalette(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The three build functions create the widgets that the handlers connected below use, so they
    // come first.
    column->addWidget(buildToolbar());
    column->addWidget(new DividerLine(Qt::Horizontal, this));
    column->addWidget(buildMessageList(), 1);
    column->addWidget(new DividerLine(Qt::Horizontal, this));
    column->addWidget(buildComposer());

    connect(&m_session, &AISession::messagesChanged, this, [this] {
        const std::size_t before = m_list->lineCount();
        m_list->syncTo(m_session.messages());
        if (m_list->lineCount() != before)
            scrollToNewest();
    });
    connect(&m_session, &AISession::isBusyChanged, this, &AIChatWindow::refreshState);
    connect(&m_session, &AISession::draftChanged, this, [this](const QString& draft) {
        // After typing here the texts already match, and rewriting the field would throw the
        // cursor to the end; only a draft that differs is put in.
        if (m_prompt->toPlainText() != draft) {
            const QSignalBlocker blocker(m_prompt);
            m_prompt->setPlainText(draft);
            m_prompt->moveCursor(QTextCursor::End);
        }
        refreshState();
    });

    // Shown as it is: the list starts at its top until the count next changes.
    m_list->syncTo(m_session.messages());
    {
        const QSignalBlocker blocker(m_prompt);
        m_prompt->setPlainText(m_session.draft());
    }
    refreshState();
}

QWidget* AIChatWindow::buildToolbar()
{
    using namespace QMTheme;
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("toolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(PixelSpacing::medium, PixelSpacing::small, PixelSpacing::medium, PixelSpacing::small);
    row->setSpacing(PixelSpacing::small);

    auto* icon = new SymbolLabel(QStringLiteral("sparkles"), QMTheme::Metrics::Symbol::xLarge, bar);
    icon->setObjectName(QStringLiteral("sparkles"));
    icon->setColor(Palette::accent());
    row->addWidget(icon);

    m_statusLabel = new ElidedLabel(bar);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setFont(Typography::label());
    sheetwidgets::setTextColor(m_statusLabel, Palette::textSecondary());
    row->addWidget(m_statusLabel, 1);
    refreshStatusLabel();

    auto* settings = chatToolbarButton(tr("Settings…"), QStringLiteral("settings"),
                                       tr("Choose a provider, model and API key"), bar);
    connect(settings, &QPushButton::clicked, this, &AIChatWindow::showSettings);
    m_newThread = chatToolbarButton(tr("New Thread"), QStringLiteral("newThread"),
                                    tr("Start a fresh conversation — your project is untouched"), bar);
    connect(m_newThread, &QPushButton::clicked, &m_session, &AISession::clearThread);
    m_cancel =
        chatToolbarButton(tr("Cancel"), QStringLiteral("cancelTurn"), tr("Stop the assistant's current turn"), bar);
    connect(m_cancel, &QPushButton::clicked, &m_session, &AISession::cancel);
    row->addWidget(settings);
    row->addWidget(m_newThread);
    row->addWidget(m_cancel);
    return bar;
}

QWidget* AIChatWindow::buildMessageList()
{
    m_list = new AIChatList(this);
    // The range changes as rows are laid out; animateScrollToEnd() returns at once unless a scroll
    // to the newest line is wanted.
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, &AIChatWindow::animateScrollToEnd);
    return m_list;
}

QWidget* AIChatWindow::buildComposer()
{
    using namespace QMTheme;
    auto* composer = new QWidget(this);
    composer->setObjectName(QStringLiteral("composer"));
    auto* row = new QHBoxLayout(composer);
    row->setContentsMargins(PixelSpacing::medium, PixelSpacing::medium, PixelSpacing::medium, PixelSpacing::medium);
    row->setSpacing(PixelSpacing::small);

    m_prompt = new AIPromptField(composer);
    m_prompt->setFont(Typography::label());
    m_prompt->document()->setDocumentMargin(PixelSpacing::small);
    m_prompt->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: %1; border-radius: %2px; }")
                                .arg(css(Palette::panelElevated()))
                                .arg(Radius::small));
    applyStatusTip(m_prompt, tr("Describe the change you want — only project details are sent, never your media"));
    // Each edit is stored in the session, which is why Return and the send button below can call
    // send() without passing any text.
    connect(m_prompt, &QPlainTextEdit::textChanged, this, [this] { m_session.setDraft(m_prompt->toPlainText()); });
    connect(m_prompt, &AIPromptField::submitted, &m_session, &AISession::send);

    m_send = new QMPlainButton(composer);
    m_send->setObjectName(QStringLiteral("send"));
    m_sendSymbol =
        new SymbolLabel(QStringLiteral("arrow.up.circle.fill"), QMTheme::Metrics::Assistant::sendSymbolSize, m_send);
    m_send->setLabel(m_sendSymbol);
    applyStatusTip(m_send, tr("Send"));
    connect(m_send, &QAbstractButton::clicked, &m_session, &AISession::send);
    // Both sit on the bottom edge, so the send button stays beside the last line while the field
    // grows.
    row->addWidget(m_prompt, 1, Qt::AlignBottom);
    row->addWidget(m_send, 0, Qt::AlignBottom);
    return composer;
}

void AIChatWindow::refreshStatusLabel()
{
    m_statusLabel->setFullText(m_settings.statusLabel());
}

bool AIChatWindow::hasSomethingToSend() const
{
    // Blanks alone do not count: a draft of two spaces and a line break trims to nothing and
    // leaves the send button disabled.
    return !m_session.isBusy() && !m_session.draft().trimmed().isEmpty();
}

// Derives the controls from the session's present state rather than from what changed, so the
// signals can arrive in either order. A running turn locks the prompt and New Thread and shows
// Cancel.
void AIChatWindow::refreshState()
{
    const bool busy = m_session.isBusy();
    m_newThread->setEnabled(!busy);
    m_cancel->setVisible(busy);
    m_prompt->setEnabled(!busy);
    const bool canSend = hasSomethingToSend();
    m_send->setEnabled(canSend);
    m_sendSymbol->setColor(canSend ? QMTheme::Palette::accent() : QMTheme::Palette::textTertiary());
}

void AIChatWindow::scrollToNewest()
{
    // Emptying the transcript changes the count too, say from 5 to 0, but leaves nothing to scroll
    // to.
    if (m_list->lineCount() == 0)
        return;
    // The new rows are laid out later; the range that grows then is followed.
    m_followNewest = true;
    // The range may have changed already inside syncTo(), before the flag was up, and may not
    // change again; this call starts the scroll in that case.
    QTimer::singleShot(0, this, &AIChatWindow::animateScrollToEnd);
}

void AIChatWindow::animateScrollToEnd()
{
    if (!m_followNewest)
        return;
    QScrollBar* bar = m_list->verticalScrollBar();
    // A range that grows during the scroll moves the target instead of starting a second
    // animation: an end of 500 becomes 620 and the same run goes on.
    if (m_scrollAnimation) {
        m_scrollAnimation->setEndValue(bar->maximum());
        return;
    }
    // With no start value set, the run begins at the bar's present position. It deletes itself
    // when it stops, which empties the pointer and lets a later call make a new one.
    m_scrollAnimation = new QPropertyAnimation(bar, "value", this);
    m_scrollAnimation->setObjectName(QStringLiteral("scrollAnimation"));
    m_scrollAnimation->setDuration(200);
    m_scrollAnimation->setEndValue(bar->maximum());
    connect(m_scrollAnimation, &QAbstractAnimation::finished, this, [this] {
        QScrollBar* bar = m_list->verticalScrollBar();
        // A range that grew while the animation ran is caught up with.
        if (bar->value() != bar->maximum()) {
            bar->setValue(bar->maximum());
        }
        // From here on a change of range, as from resizing the window, no longer moves the view to
        // the end.
        m_followNewest = false;
    });
    m_scrollAnimation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AIChatWindow::showSettings()
{
    // The pointer empties when the closed sheet is deleted, so at most one sheet is open and the
    // next is made anew.
    if (m_sheet) {
        m_sheet->raise();
        m_sheet->activateWindow();
        return;
    }
    m_sheet = new AISettingsSheet(m_settings, m_service, this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the status line is re-read when the sheet finishes, whether
    // accepted or dismissed.
    connect(m_sheet, &QDialog::finished, this, &AIChatWindow::refreshStatusLabel);
    m_sheet->open();
}
