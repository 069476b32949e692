/*
 * Drives one CameraCaptureSession from a sheet of menus, a live picture and two buttons. A menu
 * choice or a press calls the session; the session's signals lead back to refresh, fillDeviceMenus
 * and selectionChanged, which set the widgets from the session's state. A recording passes through
 * beginRecording and finishRecording, and the latter waits for the movie and then for its import
 * before it closes the sheet. During that wait m_isBusy turns away a second finish, a new start
 * and a cancel. Closing leads through done to tearDown, which does its work once.
 */
#include "capture/sheets/CameraRecordSheet.h"

#include "capture/CameraCaptureSession.h"
#include "capture/CaptureError.h"
#include "capture/DroppedFrames.h"
#include "capture/FutureSupport.h"
#include "capture/RecordingIndex.h"
#include "capture/sheets/RecordSheetParts.h"
#include "capture/views/CameraPreviewView.h"
#include "capture/views/RecordingClockLabel.h"
#include "document/ProjectDocument.h"
#include "ui/controls/PlainText.h"
#include "ui/controls/PushButtonLook.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/import/CaptureImport.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

using namespace capture_detail;
using namespace recordsheet;

// All three parts are built before the first fillDeviceMenus and refresh, which use the menus, the
// card and the buttons without a null check. When no session is passed in, a default one is made,
// so m_session is set from here on.
CameraRecordSheet::CameraRecordSheet(WorkspaceContext& context, QWidget* parent,
                                     std::unique_ptr<CameraCaptureSession> session)
    : QDialog(parent), m_context(context),
      m_session(session ? std::move(session) : std::make_unique<CameraCaptureSession>())
{
    setObjectName(QStringLiteral("cameraRecordSheet"));
    setWindowTitle(tr("Record Camera"));
    setUpSheet(this, sheetWidth, sheetHeight);
    StatusTipController::install(this, &context.statusTips());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(new DividerLine(Qt::Horizontal, this));
    column->addWidget(makeContent(), 1);
    column->addWidget(new DividerLine(Qt::Horizontal, this));
    column->addWidget(makeFooter());

    // Four ticks a second keep the shown second close to the real one. Each tick reads m_clock
    // instead of adding 250 ms, so late ticks cause no drift: at 12300 ms the elapsed time is 12.3
    // s.
    m_timer.setInterval(250);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_elapsed = double(m_clock.elapsed()) / 1000.0;
        m_clockText->setText(RecordingClockLabel::timecode(m_elapsed));
    });

    CameraCaptureSession* published = m_session.get();
    // The list compiles only while the four signals share one signature. Their order does not
    // matter, since refresh reads the whole state anew.
    for (auto signal :
         {&CameraCaptureSession::isSessionRunningChanged, &CameraCaptureSession::isRecordingChanged,
          &CameraCaptureSession::permissionDeniedMessageChanged, &CameraCaptureSession::lastErrorChanged})
        connect(published, signal, this, &CameraRecordSheet::refresh);
    // A movie that can no longer be written ends as at "Stop & Add": its
    // failure is told now, not at a later press.
    connect(published, &CameraCaptureSession::recordingBrokeOff, this, &CameraRecordSheet::finishRecording);
    // Until this sheet has dealt with it, the movie is in the recording
    // index, so that a run that ends meanwhile leaves word of it.
    connect(published, &CameraCaptureSession::movieMade, this, [this](const QString& path) {
        const QMProject& project = m_context.document().project();
        RecordingIndex::add(
            {path, RecordingIndex::Kind::camera, project.id, project.name, QDateTime::currentDateTimeUtc()});
        // Kept so that unlistMovie can remove exactly the path that was added.
        m_listedMovie = path;
    });
    connect(published, &CameraCaptureSession::videoDevicesChanged, this, &CameraRecordSheet::fillDeviceMenus);
    connect(published, &CameraCaptureSession::audioDevicesChanged, this, &CameraRecordSheet::fillDeviceMenus);
    connect(published, &CameraCaptureSession::selectedVideoIDChanged, this, &CameraRecordSheet::selectionChanged);
    connect(published, &CameraCaptureSession::selectedAudioIDChanged, this, &CameraRecordSheet::selectionChanged);

    // The session's first choices are where the menus start, not a change.
    m_seenVideoID = m_session->selectedVideoID();
    // Were these left empty, the first selection signal on a visible sheet would count as a change
    // and call applyDeviceSelection, even if it named the same devices.
    m_seenAudioID = m_session->selectedAudioID();
    m_preview->setSession(published);
    fillDeviceMenus();
    refresh();
}

