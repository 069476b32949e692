#include "inspector/media/FileInspector.h"

#include "document/ProjectDocument.h"
#include "inspector/InspectorRow.h"
#include "inspector/InspectorSection.h"
#include "inspector/content/ContentWidgets.h"
#include "inspector/media/CompactTransport.h"
#include "inspector/media/MediaPreviewBox.h"
#include "media/MediaImportService.h"
#include "model/project/Composition.h"
#include "model/project/QMProject.h"
#include "platform/text/ByteCountText.h"
#include "playback/FutureContinuation.h"
#include "playback/MediaPreviewPlayer.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/import/CaptureImport.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/WindowServices.h"
#include "ui/WorkspaceContext.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using contentwidgets::MiddleElidedLabel;

namespace {

QString fileKindSymbol(const std::optional<MediaKind>& kind)
{
    if (!kind)
        return QStringLiteral("doc");
    switch (*kind) {
    case MediaKind::video:
        return QStringLiteral("film");
    case MediaKind::audio:
        return QStringLiteral("waveform");
    case MediaKind::image:
        return QStringLiteral("photo");
    }
    return QStringLiteral("doc");
}

QString fileSideText(double side)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!std::isfinite(side) || std::abs(side) >= limit)
        return QStringLiteral("—");
    return QString::number(qint64(side));
}

} // namespace

FileInspector::FileInspector(WorkspaceContext& context, const QUrl& url, QWidget* parent)
    : QWidget(parent), m_context(context), m_contextAlive(&context), m_url(url),
      m_probe([](const QUrl& file) { return MediaImportService().importAsset(file); }),
      m_preview(new MediaPreviewPlayer(this))
{
    setObjectName(QStringLiteral("fileInspector"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("fileHeader"));
    header->setAutoFillBackground(true);
    QPalette headerPalette = header->palette();
    QColor headerColor = QMTheme::Palette::panelHeader();
    headerColor.setAlphaF(0.5);
    headerPalette.setColor(QPalette::Window, headerColor);
    header->setPalette(headerPalette);
    auto* headerLines = new QVBoxLayout(header);
    const int medium = QMTheme::PixelSpacing::medium;
    headerLines->setContentsMargins(medium, medium, medium, medium);
    headerLines->setSpacing(QMTheme::PixelSpacing::tight);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(QMTheme::PixelSpacing::small);
    m_symbol = new SymbolLabel(QStringLiteral("doc"), 12);
    m_symbol->setColor(QMTheme::Palette::accent());
    titleLine->addWidget(m_symbol);
    m_name = new MiddleElidedLabel;
    m_name->setObjectName(QStringLiteral("fileHeaderName"));
    m_name->setFont(QMTheme::Typography::sectionHeading());
    titleLine->addWidget(m_name, 1);
    headerLines->addLayout(titleLine);
    m_subtitle = contentwidgets::plainLabel(QString(), QMTheme::Typography::label(), QMTheme::Palette::textTertiary());
    m_subtitle->setObjectName(QStringLiteral("fileHeaderSubtitle"));
    headerLines->addWidget(m_subtitle);
    stack->addWidget(header);

    auto* previewSection = new InspectorSection(tr("Preview"), QStringLiteral("eye"));
    previewSection->setObjectName(QStringLiteral("filePreviewSection"));
    m_box = new MediaPreviewBox(*m_preview);
    previewSection->addRow(m_box);
    m_transport = new CompactTransport(*m_preview);
    previewSection->addRow(m_transport);
    connect(m_preview, &MediaPreviewPlayer::loadErrorChanged, this, &FileInspector::refreshPreview);
    stack->addWidget(previewSection);

    auto* details = new InspectorSection(tr("Details"), QStringLiteral("info.circle"));
    details->setObjectName(QStringLiteral("fileDetailsSection"));
    m_size = detail(details, tr("Size"), "fileDetail.Size");
    m_duration = detail(details, tr("Duration"), "fileDetail.Duration");
    m_frameRate = detail(details, tr("Frame Rate"), "fileDetail.FrameRate");
    m_bytes = detail(details, tr("File"), "fileDetail.File");
    m_folder = detail(details, tr("Path"), "fileDetail.Path");
    stack->addWidget(details);

    auto* actions = new InspectorSection(tr("Actions"), QStringLiteral("square.and.arrow.down"));
    actions->setObjectName(QStringLiteral("fileActionsSection"));
    auto* importRow = new QWidget;
    auto* importLayout = new QHBoxLayout(importRow);
    importLayout->setContentsMargins(0, 0, 0, 0);
    importLayout->setSpacing(QMTheme::PixelSpacing::small);
    m_import = new QPushButton;
    m_import->setObjectName(QStringLiteral("importButton"));
    connect(m_import, &QPushButton::clicked, this, [this] { importFile(false); });
    m_add = new QPushButton(tr("Add to Timeline"));
    m_add->setObjectName(QStringLiteral("addToTimelineButton"));
    applyStatusTip(m_add, tr("Import and place it on the timeline at the playhead"));
    connect(m_add, &QPushButton::clicked, this, [this] { importFile(true); });
    importLayout->addWidget(m_import);
    importLayout->addWidget(m_add);
    importLayout->addStretch(1);
    actions->addRow(importRow);
    auto* reveal = new QPushButton(tr("Reveal in Finder"));
    reveal->setObjectName(QStringLiteral("fileRevealButton"));
    reveal->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    applyStatusTip(reveal, tr("Show this file in the Finder"));
    connect(reveal, &QPushButton::clicked, this, &FileInspector::revealFile);
    actions->addRow(reveal);
    stack->addWidget(actions);
    stack->addStretch(1);

    load();
}

MiddleElidedLabel* FileInspector::detail(QWidget* section, const QString& title, const char* name)
{
    auto* value = new MiddleElidedLabel;
    value->setObjectName(QString::fromLatin1(name));
    value->setFont(QMTheme::Typography::value());
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = value->palette();
    palette.setColor(QPalette::WindowText, QMTheme::Palette::textSecondary());
    value->setPalette(palette);
    static_cast<InspectorSection*>(section)->addRow(new InspectorRow(title, value));
    return value;
}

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

void FileInspector::load()
{
    const quint64 generation = ++m_generation;
    m_probed.reset();
    m_probeError.reset();
    m_stillImage = QImage();
    m_box->setStill(QImage());
    // Nothing of the file before goes on playing or failing here.
    m_preview->unload();
    m_kind = MediaImportService::mediaKind(m_url);
    m_probing = m_kind.has_value();
    refresh();
    if (!m_kind)
        return;
    // The watcher goes with the inspector, and its answer with it: a
    // continuation bound to a widget that is gone is not allowed.
    auto* watcher = new QFutureWatcher<MediaAsset>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // A panel that let this go may outlive its window only briefly.
        if (!m_contextAlive)
            return;
        if (generation != m_generation)
            return;
        m_probing = false;
        try {
            m_probed = watcher->future().result();
        } catch (const MediaImportError& error) {
            m_probeError = error.description();
        }
        if (m_probed && m_probed->isStill()) {
            playback_detail::whenFinished(this, MediaPreviewBox::decodeStill(m_url.toLocalFile()),
                                          [this, generation](const QImage& image) {
                                              if (generation != m_generation)
                                                  return;
                                              m_stillImage = image;
                                              m_box->setStill(image);
                                              Q_EMIT stillLoaded();
                                          });
        } else if (m_probed) {
            m_preview->load(*m_probed);
        }
        refresh();
    });
    watcher->setFuture(m_probe(m_url));
}

