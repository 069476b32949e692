/*
 * Builds the preview's widgets once, then keeps them in step with one asset, one document and one
 * player. The presenter calls bind, which stores the asset, hooks up the document and leaves a
 * changed asset to startAsset; that loads the player or has a still decoded on a worker thread.
 * Player signals, document changes and finished decodes end in refresh, which works out texts,
 * visibility and enabled states afresh. The add commands look the asset up again in the document
 * before they create a layer. A serial number marks late decodes, so that one for a replaced asset
 * or a closed window is dropped.
 */
#include "library/preview/MediaPreviewWindow.h"

#include "document/ProjectDocument.h"
#include "library/preview/MediaPreviewPresenter.h"
#include "library/preview/SelectionScrubber.h"
#include "model/project/MediaAssetAccess.h"
#include "platform/image/StillImageReader.h"
#include "platform/media/MediaAccessManager.h"
#include "playback/FutureContinuation.h"
#include "playback/MediaPreviewPlayer.h"
#include "playback/PlaybackController.h"
#include "render/VectorImageRasterizer.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/PlainText.h"
#include "ui/controls/PushButtonLook.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/SheetWidgets.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <initializer_list>

using namespace QMTheme;

namespace {

// Each call makes a new object on the same per-user INI store, so restoreFrame and saveFrame agree
// on where the frame lies. The temporary writes its changes out when it is destroyed.
QSettings previewSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                     QStringLiteral("Quillmoor"));
}

// Takes no focus, so a click leaves the keyboard with the window. `name` is read as Latin-1 and
// becomes the object name.
QPushButton* smallButton(const QString& title, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(QString::fromLatin1(name));
    PushButtonLook::apply(button);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// `keys` press `button` at once, in this window alone; they do nothing while
// the button is disabled or hidden. (A button's own shortcut would click it
// only after its pressed look has shown, and its title would replace it.)
void pressOnKeys(QWidget* window, QAbstractButton* button, std::initializer_list<Qt::Key> keys)
{
    // One shortcut object per key, so that Return and Enter can both press the same button.
    for (const Qt::Key key : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), window);
        shortcut->setContext(Qt::WindowShortcut);
        // The button is the connection's context object, so the handler goes when the button does.
        QObject::connect(shortcut, &QShortcut::activated, button, [button] {
            // click() by itself ignores a disabled button but not a hidden one. Without the
            // visibility test a key could still press a transport button while a still hides the
            // whole transport.
            if (button->isEnabled() && button->isVisible())
                button->click();
        });
    }
}

// Play and pause: the symbol of what a click does next, dimmed while disabled.
class PlayButton : public QMPlainButton {
public:
    explicit PlayButton(QWidget* parent) : QMPlainButton(parent)
    {
        setObjectName(QStringLiteral("previewPlayButton"));
        setFixedSize(Metrics::Library::previewPlayButton, Metrics::Library::previewPlayButton);
        setFocusPolicy(Qt::NoFocus);
    }
    // Changes the symbol only. A click goes to the player's togglePlay, and the new state comes
    // back here through refresh.
    void setPlaying(bool playing)
    {
        m_playing = playing;
        update();
    }
    bool isShowingPause() const { return m_playing; }

protected:
    void paintLabel(QPainter& painter) override
    {
        // Multiplied rather than set, so an opacity the painter already carries is kept.
        painter.setOpacity(painter.opacity() * (isEnabled() ? 1.0 : 0.35));
        SymbolIcon::paint(painter, m_playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
                          QRectF(rect()), 14, Palette::textPrimary());
    }

private:
    bool m_playing = false;
};

// A still at full resolution, through the still readers and within their
// size limits; vector files are drawn large. Runs on a worker thread.
QImage decodeStill(const QString& path)
{
    if (VectorImageRasterizer::isVector(path))
        return VectorImageRasterizer::rasterise(path);
    return imaging::readStillImageUpright(path);
}

} // namespace

QString MediaPreviewWindow::frameKey()
{
    return QStringLiteral("MediaPreviewWindow");
}

