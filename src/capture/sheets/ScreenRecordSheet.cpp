/*
 * Lets the user pick a display and hands the recording to a ScreenRecordingController. The
 * displays, the selection and the messages belong to the recorder's session; its signals lead to
 * fillDisplays and refresh, which rebuild the menu and set the controls. beginRecording closes the
 * sheet first and starts the recorder through m_delay afterwards. What runs after the delay must
 * therefore not touch the sheet, and a failed start is shown in the editor of the window it came
 * from.
 */
#include "capture/sheets/ScreenRecordSheet.h"

#include "capture/CaptureError.h"
#include "capture/FutureSupport.h"
#include "capture/ScreenCaptureSession.h"
#include "capture/ScreenRecordingController.h"
#include "capture/sheets/RecordSheetParts.h"
#include "ui/controls/PlainText.h"
#include "ui/controls/PushButtonLook.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace capture_detail;
using namespace recordsheet;

// Without a recorder the shared one is used. m_recorder is a reference, so a recorder passed in
// has to outlive the sheet. A delay passed in replaces the timer and decides when the start runs.
ScreenRecordSheet::ScreenRecordSheet(WorkspaceContext& context, QWidget* parent, ScreenRecordingController* recorder,
                                     Delay delay)
    : QDialog(parent), m_context(context), m_recorder(recorder ? *recorder : ScreenRecordingController::shared()),
      m_delay(std::move(delay))
{
    using namespace QMTheme;
    if (!m_delay) {
        // The lambda holds a pointer to the recorder and not the sheet, which may be gone when the
        // timer fires. As the timer's context object, the recorder also makes Qt drop the start if
        // it is destroyed first.
        m_delay = [recorder = &m_recorder](std::function<void()> action) {
            QTimer::singleShot(startDelayMilliseconds, recorder, std::move(action));
        };
    }
    setObjectName(QStringLiteral("screenRecordSheet"));
    setWindowTitle(tr("Record Screen"));
    setUpSheet(this, sheetWidth, sheetHeight);
    StatusTipController::install(this, &context.statusTips());

    const int margin = PixelSpacing::medium;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(margin, margin, margin, margin);
    headerRow->addWidget(
        plainLabel(tr("Record Screen"), Typography::sectionHeading(), Palette::textPrimary(), header));
    headerRow->addStretch(1);
    column->addWidget(header);
    column->addWidget(new DividerLine(Qt::Horizontal, this));

    auto* content = new QWidget(this);
    auto* items = new QVBoxLayout(content);
    items->setContentsMargins(margin, margin, margin, margin);
    items->setSpacing(margin);
    auto* group = new QVBoxLayout;
    group->setSpacing(PixelSpacing::tight);
    group->addWidget(plainLabel(tr("Display"), Typography::label(), Palette::textTertiary(), content));
    m_displayMenu = new QComboBox(content);
    m_displayMenu->setObjectName(QStringLiteral("displayMenu"));
    m_displayMenu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    applyStatusTip(m_displayMenu, tr("Which display to capture"));
    group->addWidget(m_displayMenu);
    items->addLayout(group);
    auto* explanation =
        plainLabel(tr("Recording includes the cursor and system audio when available. Quillmoor minimises while you "
                      "record; press Stop on the floating panel or Esc to finish, and the clip is added to Project "
                      "Media and the timeline."),
                   Typography::label(), Palette::textSecondary(), content);
    explanation->setWordWrap(true);
    explanation->setObjectName(QStringLiteral("screenRecordExplanation"));
    items->addWidget(explanation);
    m_message = plainLabel({}, Typography::label(), Palette::warning(), content);
    m_message->setWordWrap(true);
    m_message->setObjectName(QStringLiteral("screenRecordMessage"));
    items->addWidget(m_message);
    items->addStretch(1);
    column->addWidget(content, 1);
    column->addWidget(new DividerLine(Qt::Horizontal, this));

    auto* footer = new QWidget(this);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(margin, margin, margin, margin);
    m_cancel = cancelButton(footer);
    connect(m_cancel, &QPushButton::clicked, this, &ScreenRecordSheet::reject);
    footerRow->addWidget(m_cancel);
    footerRow->addStretch(1);
    m_record = new QPushButton(tr("Record"), footer);
    m_record->setObjectName(QStringLiteral("recordButton"));
    PushButtonLook::makeProminent(m_record, Palette::accent());
    applyStatusTip(m_record, tr("Start recording — Quillmoor minimises until you press Stop or Esc"));
    connect(m_record, &QPushButton::clicked, this, &ScreenRecordSheet::beginRecording);
    footerRow->addWidget(m_record);
    column->addWidget(footer);

    ScreenCaptureSession& session = m_recorder.session();
    // Sent for the user's choice only, so the index fillDisplays sets does not come back as a
    // selection. The item's data is the display's id, which need not match its row.
    connect(m_displayMenu, &QComboBox::activated, this, [this](int index) {
        m_recorder.session().setSelectedDisplayID(quint32(m_displayMenu->itemData(index).toUInt()));
    });
    connect(&session, &ScreenCaptureSession::displaysChanged, this, &ScreenRecordSheet::fillDisplays);
    // A new selection refills the menu as well, since fillDisplays is also what sets the current
    // index.
    connect(&session, &ScreenCaptureSession::selectedDisplayIDChanged, this, &ScreenRecordSheet::fillDisplays);
    connect(&session, &ScreenCaptureSession::permissionDeniedMessageChanged, this, &ScreenRecordSheet::refresh);
    connect(&session, &ScreenCaptureSession::lastErrorChanged, this, &ScreenRecordSheet::refresh);
    connect(&m_recorder, &ScreenRecordingController::isRecordingChanged, this, &ScreenRecordSheet::refresh);
    // Shows what the session already lists, and through refresh gives the message and the buttons
    // their first state.
    fillDisplays();
}