// Covers a sheet destroyed without having been closed, for instance along with its parent. The
// child widgets still exist in this body, because Qt deletes them in the base destructor, so
// tearDown can still use m_preview.
CameraRecordSheet::~CameraRecordSheet()
{
    tearDown();
}

QWidget* CameraRecordSheet::makeHeader()
{
    using namespace QMTheme;
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(PixelSpacing::medium, PixelSpacing::medium, PixelSpacing::medium, PixelSpacing::medium);
    row->addWidget(plainLabel(tr("Record Camera"), Typography::sectionHeading(), Palette::textPrimary(), header));
    row->addStretch(1);

    m_clockRow = new QWidget(header);
    m_clockRow->setObjectName(QStringLiteral("recordingClockRow"));
    auto* clock = new QHBoxLayout(m_clockRow);
    clock->setContentsMargins(0, 0, 0, 0);
    clock->setSpacing(PixelSpacing::tight);
    auto* dot = new SymbolLabel(QStringLiteral("circle.fill"), QMTheme::Metrics::Symbol::medium, m_clockRow);
    dot->setColor(Palette::danger());
    clock->addWidget(dot, 0, Qt::AlignVCenter);
    m_clockText = new RecordingClockLabel(Typography::labelStrong(), Palette::danger(), m_clockRow);
    m_clockText->setObjectName(QStringLiteral("recordingClock"));
    clock->addWidget(m_clockText, 0, Qt::AlignVCenter);
    row->addWidget(m_clockRow);
    // The row keeps its height whether the clock shows or not.
    QSizePolicy keep = m_clockRow->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    // sizePolicy() returns a copy, so the change takes effect only when it is set back.
    m_clockRow->setSizePolicy(keep);
    return header;
}

QWidget* CameraRecordSheet::makeContent()
{
    using namespace QMTheme;
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(PixelSpacing::medium, PixelSpacing::medium, PixelSpacing::medium, PixelSpacing::medium);
    column->setSpacing(PixelSpacing::medium);

    auto* devices = new QHBoxLayout;
    devices->setSpacing(PixelSpacing::medium);
    // Makes one captioned menu and returns it. The label and the menu get their parent at once, as
    // the devices layout joins the column only further down. Equal stretch gives both columns the
    // same share of the width.
    const auto deviceColumn = [&](const QString& caption, const QString& name, const QString& tip) {
        auto* part = new QVBoxLayout;
        part->setSpacing(PixelSpacing::tight);
        part->addWidget(plainLabel(caption, Typography::label(), Palette::textTertiary(), content));
        auto* menu = new QComboBox(content);
        menu->setObjectName(name);
        menu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        applyStatusTip(menu, tip);
        part->addWidget(menu);
        devices->addLayout(part, 1);
        return menu;
    };
    m_cameraMenu = deviceColumn(tr("Camera"), QStringLiteral("cameraMenu"), tr("Which camera to record"));
    m_microphoneMenu =
        deviceColumn(tr("Microphone"), QStringLiteral("microphoneMenu"), tr("Which microphone to record, or none"));
    column->addLayout(devices);

    // Ties a menu to one of the session's setters. The activated signal comes from the user's
    // choice alone, not from setCurrentIndex, so refilling a menu never comes back here as a
    // choice.
    const auto chosen = [this](QComboBox* menu, void (CameraCaptureSession::*set)(const std::optional<QString>&)) {
        connect(menu, &QComboBox::activated, this, [this, menu, set](int index) {
            // The item carries the device's id, so the row number never reaches the session. An
            // item without data gives an invalid QVariant, which is passed on as nullopt.
            const QVariant id = menu->itemData(index);
            (m_session.get()->*set)(id.isValid() ? std::optional(id.toString()) : std::nullopt);
        });
    };
    chosen(m_cameraMenu, &CameraCaptureSession::setSelectedVideoID);
    chosen(m_microphoneMenu, &CameraCaptureSession::setSelectedAudioID);

    auto* area = new QWidget(content);
    area->setObjectName(QStringLiteral("cameraPreviewArea"));
    area->setMinimumHeight(Metrics::Capture::cameraPreviewMinHeight);
    auto* stack = new QGridLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);
    m_preview = new CameraPreviewView(area);
    stack->addWidget(m_preview, 0, 0);
    m_card = plainLabel({}, Typography::label(), Palette::textPrimary(), area);
    m_card->setWordWrap(true);
    m_card->setObjectName(QStringLiteral("cameraMessageCard"));
    m_card->setAlignment(Qt::AlignCenter);
    m_card->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: %2px; padding: %3px; }")
                              .arg(css(withAlpha(grey(0.22), 0.78)))
                              .arg(int(Radius::small))
                              .arg(PixelSpacing::small));
    // The same cell as the preview, so the card lies over the picture; being created later, it is
    // stacked above it.
    stack->addWidget(m_card, 0, 0, Qt::AlignCenter);
    // The card keeps the standard margin from the picture's edges.
    m_card->setMaximumWidth(sheetWidth - 2 * PixelSpacing::medium - 4 * PixelSpacing::small);
    column->addWidget(area, 1);
    return content;
}