// The player is a child of the window and is made before the layout, because the picture, the
// scrubber and the transport buttons are wired to it while they are built. The labels start empty
// and are filled by bind.
MediaPreviewWindow::MediaPreviewWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), m_preview(new MediaPreviewPlayer(this))
{
    setObjectName(QStringLiteral("mediaPreviewWindow"));
    // Closing destroys the window, which empties the presenter's QPointer; the next show then
    // makes a new window and restores its frame.
    setAttribute(Qt::WA_DeleteOnClose);
    // The window itself takes the keys; its buttons take no focus.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(minimumContentSize);
    resize(defaultContentSize);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Palette::panelBackground());
    setPalette(colours);
    setAutoFillBackground(true);
    // The default sizing acts on the window the presenter holds, not on `this`; setSizer replaces
    // it.
    m_sizer = [](double width, double height, double chrome) {
        MediaPreviewPresenter::sizeWindowToMedia(width, height, chrome);
    };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(new DividerLine(Qt::Horizontal, this));
    m_area = new MediaPreview(*m_preview, MediaPreview::Look::window, QStringLiteral("previewArea"), this);
    applyStatusTip(m_area, tr("Double-click to toggle Fit / Actual Size"));
    connect(m_area, &MediaPreview::doubleClicked, this, [this] { setShowsActualSize(!m_showsActualSize); });
    // Stretch 1 gives the picture the spare height, so enlarging the window enlarges the picture
    // and not the rows around it.
    column->addWidget(m_area, 1);
    column->addWidget(new DividerLine(Qt::Horizontal, this));
    column->addWidget(makeTransport());
    m_transportDivider = new DividerLine(Qt::Horizontal, this);
    column->addWidget(m_transportDivider);
    column->addWidget(makeFooter());

    // These signals can change which controls are enabled or shown, so they run the full refresh.
    for (const auto signal : {&MediaPreviewPlayer::durationChanged, &MediaPreviewPlayer::isPlayingChanged,
                              &MediaPreviewPlayer::loadErrorChanged, &MediaPreviewPlayer::inPointChanged,
                              &MediaPreviewPlayer::outPointChanged})
        connect(m_preview, signal, this, &MediaPreviewWindow::refresh);
    // The time moves on throughout playback, so it rewrites one label and skips refresh's check
    // that the file exists.
    connect(m_preview, &MediaPreviewPlayer::currentTimeChanged, this, &MediaPreviewWindow::refreshTime);
}

MediaPreviewWindow::~MediaPreviewWindow() = default;

// ---- Layout. ----

QWidget* MediaPreviewWindow::makeHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    const int pad = int(Spacing::medium);
    row->setContentsMargins(pad, pad, pad, pad);
    row->setSpacing(pad);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(PixelSpacing::minimal);
    m_name = new ElidedLabel(Typography::sectionHeading(), Palette::textPrimary(), Qt::ElideMiddle, header);
    m_name->setObjectName(QStringLiteral("previewName"));
    titles->addWidget(m_name);
    m_subtitle = plainLabel(QString(), Typography::label(), Palette::textTertiary(), header);
    m_subtitle->setObjectName(QStringLiteral("previewSubtitle"));
    titles->addWidget(m_subtitle);
    // The titles take the spare width; a name too long for it is elided in the middle.
    row->addLayout(titles, 1);
    m_marks = plainLabel(QString(), Typography::value(), Palette::accent(), header);
    m_marks->setObjectName(QStringLiteral("previewMarks"));
    row->addWidget(m_marks);
    m_scaleToggle = smallButton(tr("Actual Size"), "scaleToggle", header);
    connect(m_scaleToggle, &QPushButton::clicked, this, [this] { setShowsActualSize(!m_showsActualSize); });
    row->addWidget(m_scaleToggle);
    m_sizeButton = smallButton(tr("Size Window"), "sizeWindowButton", header);
    applyStatusTip(m_sizeButton, tr("Resize this window to the media’s original size"));
    connect(m_sizeButton, &QPushButton::clicked, this, &MediaPreviewWindow::sizeWindow);
    row->addWidget(m_sizeButton);
    return header;
}

