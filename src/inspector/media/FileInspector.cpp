/*
 * Shows one media file by its URL and imports it on request. load() clears the panel and starts a
 * chain: lookAtFile finds the kind and size off the GUI thread, probe reads the media's properties
 * if there is a kind, and the result goes to the still decoder or the preview player. showState
 * rebuilds the panel from the members after the look and after the probe. Each load raises
 * m_generation, and media results that carry an older number are dropped.
 */
#include "inspector/media/FileInspector.h"

#include "document/ProjectDocument.h"
#include "inspector/InspectorRow.h"
#include "inspector/InspectorSection.h"
#include "inspector/media/CompactTransport.h"
#include "inspector/media/MediaInspectorParts.h"
#include "media/MediaImportService.h"
#include "model/project/Composition.h"
#include "model/project/QMProject.h"
#include "platform/text/ByteCountText.h"
#include "platform/thread/BackgroundWork.h"
#include "playback/FutureContinuation.h"
#include "playback/MediaPreviewPlayer.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/import/CaptureImport.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/views/MediaPreview.h"
#include "ui/WindowServices.h"
#include "ui/WorkspaceContext.h"
#include "ui/actions/RevealFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

FileInspector::FileInspector(WorkspaceContext& context, const QUrl& url, QWidget* parent)
    : QWidget(parent), m_context(context), m_contextAlive(&context), m_url(url),
      m_probe([](const QUrl& file) { return MediaImportService().importAsset(file); }),
      m_preview(new MediaPreviewPlayer(this))
{
    setObjectName(QStringLiteral("fileInspector"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    const mediaparts::Header header =
        mediaparts::makeHeader(QStringLiteral("file"), QStringLiteral("fileHeaderSubtitle"));
    m_symbol = header.symbol;
    m_name = header.name;
    m_subtitle = header.subtitle;
    stack->addWidget(header.widget);

    auto* previewSection = new InspectorSection(tr("Preview"), QStringLiteral("eye"));
    previewSection->setObjectName(QStringLiteral("filePreviewSection"));
    m_box = mediaparts::previewBox(*m_preview);
    previewSection->addRow(m_box);
    m_transport = new CompactTransport(*m_preview);
    previewSection->addRow(m_transport);
    connect(m_preview, &MediaPreviewPlayer::loadErrorChanged, this, &FileInspector::refreshPreview);
    stack->addWidget(previewSection);

    auto* details = new InspectorSection(tr("Details"), QStringLiteral("info.circle"));
    details->setObjectName(QStringLiteral("fileDetailsSection"));
    m_size = mediaparts::addDetail(details, tr("Size"), "fileDetail.Size");
    m_duration = mediaparts::addDetail(details, tr("Duration"), "fileDetail.Duration");
    m_frameRate = mediaparts::addDetail(details, tr("Frame Rate"), "fileDetail.FrameRate");
    m_bytes = mediaparts::addDetail(details, tr("File"), "fileDetail.File");
    m_folder = mediaparts::addDetail(details, tr("Path"), "fileDetail.Path");
    stack->addWidget(details);

    auto* actions = new InspectorSection(tr("Actions"), QStringLiteral("square.and.arrow.down"));
    actions->setObjectName(QStringLiteral("fileActionsSection"));
    auto* importRow = new QWidget;
    auto* importLayout = new QHBoxLayout(importRow);
    importLayout->setContentsMargins(0, 0, 0, 0);
    importLayout->setSpacing(QMTheme::PixelSpacing::small);
    m_import = mediaparts::actionButton(QString(), "importButton");
    // The lambda keeps the signal's own bool, the button's checked state, from being taken as
    // addToTimeline.
    connect(m_import, &QPushButton::clicked, this, [this] { importFile(false); });
    m_add = mediaparts::actionButton(tr("Add to Timeline"), "addToTimelineButton");
    applyStatusTip(m_add, tr("Import and place it on the timeline at the playhead"));
    connect(m_add, &QPushButton::clicked, this, [this] { importFile(true); });
    importLayout->addWidget(m_import);
    importLayout->addWidget(m_add);
    importLayout->addStretch(1);
    actions->addRow(importRow);
    QPushButton* reveal = mediaparts::actionButton(RevealFile::title(), "fileRevealButton");
    applyStatusTip(reveal, RevealFile::tip());
    connect(reveal, &QPushButton::clicked, this, &FileInspector::revealFile);
    actions->addRow(reveal);
    stack->addWidget(actions);
    stack->addStretch(1);

    load();
}

// Loads again although the URL is the same, since another probe can give another answer. The new
// generation discards what the earlier load still has under way.
void FileInspector::setProbe(Probe probe)
{
    m_probe = std::move(probe);
    load();
}

void FileInspector::setURL(const QUrl& url)
{
    if (url == m_url)
        return;
    m_url = url;
    load();
}

// Runs on a worker thread, so it is static and works from its argument alone. A missing file
// leaves bytes empty, which hides the File row; so does a URL that is not local, as its local path
// is empty.
FileInspector::FileLook FileInspector::lookAt(const QUrl& url)
{
    FileLook look;
    look.kind = MediaImportService::mediaKind(url);
    const QFileInfo info(url.toLocalFile());
    if (info.exists())
        look.bytes = info.size();
    return look;
}

void FileInspector::load()
{
    // From here on, answers still on their way for the previous load no longer match. If A was
    // loaded as generation 1 and B as 2, A's look and probe arrive carrying 1 and are ignored.
    ++m_generation;
    m_probed.reset();
    m_probeError.reset();
    m_box->setStill(QImage());
    // Nothing of the file before goes on playing or failing here.
    m_preview->unload();
    // The kind asks the file system (a stat, maybe a read of the file's
    // head), which the GUI thread does not wait for.
    m_kind.reset();
    m_kindKnown = false;
    m_probing = true;
    m_fileBytes.reset();
    showState();
    lookAtFile();
}

void FileInspector::lookAtFile()
{
    // One look runs at a time, and calls made meanwhile only leave a flag. Three refreshes during
    // a look lead to one more look after it, not three, and that one reads m_url as it is by then.
    if (m_looking) {
        m_lookAgain = true;
        return;
    }
    m_looking = true;
    const quint64 generation = m_generation;
    playback_detail::whenFinished(this, BackgroundWork::run([url = m_url] { return lookAt(url); }),
                                  [this, generation](const FileLook& look) {
                                      // Cleared for a stale answer too; otherwise lookAtFile would
                                      // take a look to be still running and never start another.
                                      m_looking = false;
                                      // A panel that let this go may outlive its window only briefly.
                                      if (!m_contextAlive)
                                          return;
                                      // The look answers for a file no longer shown: dropped.
                                      if (generation == m_generation) {
                                          m_fileBytes = look.bytes;
                                          // The first look that answers for this load settles the
                                          // kind and starts the probe. Later ones, asked for by
                                          // refresh(), update the size on disk and leave the kind,
                                          // the preview and the probe's result alone.
                                          if (!m_kindKnown) {
                                              m_kindKnown = true;
                                              m_kind = look.kind;
                                              m_probing = m_kind.has_value();
                                              if (m_kind)
                                                  probe(generation);
                                          }
                                      }
                                      if (std::exchange(m_lookAgain, false))
                                          lookAtFile();
                                      showState();
                                  });
}

void FileInspector::probe(quint64 generation)
{
    // The watcher goes with the inspector, and its answer with it: a
    // continuation bound to a widget that is gone is not allowed.
    auto* watcher = new QFutureWatcher<MediaAsset>(this);
    // Connected before setFuture, so that a future that has already finished still reaches this
    // handler.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // A panel that let this go may outlive its window only briefly.
        if (!m_contextAlive)
            return;
        if (generation != m_generation)
            return;
        m_probing = false;
        // result() rethrows an exception stored by the probe. A MediaImportError becomes the
        // preview's message, and m_probed stays empty, which hides the Size, Duration and Frame
        // Rate rows and the transport.
        try {
            m_probed = watcher->future().result();
        } catch (const MediaImportError& error) {
            m_probeError = error.description();
        }
        if (m_probed && m_probed->isStill()) {
            // Decoding a still is a second asynchronous step, so its continuation tests the
            // generation again. Other media go to the player instead.
            playback_detail::whenFinished(
                this, mediaparts::decodePreviewStill(m_url.toLocalFile(), m_box->devicePixelRatioF()),
                [this, generation](const QImage& still) {
                    if (generation != m_generation)
                        return;
                    m_box->setStill(still);
                    Q_EMIT stillLoaded();
                });
        } else if (m_probed) {
            m_preview->load(*m_probed);
        }
        showState();
    });
    watcher->setFuture(m_probe(m_url));
}