// For example, "Studio" at 2560 by 1440 becomes "Studio — 2560×1440".
QString ScreenRecordSheet::itemText(const QString& name, int width, int height)
{
    return QStringLiteral("%1 — %2×%3").arg(name).arg(width).arg(height);
}

// Prepares the session at the first show only; showing the sheet again changes nothing.
void ScreenRecordSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_prepared)
        return;
    m_prepared = true;
    m_recorder.session().prepare();
}

void ScreenRecordSheet::fillDisplays()
{
    const ScreenCaptureSession& session = m_recorder.session();
    {
        // Refilling moves the current index by itself. The block ends before refresh, with the
        // right index already set.
        const QSignalBlocker quiet(m_displayMenu);
        m_displayMenu->clear();
        for (const ScreenCaptureSession::DisplayItem& display : session.displays())
            m_displayMenu->addItem(itemText(display.name, display.width, display.height), display.id);
        const std::optional<quint32>& selected = session.selectedDisplayID();
        // A selected display that is not in the list gives -1, and the menu then shows no choice
        // rather than the first display.
        m_displayMenu->setCurrentIndex(selected ? m_displayMenu->findData(*selected) : -1);
    }
    refresh();
}

void ScreenRecordSheet::refresh()
{
    const ScreenCaptureSession& session = m_recorder.session();
    // The permission message comes first; the last error is shown only when there is none.
    const std::optional<QString>& message =
        session.permissionDeniedMessage() ? session.permissionDeniedMessage() : session.lastError();
    m_message->setText(message.value_or(QString()));
    m_message->setVisible(bool(message));
    const bool listed = !session.displays().empty();
    m_displayMenu->setEnabled(listed);
    m_cancel->setEnabled(!m_isBusy);
    // The recorder can be shared, so a recording started elsewhere disables Record here too. An
    // empty display list does the same.
    m_record->setEnabled(!m_isBusy && !m_recorder.isRecording() && listed);
}

// Once beginRecording has set m_isBusy, Cancel and Escape can no longer reject the sheet.
void ScreenRecordSheet::reject()
{
    if (m_isBusy)
        return;
    QDialog::reject();
}

void ScreenRecordSheet::beginRecording()
{
    // The button's state stands for all the conditions in refresh, so they hold here without being
    // repeated.
    if (!m_record->isEnabled())
        return;
    m_isBusy = true;
    refresh();
    // Closed before the delay begins, so the sheet is already hidden when the recording starts.
    accept();
    // The start outlives the sheet; it reports to the window it came from.
    QPointer<WorkspaceContext> context = &m_context;
    ScreenRecordingController* recorder = &m_recorder;
    // Captures copies of the two pointers and nothing of the sheet. If the window goes away during
    // the delay, context turns null and no recording is started.
    m_delay([recorder, context] {
        if (!context)
            return;
        whenDone(recorder, recorder->start(*context), [context](QFuture<void> started) {
            try {
                // Called for its rethrow: waitForFinished passes on the exception stored in the
                // future, so a failed start reaches the handler below.
                started.waitForFinished();
            } catch (const std::exception& error) {
                // Checked a second time, because the window can also close while the start is
                // under way.
                if (context)
                    context->editor().showError(captureErrorDescription(error));
            }
        });
    });
}