QWidget* MediaPreviewWindow::makeTransport()
{
    // One container for all that concerns time, so bind can hide it in a single step for a still.
    m_transport = new QWidget(this);
    m_transport->setObjectName(QStringLiteral("previewTransport"));
    auto* column = new QVBoxLayout(m_transport);
    column->setContentsMargins(int(Spacing::medium), int(Spacing::small), int(Spacing::medium), int(Spacing::small));
    column->setSpacing(int(Spacing::small));
    column->addWidget(new SelectionScrubber(*m_preview, m_transport));

    auto* row = new QHBoxLayout;
    row->setSpacing(int(Spacing::medium));
    m_time = plainLabel(QString(), Typography::timecode(), Palette::textPrimary(), m_transport);
    m_time->setObjectName(QStringLiteral("previewTime"));
    m_time->setMinimumWidth(Metrics::Library::previewTimeWidth);
    row->addWidget(m_time);
    auto* play = new PlayButton(m_transport);
    // Held as a QAbstractButton because the header cannot name PlayButton, which is local to this
    // source; refresh casts it back.
    m_play = play;
    pressOnKeys(this, play, {Qt::Key_Space});
    applyStatusTip(play, tr("Play / Pause (Space)"));
    connect(play, &QAbstractButton::clicked, m_preview, &MediaPreviewPlayer::togglePlay);
    row->addWidget(play);
    m_markIn = smallButton(tr("Mark In"), "markInButton", m_transport);
    pressOnKeys(this, m_markIn, {Qt::Key_I});
    applyStatusTip(m_markIn, tr("Set In at the playhead (I)"));
    connect(m_markIn, &QPushButton::clicked, m_preview, &MediaPreviewPlayer::markIn);
    row->addWidget(m_markIn);
    m_markOut = smallButton(tr("Mark Out"), "markOutButton", m_transport);
    pressOnKeys(this, m_markOut, {Qt::Key_O});
    applyStatusTip(m_markOut, tr("Set Out at the playhead (O)"));
    connect(m_markOut, &QPushButton::clicked, m_preview, &MediaPreviewPlayer::markOut);
    row->addWidget(m_markOut);
    auto* clear = new sheetwidgets::LinkButton(tr("Clear In/Out"), false, m_transport);
    clear->setObjectName(QStringLiteral("clearMarksButton"));
    clear->setFocusPolicy(Qt::NoFocus);
    m_clear = clear;
    applyStatusTip(clear, tr("Use the whole clip again"));
    connect(clear, &QAbstractButton::clicked, m_preview, &MediaPreviewPlayer::clearSelection);
    row->addWidget(clear);
    row->addStretch(1);
    m_duration = plainLabel(QString(), Typography::value(), Palette::textTertiary(), m_transport);
    m_duration->setObjectName(QStringLiteral("previewDuration"));
    row->addWidget(m_duration);
    column->addLayout(row);
    return m_transport;
}

QWidget* MediaPreviewWindow::makeFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    const int pad = int(Spacing::medium);
    row->setContentsMargins(pad, pad, pad, pad);
    m_close = smallButton(tr("Close"), "closeButton", footer);
    pressOnKeys(this, m_close, {Qt::Key_Escape});
    connect(m_close, &QPushButton::clicked, this, [] { MediaPreviewPresenter::close(); });
    row->addWidget(m_close);
    row->addStretch(1);
    m_addEntire = smallButton(tr("Add Entire Clip"), "addEntireClipButton", footer);
    applyStatusTip(m_addEntire, tr("Ignore the in and out points and add the whole clip"));
    connect(m_addEntire, &QPushButton::clicked, this, &MediaPreviewWindow::addEntireClip);
    row->addWidget(m_addEntire);
    m_add = smallButton(tr("Add to Timeline"), "addButton", footer);
    // The keypad's Enter is a Return too.
    pressOnKeys(this, m_add, {Qt::Key_Return, Qt::Key_Enter});
    // A still has no marked range, so it is added without a duration. Other media go in with the
    // player's in point and selection length, even when nothing is trimmed.
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (m_asset.isStill())
            addEntireClip();
        else
            addSelectionToTimeline();
    });
    row->addWidget(m_add);
    return footer;
}