FileInspector::~FileInspector() = default;

const QImage& FileInspector::stillImage() const
{
    return m_box->still();
}

bool FileInspector::isInProject() const
{
    return m_context.document().project().assetWithPath(m_url.toLocalFile()) != nullptr;
}

// The file's own rate comes first, then the current composition's, then 30 fps. A 24 fps clip seen
// from a 30 fps composition has its times written at 24, while a file without a rate has them
// written at 30.
FrameRate FileInspector::frameRate() const
{
    if (m_probed && m_probed->frameRate)
        return *m_probed->frameRate;
    if (const Composition* composition = m_context.composition())
        return composition->frameRate;
    return FrameRate::fps30;
}

void FileInspector::refresh()
{
    showState();
    lookAtFile();
}

void FileInspector::showState()
{
    const bool inProject = isInProject();
    m_symbol->setSystemImage(mediaparts::kindSymbol(m_kind));
    m_name->setFullText(QFileInfo(m_url.toLocalFile()).fileName());
    m_subtitle->setText((m_kind ? displayName(*m_kind) : tr("File"))
                        + (inProject ? tr(" · in project") : tr(" · on disk")));
    refreshPreview();

    // A missing text hides the label's parent, the whole row, rather than leaving a blank value.
    auto show = [](ElidedLabel* label, const std::optional<QString>& text) {
        label->parentWidget()->setVisible(text.has_value());
        if (text)
            label->setFullText(*text);
    };
    const Timecode timecode(frameRate());
    // A still keeps its Size row but shows neither Duration nor Frame Rate.
    const bool timed = m_probed && !m_probed->isStill();
    show(m_size, m_probed
                     ? std::optional<QString>(mediaparts::sideText(m_probed->naturalSize.width) + QStringLiteral(" × ")
                                              + mediaparts::sideText(m_probed->naturalSize.height))
                     : std::nullopt);
    show(m_duration, timed ? std::optional<QString>(timecode.shortStringFor(m_probed->duration)) : std::nullopt);
    show(m_frameRate,
         timed && m_probed->frameRate ? std::optional<QString>(m_probed->frameRate->displayName()) : std::nullopt);
    show(m_bytes, m_fileBytes ? std::optional<QString>(byteCountText(*m_fileBytes)) : std::nullopt);
    // Taken from the path as it is written, without asking the disk.
    show(m_folder, QFileInfo(m_url.toLocalFile()).absolutePath());

    m_import->setText(inProject ? tr("In Project") : tr("Import to Project"));
    // A file already in the project cannot be imported again but can still be added to the
    // timeline; a file without a known kind can do neither.
    m_import->setEnabled(m_kind.has_value() && !inProject);
    applyStatusTip(m_import, inProject ? tr("This file is already in Project Media")
                                       : tr("Copy a reference to this file into Project Media"));
    m_add->setEnabled(m_kind.has_value());
    settleLayouts();
}