QWidget* CameraRecordSheet::makeFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    const int margin = QMTheme::PixelSpacing::medium;
    row->setContentsMargins(margin, margin, margin, margin);
    m_cancel = cancelButton(footer);
    connect(m_cancel, &QPushButton::clicked, this, &CameraRecordSheet::reject);
    row->addWidget(m_cancel);
    row->addStretch(1);
    m_record = new QPushButton(footer);
    m_record->setObjectName(QStringLiteral("recordButton"));
    // One button serves for both actions. The choice is made at the press from the session's own
    // state, which is also what refresh takes the label from.
    connect(m_record, &QPushButton::clicked, this, [this] {
        if (m_session->isRecording())
            finishRecording();
        else
            beginRecording();
    });
    row->addWidget(m_record);
    return footer;
}

// A sheet can be shown more than once, so m_prepared limits the preparation to the first time.
// Done here and not in the constructor, it leaves a sheet that is never shown without a call to
// prepare.
void CameraRecordSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_prepared)
        return;
    m_prepared = true;
    m_session->prepare();
}

// Derives the state of the clock, card, menus and buttons from the session and m_isBusy alone, so
// it may be called at any time and repeatedly. Whatever changes m_isBusy on an open sheet has to
// call it, as setBusy does.
void CameraRecordSheet::refresh()
{
    using namespace QMTheme;
    const bool recording = m_session->isRecording();
    m_clockRow->setVisible(recording);

    // A refused permission takes precedence: with both messages set, the last error stays hidden
    // until the permission message is gone.
    const std::optional<QString>& message =
        m_session->permissionDeniedMessage() ? m_session->permissionDeniedMessage() : m_session->lastError();
    m_card->setText(message.value_or(QString()));
    m_card->setVisible(bool(message));

    m_cameraMenu->setEnabled(!recording && !m_session->videoDevices().empty());
    m_microphoneMenu->setEnabled(!recording && !m_session->audioDevices().empty());

    // Cancel stays usable while recording; only a finish in flight locks it. Pressed during a
    // recording, it leads through done to tearDown, which stops the session.
    m_cancel->setEnabled(!m_isBusy);
    if (recording) {
        // The "&" is shown, not taken for a mnemonic.
        m_record->setText(menuItemText(tr("Stop & Add")));
        applyStatusTip(m_record, tr("Stop recording and add the clip to Project Media"));
        PushButtonLook::makeProminent(m_record, Palette::danger());
        // Unlike Record below, this does not ask for a running session, so a recording can still
        // be ended when the session no longer runs.
        m_record->setEnabled(!m_isBusy);
    } else {
        m_record->setText(tr("Record"));
        applyStatusTip(m_record, tr("Start recording the camera and microphone"));
        PushButtonLook::makeProminent(m_record, Palette::accent());
        m_record->setEnabled(!m_isBusy && m_session->isSessionRunning());
    }
}

void CameraRecordSheet::fillDeviceMenus()
{
    const auto fill = [](QComboBox* menu, const std::vector<capture::CaptureDevice>& devices,
                         const std::optional<QString>& selected) {
        // Clearing the menu and adding the first item both move the current index by themselves.
        // The menu's signals are held back until the right index is set.
        const QSignalBlocker quiet(menu);
        menu->clear();
        for (const capture::CaptureDevice& device : devices)
            menu->addItem(device.name, device.id);
        // An id that is not in the list gives -1, so the menu shows no choice instead of the first
        // device. With ids "a" and "b", a selection of "b" gives 1 and one of "c" gives -1.
        menu->setCurrentIndex(selected ? menu->findData(*selected) : -1);
    };
    fill(m_cameraMenu, m_session->videoDevices(), m_session->selectedVideoID());
    fill(m_microphoneMenu, m_session->audioDevices(), m_session->selectedAudioID());
    // Whether a menu is enabled depends on its list being empty or not, so the new lists call for
    // a refresh.
    refresh();
}