// ---- Binding and the per-asset step. ----

void MediaPreviewWindow::bind(const MediaAsset& asset, WorkspaceContext& context)
{
    // Decided before m_asset is overwritten below. A rename keeps id and path, so the player and
    // the scale mode are left alone; a replaced file changes the path and starts over.
    const bool another = !m_hasAsset || asset.id != m_asset.id || asset.path != m_asset.path;
    // Binding the same context again skips this block, so projectChanged is not connected twice.
    // For another context the old connections must go first: otherwise edits in the former
    // document would still call followDocument, and the end of its context would close this
    // window.
    if (m_context != &context) {
        disconnect(m_documentConnection);
        disconnect(m_contextConnection);
        m_context = &context;
        m_document = context.documentPointer();
        m_editor = &context.editor();
        m_playback = &context.playback();
        if (m_document)
            m_documentConnection = connect(m_document.data(), &ProjectDocument::projectChanged, this,
                                           &MediaPreviewWindow::followDocument);
        // Its document's window is going: so is this window, which would
        // otherwise edit a document that is no more.
        m_contextConnection = connect(&context, &QObject::destroyed, this, &QWidget::close);
    }
    // Stored before the calls below, because mediaPixelSize, startAsset and refresh read m_asset
    // and not the parameter.
    m_asset = asset;
    m_hasAsset = true;
    setWindowTitle(tr("Preview — %1").arg(asset.name));
    m_name->setFullText(asset.name);
    m_subtitle->setText(asset.displaySubtitle());
    using Content = MediaPreview::Content;
    m_area->setContent(asset.isStill()                  ? Content::still
                       : asset.kind == MediaKind::audio ? Content::audio
                                                        : Content::video);
    m_area->setPixelSize(mediaPixelSize());
    m_area->setSubtitle(asset.displaySubtitle());
    m_transport->setVisible(!asset.isStill());
    m_transportDivider->setVisible(!asset.isStill());
    if (another)
        startAsset();
    // Needed for an unchanged asset too: another document can bring another frame rate, or may not
    // hold the asset.
    refresh();
}

// Clears what belonged to the former asset before anything new is loaded, so an old picture or
// error message does not stand over the new one.
void MediaPreviewWindow::startAsset()
{
    setShowsActualSize(false);
    m_fullStillImage = QImage();
    m_stillLoadError.reset();
    m_area->setStill(QImage());
    // Raised for video and sound as well, so a still decode that is under way cannot land on them.
    ++m_stillSerial;
    if (m_asset.isStill()) {
        // Nothing of the clip shown before goes on sounding or failing under the still.
        m_preview->unload();
        loadFullStill();
        return;
    }
    m_preview->load(m_asset);
}

// The worker gets its own copy of the path and touches no member of the window; the result is
// taken over in the callback.
void MediaPreviewWindow::loadFullStill()
{
    if (!m_asset.isStill())
        return;
    m_stillLoadError.reset();
    // The location found by restoring access is preferred when it is a local file; otherwise the
    // stored path is tried.
    const std::optional<QUrl> reachable = restoreAccess(MediaAccessManager::shared(), m_asset);
    const QString path = reachable && reachable->isLocalFile() ? reachable->toLocalFile() : m_asset.path;
    // Say still A starts with serial 4 and showing B raises it to 5: A's result carries 4 and is
    // dropped, even when it arrives after B's.
    const quint64 serial = m_stillSerial;
    playback_detail::whenFinished(this, QtConcurrent::run([path] { return decodeStill(path); }),
                                  [this, serial](const QImage& image) {
                                      // A still decoded for an asset the window no longer shows is dropped.
                                      if (serial != m_stillSerial)
                                          return;
                                      // A failed decode arrives as a null image. It is stored like
                                      // any other, and the error text set with it is what refresh
                                      // puts over the picture area.
                                      m_fullStillImage = image;
                                      if (image.isNull())
                                          m_stillLoadError = tr("Could not open this image.");
                                      m_area->setStill(image);
                                      refresh();
                                      // Emitted last, so a listener finds the image, the error
                                      // text and the buttons already settled.
                                      Q_EMIT stillLoaded();
                                  });
}

