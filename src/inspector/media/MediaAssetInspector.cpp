/*
 * Shows one library asset in the inspector column and runs the commands that rename, replace,
 * relink or remove it. The constructor builds each section once; afterwards setAsset swaps the
 * asset in place, and refresh writes m_asset, the file's presence and the layer count into the
 * existing widgets. Edits go to the document rather than into m_asset, which changes only when
 * setAsset is called with the new state. Stills are decoded and replacements probed
 * asynchronously, so a serial number or an asset identifier ties each result to the request it
 * belongs to. Destructive commands ask through m_confirmer first and stop the preview player
 * before the document acts.
 */
#include "inspector/media/MediaAssetInspector.h"

#include "document/ProjectDocument.h"
#include "media/MediaImportService.h"
#include "inspector/InspectorRow.h"
#include "inspector/InspectorSection.h"
#include "inspector/media/CompactTransport.h"
#include "inspector/media/MediaInspectorParts.h"
#include "model/project/Composition.h"
#include "model/project/MediaAssetAccess.h"
#include "model/project/QMProject.h"
#include "platform/text/ByteCountText.h"
#include "playback/FutureContinuation.h"
#include "playback/MediaPreviewPlayer.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/PlainText.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/views/MediaPreview.h"
#include "ui/WindowServices.h"
#include "ui/WorkspaceContext.h"
#include "ui/actions/RevealFile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QFutureWatcher>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Gives "1 layer" for one and the plural otherwise, so 0 reads "0 layers" and 3 reads "3 layers".
// Callers that want other wording for zero test for it first.
QString layerCountText(qint64 usage)
{
    return QString::number(usage) + QStringLiteral(" layer") + (usage == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

// Blocks in exec until the box closes. Closing it in any way other than the destructive button,
// Escape included, makes the answer false, so a caller can treat false as "do nothing".
bool MediaAssetInspector::askInMessageBox(QWidget* parent, const Confirmation& confirmation)
{
    QMessageBox box(parent);
    box.setWindowModality(Qt::WindowModal);
    box.setIcon(QMessageBox::Warning);
    box.setText(confirmation.title);
    box.setInformativeText(confirmation.message);
    if (!confirmation.detail.isEmpty())
        box.setDetailedText(confirmation.detail);
    // The label is shown as written: an "&" in it is no shortcut mark.
    QPushButton* destructive =
        box.addButton(menuItemText(confirmation.destructiveButton), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    // Return lands on Cancel, so a stray key press does not confirm the step.
    box.setDefaultButton(QMessageBox::Cancel);
    showAsPlainText(box);
    sizeAlertToText(box);
    box.exec();
    // The button belongs to the box, which is still alive here; the pointer is compared and does
    // not leave the function.
    return box.clickedButton() == destructive;
}

// With a usage of 2 the text ends in "2 layers that use this media will also be removed."; with 0
// that sentence is left out.
QString MediaAssetInspector::removeWarning(const QString& name, const QString& fileName, qint64 usage)
{
    // Each sentence takes its own argument before the two are joined. If they were joined first, a
    // "%1" inside the project name would be taken for a place marker by the next arg call.
    QString text = tr("“%1” will be removed from this project.").arg(name) + QLatin1Char(' ')
                 + tr("The file on disk (%1) will not be deleted.").arg(fileName);
    if (usage > 0)
        text += QLatin1Char(' ') + layerCountText(usage) + tr(" that use this media will also be removed.");
    return text;
}

// Names the file rather than the project name, because here it is the file on disk that goes. As
// in removeWarning, the layer sentence appears only for a usage above zero.
QString MediaAssetInspector::trashWarning(const QString& fileName, qint64 usage)
{
    QString text = tr("“%1” will be moved to the Trash. This cannot be undone from Quillmoor.").arg(fileName)
                 + QLatin1Char(' ') + tr("The asset will also be removed from the project.");
    if (usage > 0)
        text += QLatin1Char(' ') + layerCountText(usage) + tr(" that use this media will be removed.");
    return text;
}

std::optional<QString> MediaAssetInspector::sizeText(const QMSize& size)
{
    // Written as a negated comparison so that a NaN width, for which every comparison is false,
    // also gives no text. Only the width is tested: 640 by 0 still shows as "640 × 0".
    if (!(size.width > 0))
        return std::nullopt;
    return mediaparts::sideText(size.width) + QStringLiteral(" × ") + mediaparts::sideText(size.height);
}

// Zero gets its own words here, while the warnings drop their sentence for it.
QString MediaAssetInspector::usageText(qint64 usage)
{
    return usage == 0 ? tr("No layers") : layerCountText(usage);
}

// The player is made in the initialiser list because the preview box and the transport both take a
// reference to it while the sections are built. It is a child of the inspector and is destroyed
// with it.
MediaAssetInspector::MediaAssetInspector(WorkspaceContext& context, const MediaAsset& asset, QWidget* parent)
    : QWidget(parent), m_context(context), m_contextAlive(&context), m_asset(asset),
      m_preview(new MediaPreviewPlayer(this))
{
    setObjectName(QStringLiteral("mediaAssetInspector"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // The header.
    const mediaparts::Header header =
        mediaparts::makeHeader(QStringLiteral("asset"), QStringLiteral("assetHeaderKind"));
    m_symbol = header.symbol;
    m_name = header.name;
    m_kind = header.subtitle;
    m_missing = new QWidget;
    m_missing->setObjectName(QStringLiteral("assetMissingFile"));
    auto* missingLine = new QHBoxLayout(m_missing);
    missingLine->setContentsMargins(0, 0, 0, 0);
    missingLine->setSpacing(QMTheme::PixelSpacing::tight);
    auto* warningSymbol =
        new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), QMTheme::Metrics::Symbol::medium);
    warningSymbol->setColor(QMTheme::Palette::warning());
    missingLine->addWidget(warningSymbol);
    missingLine->addWidget(
        plainLabel(tr("File is missing on disk"), QMTheme::Typography::label(), QMTheme::Palette::warning()));
    missingLine->addStretch(1);
    header.lines->addWidget(m_missing);
    stack->addWidget(header.widget);

    // Preview.
    auto* previewSection = new InspectorSection(tr("Preview"), QStringLiteral("eye"));
    previewSection->setObjectName(QStringLiteral("assetPreviewSection"));
    m_box = mediaparts::previewBox(*m_preview);
    previewSection->addRow(m_box);
    m_transport = new CompactTransport(*m_preview);
    previewSection->addRow(m_transport);
    m_openPreview = mediaparts::actionButton(tr("Open in Preview Window…"), "openPreviewButton");
    applyStatusTip(m_openPreview, tr("Open this clip in its own window to scrub and set in and out points"));
    connect(m_openPreview, &QPushButton::clicked, this, &MediaAssetInspector::openInPreviewWindow);
    previewSection->addRow(m_openPreview);
    // Connected before startPreview runs below, so an error raised by the very first load also
    // reaches the box.
    connect(m_preview, &MediaPreviewPlayer::loadErrorChanged, this, &MediaAssetInspector::refreshPreview);
    stack->addWidget(previewSection);

    // Identity.
    auto* identity = new InspectorSection(tr("Identity"), QStringLiteral("tag"));
    identity->setObjectName(QStringLiteral("assetIdentitySection"));
    // The draft is seeded here because setAsset fills the field only when the asset or its name
    // differs from the one held, which is not the case for the first asset.
    m_nameField = new QLineEdit(asset.name);
    m_nameField->setObjectName(QStringLiteral("assetNameField"));
    m_nameField->setPlaceholderText(tr("Name"));
    m_nameField->setFont(QMTheme::Typography::label());
    m_nameField->setMaximumWidth(QMTheme::Metrics::Inspector::assetNameWidth);
    connect(m_nameField, &QLineEdit::returnPressed, this, &MediaAssetInspector::commitRename);
    auto* nameRow =
        new InspectorRow(tr("Name"), tr("Project name (alias). Does not rename the file on disk."), m_nameField);
    identity->addRow(nameRow);
    m_fileName = mediaparts::addDetail(identity, tr("File"), "assetFileName");
    m_path = mediaparts::addDetail(identity, tr("Path"), "assetPath");
    QPalette pathPalette = m_path->palette();
    pathPalette.setColor(QPalette::WindowText, QMTheme::Palette::textTertiary());
    m_path->setPalette(pathPalette);
    stack->addWidget(identity);

    // Details.
    auto* details = new InspectorSection(tr("Details"), QStringLiteral("info.circle"));
    details->setObjectName(QStringLiteral("assetDetailsSection"));
    m_type = mediaparts::addDetail(details, tr("Type"), "assetDetail.Type");
    m_format = mediaparts::addDetail(details, tr("Format"), "assetDetail.Format");
    m_duration = mediaparts::addDetail(details, tr("Duration"), "assetDetail.Duration");
    m_size = mediaparts::addDetail(details, tr("Size"), "assetDetail.Size");
    m_disk = mediaparts::addDetail(details, tr("Disk"), "assetDetail.Disk");
    m_usage = mediaparts::addDetail(details, tr("Used by"), "assetDetail.UsedBy");
    stack->addWidget(details);

    // File actions.
    auto* actions = new InspectorSection(tr("File"), QStringLiteral("folder"));
    actions->setObjectName(QStringLiteral("assetActionsSection"));
    // Makes a button, wires it to a member function and appends it to the section, so the order of
    // the calls below is the order of the rows.
    auto button = [this, actions](const QString& label, const char* name, void (MediaAssetInspector::*action)()) {
        QPushButton* b = mediaparts::actionButton(label, name);
        connect(b, &QPushButton::clicked, this, action);
        actions->addRow(b);
        return b;
    };
    m_reveal = button(RevealFile::title(), "revealButton", &MediaAssetInspector::revealFile);
    applyStatusTip(m_reveal, RevealFile::tip());
    // Made without a label: refresh picks the label and the tip by whether the file exists, and
    // runs before the constructor ends.
    m_replace = button(QString(), "replaceButton", &MediaAssetInspector::replaceOrRelink);
    actions->addRow(new DividerLine);
    m_remove = button(tr("Remove from Project…"), "removeButton", &MediaAssetInspector::removeFromProject);
    applyStatusTip(m_remove, tr("Take it out of Project Media and delete the layers that use it — the file on disk "
                                "is untouched"));
    m_trash = button(tr("Move File to Trash…"), "trashButton", &MediaAssetInspector::moveToTrash);
    applyStatusTip(m_trash, tr("Remove it from the project and move the file itself to the Trash"));
    stack->addWidget(actions);
    stack->addStretch(1);

    // The preview is started before the first refresh, so that refresh reads the player's state
    // for this asset. Both need all the widgets above to exist.
    startPreview();
    refresh();
}

// Takes the asset after a selection change as well as after an edit to the one shown. An edit that
// leaves path and file presence alone, such as a rename, does not restart the preview.
void MediaAssetInspector::setAsset(const MediaAsset& asset)
{
    // Both comparisons need the old asset, so they are made before m_asset is overwritten.
    const bool another = asset.id != m_asset.id;
    const bool renamed = asset.name != m_asset.name;
    m_asset = asset;
    // A new asset starts with its own name; a new name of the same asset
    // replaces what is typed unless the two agree.
    if (another || (renamed && m_nameField->text() != asset.name))
        m_nameField->setText(asset.name);
    // The preview starts over for another asset, and for this one once it
    // names another file (a relink, its undo) or its file came or went.
    if (another || asset.path != m_previewPath || asset.fileExists() != m_previewFileExisted)
        startPreview();
    refresh();
}

QString MediaAssetInspector::nameDraft() const
{
    return m_nameField->text();
}

// Counted in the project at each call rather than stored, so a warning built just before a removal
// gives the current number.
qint64 MediaAssetInspector::layerUsageCount() const
{
    return m_context.document().project().layerCountUsingAsset(m_asset.id);
}

// A 24 fps clip is shown in 24 fps timecode even inside a 30 fps composition. The composition is
// consulted only for an asset without a rate of its own, and it can be null.
FrameRate MediaAssetInspector::frameRate() const
{
    if (m_asset.frameRate)
        return *m_asset.frameRate;
    if (const Composition* composition = m_context.composition())
        return composition->frameRate;
    return FrameRate::fps30;
}

// Writes everything shown from m_asset and the file's presence, and keeps no state of its own, so
// it can be run again after any change. It leaves the name field alone, since that may hold a
// draft being typed.
void MediaAssetInspector::refresh()
{
    const MediaAsset& asset = m_asset;
    const bool exists = asset.fileExists();
    m_symbol->setSystemImage(mediaparts::kindSymbol(asset.kind));
    m_name->setFullText(asset.name);
    m_kind->setText(displayName(asset.kind));
    m_missing->setVisible(!exists);

    m_fileName->setFullText(asset.fileName());
    m_fileName->setHoverText(asset.path);
    m_path->setFullText(asset.path);
    m_path->setHoverText(asset.path);

    // Hides the label's parent, not just the label, so that a value that is absent takes its title
    // with it. A row hidden for one asset comes back when the next one has the value.
    auto show = [](ElidedLabel* label, const std::optional<QString>& text) {
        label->parentWidget()->setVisible(text.has_value());
        if (text)
            label->setFullText(*text);
    };
    show(m_type, displayName(asset.kind));
    show(m_format, asset.displaySubtitle());
    // A still has no duration to show, so its row is hidden instead of reading zero.
    show(m_duration,
         asset.isStill() ? std::nullopt : std::optional<QString>(Timecode(frameRate()).stringFor(asset.duration)));
    show(m_size, sizeText(asset.naturalSize));
    // A byte count of zero or below hides the row instead of showing a size of nothing.
    show(m_disk, asset.fileSizeBytes > 0 ? std::optional<QString>(byteCountText(asset.fileSizeBytes)) : std::nullopt);
    show(m_usage, usageText(layerUsageCount()));

    m_reveal->setEnabled(exists);
    m_trash->setEnabled(exists);
    m_replace->setText(exists ? tr("Replace File…") : tr("Relink Media…"));
    applyStatusTip(m_replace, exists ? tr("Point every layer using this asset at a different file")
                                     : tr("Find this file again — layers keep their edits"));
    // The flag is applied at each refresh, so a setAsset call while a replacement is being probed
    // does not enable the button again.
    m_replace->setEnabled(!m_isReplacing);
    refreshPreview();
}

// Runs on its own when the player's error changes and as the last step of refresh. It only reads
// the asset and the player and never loads anything, so the error signal cannot set off another
// load.
void MediaAssetInspector::refreshPreview()
{
    const MediaAsset& asset = m_asset;
    const bool exists = asset.fileExists();
    // The still test comes first, then audio; whatever is left is shown as video.
    m_box->setContent(asset.isStill()                  ? MediaPreview::Content::still
                      : asset.kind == MediaKind::audio ? MediaPreview::Content::audio
                                                       : MediaPreview::Content::video);
    m_box->setMessage(m_preview->loadError());
    m_transport->setFrameRate(frameRate());
    // The transport needs something to play: it is hidden for stills, for a missing file and after
    // a load error, and returns when the error clears.
    m_transport->setVisible(!asset.isStill() && exists && !m_preview->loadError());
    m_openPreview->setEnabled(exists);
}

MediaAssetInspector::~MediaAssetInspector() = default;

const QImage& MediaAssetInspector::stillImage() const
{
    return m_box->still();
}

// Raises the serial even when the new asset is no still. Without that, a picture still being
// decoded for the previous asset would be accepted and drawn over a video or sound preview.
void MediaAssetInspector::startPreview()
{
    // Nothing of the asset before stays: its picture, its media, its error.
    ++m_stillSerial;
    m_box->setStill(QImage());
    // Path and presence are recorded at the start of each preview; setAsset compares against these
    // two to decide whether to start over.
    m_previewPath = m_asset.path;
    m_previewFileExisted = m_asset.fileExists();
    // A still never goes through the player, so the player is unloaded to let go of the media it
    // held before.
    if (m_asset.isStill()) {
        m_preview->unload();
        loadStill();
    } else if (m_previewFileExisted) {
        m_preview->load(m_asset);
    } else {
        m_preview->unload();
    }
}

void MediaAssetInspector::loadStill()
{
    // The decode remembers the serial it was started with. If it holds 2 and another asset is then
    // shown, the count moves to 3 or beyond, and the picture carrying 2 is dropped on arrival.
    const quint64 serial = ++m_stillSerial;
    playback_detail::whenFinished(this, mediaparts::decodePreviewStill(resolvedPath(), m_box->devicePixelRatioF()),
                                  [this, serial](const QImage& still) {
                                      // A picture for an asset no longer shown, or
                                      // one overtaken by a newer decode, is dropped.
                                      if (serial != m_stillSerial)
                                          return;
                                      m_box->setStill(still);
                                      Q_EMIT stillLoaded();
                                  });
}

// Looks at the file again because the button's state dates from the last refresh and the file may
// have gone since.
void MediaAssetInspector::openInPreviewWindow()
{
    if (m_asset.fileExists())
        m_context.services().showMediaPreview(m_asset);
}

// Changes only the project name. "  Intro " is stored as "Intro", a blank draft is put back to the
// current name, and an unchanged name returns without touching the document.
void MediaAssetInspector::commitRename()
{
    const QString trimmed = m_nameField->text().trimmed();
    if (trimmed.isEmpty()) {
        m_nameField->setText(m_asset.name);
        return;
    }
    if (trimmed == m_asset.name)
        return;
    // Copied before the rename, so the message does not depend on what happens to m_asset during
    // that call.
    const QString fileName = m_asset.fileName();
    m_context.document().renameAsset(m_asset.id, trimmed, m_context.undoManager());
    // Both values go into one arg call, which fills the markers in a single pass; a name
    // containing "%2" is therefore shown as typed.
    m_context.editor().showStatus(tr("Renamed to “%1” (file stays %2).").arg(trimmed, fileName));
}

// A URL from restoreAccess counts only if it names a local file. With none, or with another kind
// of URL, the path stored in the asset is used, whether or not a file is there.
QString MediaAssetInspector::resolvedPath() const
{
    if (const std::optional<QUrl> url = restoreAccess(MediaAccessManager::shared(), m_asset);
        url && url->isLocalFile())
        return url->toLocalFile();
    return m_asset.path;
}

void MediaAssetInspector::revealFile()
{
    m_context.services().revealFile(resolvedPath());
}

void MediaAssetInspector::replaceOrRelink()
{
    // Decided by the file as it is at the press, not by the label on show.
    if (!m_asset.fileExists()) {
        relinkMissing();
        return;
    }
    // The detail is left empty, so the message box shows no details part for this question.
    const Confirmation question{
        tr("Replace Media File?"),
        tr("Choose another file on disk. The project name “%1” stays the same. ").arg(m_asset.name)
            + tr("Layers that use this media will show the new file."),
        QString(), tr("Choose Replacement…")};
    if (m_confirmer(this, question))
        replaceFile();
}

// Cancelling the file dialog leaves everything as it was. After a choice the work continues in the
// watcher's callback, and the document is not changed until the probe has succeeded.
void MediaAssetInspector::replaceFile()
{
    const std::optional<QUrl> chosen = m_context.services().chooseMediaFile(tr("Replace %1").arg(m_asset.name));
    if (!chosen)
        return;
    m_isReplacing = true;
    // Applies the flag to the button at once, before the probe starts.
    refresh();
    const QUuid id = m_asset.id;
    // The watcher goes with the inspector; the asset is named by identifier,
    // so another asset shown meanwhile is not the one replaced.
    auto* watcher = new QFutureWatcher<MediaAsset>(this);
    // Connected before setFuture is called, so a probe that finishes very quickly is not missed.
    // The inspector is the receiver: once it is destroyed the callback no longer runs, and the
    // document is left unchanged.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, id] {
        // Deleted later rather than here, because this code runs inside a signal of the watcher
        // and still reads its future below.
        watcher->deleteLater();
        // A panel that let this go may outlive its window only briefly.
        if (!m_contextAlive)
            return;
        // Cleared before the result is read, so the failure path also ends the replacing state.
        m_isReplacing = false;
        try {
            // Reading the result rethrows an error stored in the future, which is how a failed
            // import gets to the handler below.
            const MediaAsset probed = watcher->future().result();
            m_context.document().replaceAsset(id, probed, m_context.undoManager());
            // The panel hands the replaced asset on, and its preview starts
            // over on the new file.
            m_context.editor().showStatus(tr("Replaced with %1.").arg(probed.fileName()));
        } catch (const MediaImportError& error) {
            m_context.editor().showError(error.description());
        }
        // Needed after a failure above all: the asset has not changed then, and this is what
        // enables the button again.
        refresh();
    });
    watcher->setFuture(MediaImportService().importAsset(*chosen));
}

// Does nothing while the file exists, also when called directly and not through replaceOrRelink.
// Unlike replaceFile it starts no probe here: the chosen URL goes straight to the document.
void MediaAssetInspector::relinkMissing()
{
    if (m_asset.fileExists())
        return;
    const std::optional<QUrl> chosen = m_context.services().chooseMediaFile(tr("Relink %1").arg(m_asset.name));
    if (!chosen)
        return;
    // The panel hands the relinked asset on, and its preview starts over.
    m_context.document().relinkAsset(m_asset.id, *chosen, m_context.undoManager());
    m_context.editor().showStatus(tr("Relinked media."));
}

void MediaAssetInspector::removeFromProject()
{
    // A copy on the stack, since the last status message needs the name after the inspector may be
    // gone.
    const MediaAsset asset = m_asset;
    const Confirmation question{tr("Remove from Project?"),
                                removeWarning(asset.name, asset.fileName(), layerUsageCount()), QString(),
                                tr("Remove from Project")};
    if (!m_confirmer(this, question))
        return;
    m_preview->tearDown();
    // The member is read through the inspector, so the reference is taken into a local before the
    // removal can end the inspector's life.
    WorkspaceContext& context = m_context;
    // The inspector goes away with the selection: nothing of it is used after.
    context.document().removeAssets({asset.id}, context.undoManager());
    context.editor().selection().clearAssetSelection();
    context.editor().showStatus(tr("Removed “%1” from the project.").arg(asset.name));
}

// The confirmation shows the resolved path as its detail, so the user can see which file on disk
// is meant. Like removeFromProject, it works from local copies once the document has been changed.
void MediaAssetInspector::moveToTrash()
{
    const MediaAsset asset = m_asset;
    if (!asset.fileExists())
        return;
    const Confirmation question{tr("Move File to Trash?"), trashWarning(asset.fileName(), layerUsageCount()),
                                resolvedPath(), tr("Move to Trash & Remove")};
    if (!m_confirmer(this, question))
        return;
    // The player lets go of the file before it is moved.
    m_preview->tearDown();
    WorkspaceContext& context = m_context;
    const QStringList failures = context.document().deleteAssetsFromDisk({asset.id}, context.undoManager());
    context.editor().selection().clearAssetSelection();
    // One asset is handed over, so the first failure is enough for the message.
    if (!failures.isEmpty())
        context.editor().showError(tr("Could not trash %1").arg(failures.front()));
    else
        context.editor().showStatus(
            tr("Moved %1 to Trash and removed “%2” from the project.").arg(asset.fileName(), asset.name));
}