void FileInspector::settleLayouts()
{
    // Rows shown or hidden take their places now. Left to the event loop,
    // each layout from a section's rows up to the inspector runs at a later
    // turn than the one below it, and a paint in between shows the rows
    // where they were: a gap where a row went, a row drawn over another.
    for (QWidget* rows : {m_folder->parentWidget()->parentWidget(), m_transport->parentWidget()}) {
        for (QWidget* widget = rows; widget; widget = widget == this ? nullptr : widget->parentWidget())
            QCoreApplication::sendPostedEvents(widget, QEvent::LayoutRequest);
    }
}

void FileInspector::refreshPreview()
{
    using Content = MediaPreview::Content;
    // Pending lasts until a look has answered. A file of no media kind then shows as a document,
    // and a kind that is neither video nor audio as a still.
    m_box->setContent(!m_kindKnown                  ? Content::pending
                      : !m_kind                     ? Content::document
                      : *m_kind == MediaKind::video ? Content::video
                      : *m_kind == MediaKind::audio ? Content::audio
                                                    : Content::still);
    // The probe's failure comes before the player's.
    m_box->setMessage(m_probeError ? m_probeError : m_preview->loadError());
    m_transport->setFrameRate(frameRate());
    // The transport needs a kind other than image, a successful probe and a player without an
    // error, so it stays hidden while the probe runs.
    m_transport->setVisible(m_kind && *m_kind != MediaKind::image && m_probed && !m_preview->loadError());
}

void FileInspector::importFile(bool addToTimeline)
{
    const QUrl url = m_url;
    // The import can finish after this inspector is gone, so the continuation is bound to the
    // workspace and captures copies, not this. It ignores the asset it is given: the file is
    // selected whether or not one came back.
    QPointer<WorkspaceContext> context(&m_context);
    CaptureImport::importCapture(url, m_context, tr("Files"), addToTimeline)
        .then(&m_context, [context, url](const std::optional<MediaAsset>&) {
            if (context)
                context->editor().selectFile(url);
        });
}

void FileInspector::revealFile()
{
    m_context.services().revealFile(m_url.toLocalFile());
}