// ---- What the window shows. ----

FrameRate MediaPreviewWindow::frameRate() const
{
    if (m_asset.frameRate)
        return *m_asset.frameRate;
    if (m_document) {
        if (const Composition* composition = m_document->activeComposition())
            return composition->frameRate;
    }
    return FrameRate::fps30;
}

QSizeF MediaPreviewWindow::mediaPixelSize() const
{
    // A stored size of 0 × 1080 gives 1 × 1080, so sizing does not work with an empty side.
    return QSizeF(std::max(m_asset.naturalSize.width, 1.0), std::max(m_asset.naturalSize.height, 1.0));
}

// The button's title names the mode that a click leads to, not the one in force.
void MediaPreviewWindow::setShowsActualSize(bool actualSize)
{
    m_showsActualSize = actualSize;
    m_area->setActualSize(actualSize);
    m_scaleToggle->setText(actualSize ? tr("Fit") : tr("Actual Size"));
    applyStatusTip(m_scaleToggle,
                   actualSize ? tr("Scale media to fit the window") : tr("Show media at original pixel size (1:1)"));
}

// Returns a copy, so a caller can change the document and go on using the asset. A value also
// means that m_document and m_context were not null, which followDocument and addToTimeline rely
// on when they dereference them.
std::optional<MediaAsset> MediaPreviewWindow::heldAsset() const
{
    if (!m_document || !m_context)
        return std::nullopt;
    const MediaAsset* held = m_document->project().asset(m_asset.id);
    return held ? std::optional<MediaAsset>(*held) : std::nullopt;
}

void MediaPreviewWindow::followDocument()
{
    const std::optional<MediaAsset> held = heldAsset();
    // bind ends in its own refresh. When the asset is unchanged, or the document holds it no more,
    // the last known one stays on show and only the controls are brought up to date.
    if (held && !(*held == m_asset))
        bind(*held, *m_context);
    else
        refresh();
}

// Works from the current state alone and keeps nothing between calls, so its callers need not say
// what has changed.
void MediaPreviewWindow::refresh()
{
    const MediaPreviewPlayer& player = *m_preview;
    const bool still = m_asset.isStill();
    const bool trimmed = player.hasTrimmedSelection();
    const Timecode timecode(frameRate());

    m_marks->setVisible(!still && trimmed);
    if (!still && trimmed)
        m_marks->setText(
            tr("In %1 → Out %2")
                .arg(timecode.shortStringFor(player.inPoint()), timecode.shortStringFor(player.outPoint())));
    m_sizeButton->setEnabled(m_asset.kind != MediaKind::audio);
    // A still shows its own decode error or nothing; the player's error counts for video and sound
    // only.
    m_area->setMessage(m_stillLoadError ? m_stillLoadError : still ? std::nullopt : player.loadError());

    // A positive duration is taken as the sign that there is media to work on. Marking needs only
    // that; playing also needs the absence of a load error.
    const bool ready = player.duration().isPositive();
    m_play->setEnabled(ready && !player.loadError());
    // The cast holds because makeTransport stores a PlayButton in m_play.
    static_cast<PlayButton*>(m_play)->setPlaying(player.isPlaying());
    m_markIn->setEnabled(ready);
    m_markOut->setEnabled(ready);
    m_clear->setVisible(trimmed);
    m_duration->setText(timecode.stringFor(player.duration()));
    refreshTime();

    // Only while the file is there and the document still holds the asset.
    const bool addable = m_asset.fileExists() && heldAsset().has_value();
    if (still) {
        m_add->setText(tr("Add to Timeline"));
        applyStatusTip(m_add, tr("Place this clip on the timeline at the playhead"));
        m_add->setEnabled(addable);
        m_addEntire->setVisible(false);
    } else {
        m_add->setText(trimmed ? tr("Add Selection to Timeline") : tr("Add to Timeline"));
        applyStatusTip(m_add, tr("Add what is between the in and out points at the playhead"));
        // Disabling the button also stops Return and Enter, since pressOnKeys checks it.
        m_add->setEnabled(addable && !player.loadError() && player.selectionDuration().isPositive());
        m_addEntire->setVisible(trimmed);
        // The whole clip needs no usable selection, so neither its length nor the player's error
        // is asked for here.
        m_addEntire->setEnabled(addable);
    }
}