// Serves both selection signals, whether the change came from a menu or from the session itself.
// The menus follow in either case; the session is told to apply the selection only when the pair
// of ids differs from the last one seen.
void CameraRecordSheet::selectionChanged()
{
    const std::optional<QString>& video = m_session->selectedVideoID();
    const std::optional<QString>& audio = m_session->selectedAudioID();
    {
        const QSignalBlocker quietCamera(m_cameraMenu);
        m_cameraMenu->setCurrentIndex(video ? m_cameraMenu->findData(*video) : -1);
        const QSignalBlocker quietMicrophone(m_microphoneMenu);
        m_microphoneMenu->setCurrentIndex(audio ? m_microphoneMenu->findData(*audio) : -1);
    }
    if (video == m_seenVideoID && audio == m_seenAudioID)
        return;
    // Stored before applyDeviceSelection, so that a selection signal sent from within that call
    // with the same ids ends at the comparison above.
    m_seenVideoID = video;
    m_seenAudioID = audio;
    // Until its first show this sheet has not called prepare, so a change is merely remembered.
    if (isVisible())
        m_session->applyDeviceSelection();
}

void CameraRecordSheet::beginRecording()
{
    if (m_isBusy || m_session->isRecording())
        return;
    // A failed start leaves the sheet open and the clock untouched, because the clock is reset and
    // started only after this call has returned.
    try {
        m_session->beginRecording();
    } catch (const std::exception& error) {
        m_context.editor().showError(captureErrorDescription(error));
        return;
    }
    // The first tick comes 250 ms later; without the reset the clock row would appear with the
    // previous recording's time.
    m_elapsed = 0;
    m_clockText->setText(RecordingClockLabel::timecode(0));
    startClock();
    refresh();
}

void CameraRecordSheet::startClock()
{
    stopClock();
    m_clock.start();
    m_timer.start();
}

// Stops the ticks only. m_elapsed and the shown time stay at the last tick, so they can be about
// 250 ms short of the full length.
void CameraRecordSheet::stopClock()
{
    m_timer.stop();
}

void CameraRecordSheet::setBusy(bool busy)
{
    m_isBusy = busy;
    refresh();
}

// Reached from the button and from recordingBrokeOff, which can both come for the same recording;
// the check lets only the first through. The work is done in two waits, first for the finished
// movie and then for its import, and the window stays responsive in between.
void CameraRecordSheet::finishRecording()
{
    if (m_isBusy || !m_session->isRecording())
        return;
    // Set before the session is asked to finish, so that a recordingBrokeOff sent during that call
    // is turned away.
    setBusy(true);
    stopClock();
    whenDone(this, m_session->finishRecording(), [this](QFuture<QString> finished) {
        // Imported, or its failure told: nothing is left to mention later.
        unlistMovie();
        QString movie;
        try {
            // result() rethrows the error the finish ended with, so failures are sorted out by the
            // handlers below.
            movie = finished.result();
        } catch (const CaptureCancelled&) {
            // A cancelled finish is not reported as an error; the sheet simply becomes usable
            // again.
            setBusy(false);
            return;
        } catch (const std::exception& error) {
            setBusy(false);
            m_context.editor().showError(captureErrorDescription(error));
            return;
        }
        // Busy until the import is done: the sheet closes then.
        whenDone(this,
                 CaptureImport::importCapture(QUrl::fromLocalFile(movie), m_context,
                                              labelWithDroppedFrames(tr("Webcam"), m_session->droppedFrames())),
                 [this](const QFuture<std::optional<MediaAsset>>&) {
                     // Cleared directly, without setBusy, since the sheet closes on the next line
                     // and needs no refresh. It closes whatever the import brought.
                     m_isBusy = false;
                     accept();
                 });
    });
}

// The window's close button comes this way too, because QDialog's close event calls reject.
void CameraRecordSheet::reject()
{
    // Cancel and Escape do nothing while a finish is in flight.
    if (m_isBusy)
        return;
    QDialog::reject();
}

// Both accept and reject end here, so this one override covers every ordinary way of closing. The
// base class hides the sheet and emits finished before the session is stopped.
void CameraRecordSheet::done(int result)
{
    QDialog::done(result);
    tearDown();
}

// The exchange empties m_listedMovie as it reads it, so a second call, such as tearDown's after a
// finished recording, removes nothing.
void CameraRecordSheet::unlistMovie()
{
    if (const std::optional<QString> listed = std::exchange(m_listedMovie, std::nullopt))
        RecordingIndex::remove(*listed);
}

void CameraRecordSheet::tearDown()
{
    if (m_tornDown)
        return;
    // Set before the work, so that the destructor after done, or a call arriving meanwhile,
    // returns at once.
    m_tornDown = true;
    // Closed while recording: the movie is given up here.
    unlistMovie();
    stopClock();
    // The preview outlives the session: m_session goes with this class's members, the child
    // widgets only afterwards in the base destructor. So the preview has to let go of it here.
    m_preview->setSession(nullptr);
    m_session->stop();
}