bool FileInspector::isInProject() const
{
    return m_context.document().project().assetWithPath(m_url.toLocalFile()) != nullptr;
}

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
    const bool inProject = isInProject();
    m_symbol->setSystemImage(fileKindSymbol(m_kind));
    m_name->setFullText(QFileInfo(m_url.toLocalFile()).fileName());
    m_subtitle->setText((m_kind ? displayName(*m_kind) : tr("File"))
                        + (inProject ? tr(" · in project") : tr(" · on disk")));
    refreshPreview();

    auto show = [](MiddleElidedLabel* label, const std::optional<QString>& text) {
        label->parentWidget()->setVisible(text.has_value());
        if (text)
            label->setFullText(*text);
    };
    const Timecode timecode(frameRate());
    const bool timed = m_probed && !m_probed->isStill();
    show(m_size, m_probed ? std::optional<QString>(fileSideText(m_probed->naturalSize.width) + QStringLiteral(" × ")
                                                   + fileSideText(m_probed->naturalSize.height))
                          : std::nullopt);
    show(m_duration, timed ? std::optional<QString>(timecode.shortStringFor(m_probed->duration)) : std::nullopt);
    show(m_frameRate,
         timed && m_probed->frameRate ? std::optional<QString>(m_probed->frameRate->displayName()) : std::nullopt);
    const QFileInfo info(m_url.toLocalFile());
    show(m_bytes, info.exists() ? std::optional<QString>(byteCountText(info.size())) : std::nullopt);
    show(m_folder, info.absolutePath());

    m_import->setText(inProject ? tr("In Project") : tr("Import to Project"));
    m_import->setEnabled(m_kind.has_value() && !inProject);
    applyStatusTip(m_import, inProject ? tr("This file is already in Project Media")
                                       : tr("Copy a reference to this file into Project Media"));
    m_add->setEnabled(m_kind.has_value());
}

void FileInspector::refreshPreview()
{
    using Content = MediaPreviewBox::Content;
    m_box->setContent(!m_kind                       ? Content::document
                      : *m_kind == MediaKind::video ? Content::video
                      : *m_kind == MediaKind::audio ? Content::audio
                                                    : Content::still);
    // The probe's failure comes before the player's.
    m_box->setMessage(m_probeError ? m_probeError : m_preview->loadError());
    m_transport->setFrameRate(frameRate());
    m_transport->setVisible(m_kind && *m_kind != MediaKind::image && m_probed && !m_preview->loadError());
}

void FileInspector::importFile(bool addToTimeline)
{
    const QUrl url = m_url;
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