void MediaPreviewWindow::refreshTime()
{
    m_time->setText(Timecode(frameRate()).stringFor(m_preview->currentTime()));
}

// ---- Commands. ----

void MediaPreviewWindow::addSelectionToTimeline()
{
    const QMTime duration = m_preview->selectionDuration();
    // The button is disabled in this case, but the method is public and so checks for itself.
    if (!duration.isPositive())
        return;
    addToTimeline(m_preview->inPoint(), duration);
}

void MediaPreviewWindow::addEntireClip()
{
    // Without a duration, addLayer is given none and the status message leaves the length out.
    addToTimeline(QMTime::zero, std::nullopt);
}

// Adds the asset as the document holds it now, at the playhead of the bound playback controller.
// Does nothing once the document, its asset, the editor state or the controller is gone.
void MediaPreviewWindow::addToTimeline(const QMTime& sourceStart, const std::optional<QMTime>& duration)
{
    const std::optional<MediaAsset> asset = heldAsset();
    if (!asset || !m_editor || !m_playback)
        return;
    const QMTime playhead = m_playback->currentTime();
    const std::optional<QUuid> layer = m_document->addLayer(*asset, playhead, sourceStart, duration, std::nullopt,
                                                            std::nullopt, m_context->undoManager());
    // When no layer was made, the selection and the status line stay as they were.
    if (!layer)
        return;
    m_editor->selection().selectLayer(*layer, false);
    // The length is named only for a trimmed range: an untrimmed clip added through the selection
    // also has a duration, but its message gives just the name.
    const QString status =
        duration && m_preview->hasTrimmedSelection()
            ? tr("Added %1 (%2) to the timeline.").arg(asset->name, Timecode(frameRate()).shortStringFor(*duration))
            : tr("Added %1 to the timeline.").arg(asset->name);
    m_editor->showStatus(status);
}

void MediaPreviewWindow::sizeWindow()
{
    setShowsActualSize(true);
    // A 1920 × 1080 video with 200 of chrome asks the presenter for 1944 × 1280, which a visible
    // area of 1920 × 1040 cuts to 1888 × 1008. A 100 × 100 still ends at the minimum, 420 × 320.
    const QSizeF size = mediaPixelSize();
    // Calling an empty std::function would throw, and setSizer can be given one.
    if (m_sizer)
        m_sizer(size.width(), size.height(), chromeHeight());
}

// ---- The window's frame and its end. ----

void MediaPreviewWindow::restoreFrame()
{
    // With nothing saved, the default size set in the constructor stands.
    const QByteArray frame = previewSettings().value(frameKey()).toByteArray();
    if (!frame.isEmpty())
        restoreGeometry(frame);
}

void MediaPreviewWindow::saveFrame() const
{
    previewSettings().setValue(frameKey(), saveGeometry());
}

void MediaPreviewWindow::hideEvent(QHideEvent* event)
{
    // An accepted close hides the window as well, so this saves the last frame on that path too.
    saveFrame();
    QWidget::hideEvent(event);
}

void MediaPreviewWindow::closeEvent(QCloseEvent* event)
{
    m_preview->tearDown();
    // Deletion after a close is deferred, so a decode may still come back in between; the raised
    // serial makes its callback return at once.
    ++m_stillSerial;
    QWidget::closeEvent(event);
}
