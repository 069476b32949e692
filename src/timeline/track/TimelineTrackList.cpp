/*
 * Builds and places one header widget per track of the composition, with an add-track row below
 * them, inside a content widget that is shifted up by the panel's vertical offset. Changes to the
 * document, the selection or the row height queue a rebuild, which throws the child widgets away
 * and makes them anew if what they show differs from the last build. Scrolling and resizing go
 * straight to the placing step and leave the widgets alone. Buttons and menus write to the
 * document with the undo manager, and the result comes back through the same queued rebuild. A
 * rename lives in two members, the track's identifier and the typed draft, so that it outlasts the
 * widgets.
 */
#include "timeline/track/TimelineTrackList.h"

#include "document/ProjectDocument.h"
#include "model/layer/Layer.h"
#include "timeline/TimelinePanelParts.h"
#include "timeline/TimelinePanelState.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Dynamic property that ties a header, its band and its name label to their track; the
// double-click filter reads it back from the label.
const char* const trackProperty = "trackID";

QUuid trackOf(const QObject* object)
{
    return object->property(trackProperty).toUuid();
}

} // namespace

// The signals are connected before the first rebuild, which runs directly, so the headers exist as
// soon as the constructor ends.
TimelineTrackList::TimelineTrackList(WorkspaceContext& context, TimelinePanelState& state, QWidget* parent)
    : QWidget(parent), m_context(context), m_state(state)
{
    setObjectName(QLatin1String(TimelinePartNames::trackList));
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("trackHeaders"));

    // Rebuilding is deferred because it deletes the header widgets: a change signalled while a
    // header's button is still handling its click must not delete that button under it.
    const auto queue = [this] {
        // Hidden (a composition of layers, or the graph editor), the
        // headers are made once they show again.
        if (isHidden()) {
            m_rebuildWhenShown = true;
            return;
        }
        // Signals that arrive before the queued call runs share it: a project change and a
        // selection change in one step give one rebuild.
        if (m_rebuildQueued)
            return;
        m_rebuildQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before rebuilding, so a change signalled during the rebuild queues
                // another one instead of being lost.
                m_rebuildQueued = false;
                rebuild();
            },
            Qt::QueuedConnection);
    };
    connect(&context.document(), &ProjectDocument::projectChanged, this, queue);
    connect(&context.editor().selection(), &SelectionState::selectedLayerIDsChanged, this, queue);
    connect(&context.editor().timelineView(), &TimelineViewState::timelineRowHeightChanged, this, queue);
    // A scroll moves the content and makes no widgets, so it is neither queued nor rebuilt.
    connect(&state, &TimelinePanelState::offsetsChanged, this, &TimelineTrackList::place);
    rebuild();
}

void TimelineTrackList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag is taken and cleared in one step; showing the list again without a change in
    // between costs no rebuild.
    if (std::exchange(m_rebuildWhenShown, false))
        rebuild();
}

QString TimelineTrackList::clipCountText(qsizetype count)
{
    // 0 gives "empty", 1 gives "1 clip" and 3 gives "3 clips".
    if (count == 0)
        return tr("empty");
    return count == 1 ? tr("%1 clip").arg(count) : tr("%1 clips").arg(count);
}

QString TimelineTrackList::headerTip(const QString& trackName)
{
    return tr("Track %1 \u2014 double-click the name to rename, right-click for options").arg(trackName);
}

// Returns, in the order of the composition's tracks, each track's clip count and whether one of
// its clips is selected. With tracks A and B, two clips on A and one of them selected, the result
// is {2, true}, {0, false}. The last result is kept in m_counted with the layers, track
// identifiers and selection it was made from, and is given back while these still lead to the same
// counts.
std::vector<std::pair<qsizetype, bool>> TimelineTrackList::countClips(const Composition& composition,
                                                                      const QSet<QUuid>& selected)
{
    std::vector<QUuid> trackIDs;
    trackIDs.reserve(composition.tracks.size());
    for (const SequenceTrack& track : composition.tracks)
        trackIDs.push_back(track.id);
    // The same clips on the same tracks (a move along them, a trim, a fade)
    // count as before: only the clips that changed are looked at.
    const auto unchanged = [&] {
        // Another set or order of tracks, or another selection, makes the kept result useless
        // whatever the clips did, so this is asked before the layers are compared.
        if (!m_counted || m_counted->tracks != trackIDs || m_counted->selected != selected)
            return false;
        const CowChanges changes = composition.layers.changesSince(m_counted->layers, CowSameID{});
        // The same index is used in both lists below, which holds only while the layers were not
        // restacked; a restack therefore forces a full count.
        return !changes.isRestacked() && std::all_of(changes.indices.begin(), changes.indices.end(), [&](size_t i) {
            return composition.layers[i].trackID == m_counted->layers[i].trackID;
        });
    };
    if (unchanged()) {
        // The kept layers move on to the current ones though the counts stay, so the next
        // comparison covers just the changes made since this call.
        m_counted->layers = composition.layers;
        return m_counted->clips;
    }
    // Every track's clips counted in one pass over the clips.
    QHash<QUuid, std::pair<qsizetype, bool>> onTrack;
    onTrack.reserve(qsizetype(composition.tracks.size()));
    // Tracks are entered before the clips are read, so a track without clips still reports {0,
    // false}.
    for (const SequenceTrack& track : composition.tracks)
        onTrack.insert(track.id, {0, false});
    for (const Layer& layer : composition.layers) {
        if (!layer.trackID)
            continue;
        // A layer without a track, or one that names a track the composition does not have, counts
        // nowhere.
        const auto track = onTrack.find(*layer.trackID);
        if (track == onTrack.end())
            continue;
        ++track->first;
        track->second = track->second || (!selected.isEmpty() && selected.contains(layer.id));
    }
    std::vector<std::pair<qsizetype, bool>> clips;
    clips.reserve(composition.tracks.size());
    // The hash has no order of its own; walking the tracks again restores theirs, and rebuild()
    // relies on it to pair counts with headers by index.
    for (const SequenceTrack& track : composition.tracks)
        clips.push_back(onTrack.value(track.id));
    m_counted = Counted{composition.layers, std::move(trackIDs), selected, clips};
    return clips;
}

// Replaces all headers and the add-track row, unless the tracks, counts, highlights, renamed track
// and row height equal those of the last build. It deletes widgets at once, so code running inside
// an event of one of them has to queue this call.
void TimelineTrackList::rebuild()
{
    const Composition& composition = m_state.composition();
    const QSet<QUuid>& selected = m_context.editor().selection().selectedLayerIDs();
    Shown shown{composition.tracks, countClips(composition, selected), m_renamingID, m_state.rowHeight()};
    // Most document changes (a clip moved along its track) change nothing
    // the headers show: they stay as they are.
    if (m_shown && *m_shown == shown && m_addTrack)
        return;

    // Keep what is typed in an open field across the rebuild.
    for (QLineEdit* field : m_content->findChildren<QLineEdit*>())
        m_renameDraft = field->text();
    // Only direct children are deleted, as each takes its own children along; walking all
    // descendants would meet widgets already gone.
    for (QWidget* child : m_content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
    // The button was deleted with its row; until the new one is made the pointer must not lead to
    // the old one.
    m_addTrack = nullptr;
    for (size_t index = 0; index < composition.tracks.size(); ++index)
        makeHeader(composition.tracks[index], int(index), shown.clips[index].second, shown.clips[index].first);
    m_shown = std::move(shown);

    // The add-track row.
    auto* row = new QWidget(m_content);
    row->setObjectName(QStringLiteral("addTrackRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(QMTheme::PixelSpacing::small, 0, QMTheme::PixelSpacing::small, 0);
    m_addTrack = new QToolButton(row);
    m_addTrack->setObjectName(QStringLiteral("addTrackButton"));
    m_addTrack->setPopupMode(QToolButton::MenuButtonPopup);
    m_addTrack->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_addTrack->setAutoRaise(true);
    m_addTrack->setFont(QMTheme::Typography::label());
    QPalette tinted = m_addTrack->palette();
    tinted.setColor(QPalette::ButtonText, QMTheme::Palette::accent());
    m_addTrack->setPalette(tinted);
    // The callbacks hold a guarded pointer and ask for the document when triggered, so they do
    // nothing once the workspace or its document is gone.
    const QPointer<WorkspaceContext> window(&m_context);
    const auto adder = [window](ProjectDocument::TrackKind kind) {
        return [window, kind] {
            if (window && window->documentPointer())
                window->documentPointer()->addTrack(kind, std::nullopt, std::nullopt, window->undoManager());
        };
    };
    auto* addVideo = new QAction(QIcon(SymbolIcon::pixmap(QStringLiteral("plus"), QMTheme::Metrics::Symbol::menuIcon,
                                                          QMTheme::Palette::accent())),
                                 tr("Add Track"), m_addTrack);
    addVideo->setObjectName(QStringLiteral("addTrack.default"));
    connect(addVideo, &QAction::triggered, m_addTrack, adder(ProjectDocument::TrackKind::video));
    // The default action gives the button its icon and text and is what a plain click triggers;
    // the arrow opens the menu set below.
    m_addTrack->setDefaultAction(addVideo);
    auto* menu = new QMenu(m_addTrack);
    menu->setObjectName(QStringLiteral("addTrackMenu"));
    QAction* video = menu->addAction(tr("Video Track"));
    video->setObjectName(QStringLiteral("addTrack.video"));
    connect(video, &QAction::triggered, m_addTrack, adder(ProjectDocument::TrackKind::video));
    QAction* audio = menu->addAction(tr("Audio Track"));
    audio->setObjectName(QStringLiteral("addTrack.audio"));
    connect(audio, &QAction::triggered, m_addTrack, adder(ProjectDocument::TrackKind::audio));
    m_addTrack->setMenu(menu);
    applyStatusTip(m_addTrack, tr("Add a track \u2014 click for video, use the arrow for audio"));
    layout->addWidget(m_addTrack);
    layout->addStretch(1);
    // Geometry comes before showing, so the new widgets do not appear at a default place first.
    place();
    // Children added to a parent that is already visible stay hidden until shown explicitly.
    for (QWidget* child : m_content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->show();
}

// Makes the widgets of one track without placing them: place() finds the band and the separator by
// their object names, so these names must match there. The caller passes the index in track order.
QWidget* TimelineTrackList::makeHeader(const SequenceTrack& track, int index, bool highlighted, qsizetype count)
{
    auto* header = new QWidget(m_content);
    header->setObjectName(QStringLiteral("trackHeader.%1").arg(index));
    header->setProperty(trackProperty, track.id);

    auto* band = new QWidget(header);
    band->setObjectName(QStringLiteral("trackBand"));
    band->setProperty(trackProperty, track.id);
    band->setProperty("isHighlighted", highlighted);
    if (highlighted) {
        band->setAutoFillBackground(true);
        QPalette palette = band->palette();
        QColor tint = QMTheme::Palette::accentMuted();
        // The theme colour's own alpha is scaled, not replaced: 0.5 with a factor of 0.4 would
        // give 0.2.
        tint.setAlphaF(tint.alphaF() * tintOpacity);
        palette.setColor(QPalette::Window, tint);
        band->setPalette(palette);
    }
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(QMTheme::PixelSpacing::small, 0, QMTheme::PixelSpacing::small, 0);
    layout->setSpacing(QMTheme::PixelSpacing::tight);

    // With no rename under way the optional is empty and equals no identifier, so each track gets
    // a label.
    if (m_renamingID == track.id) {
        // The field starts from the draft, not the track's name, so a rebuild in the middle of
        // typing brings the typed text back.
        auto* field = new QLineEdit(m_renameDraft, band);
        field->setObjectName(QStringLiteral("trackRenameField"));
        field->setFont(QMTheme::Typography::labelStrong());
        field->setFixedWidth(int(renameWidth));
        applyStatusTip(field, tr("Type a track name, then press Return"));
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { m_renameDraft = text; });
        connect(field, &QLineEdit::returnPressed, this, &TimelineTrackList::commitRename);
        layout->addWidget(field);
    } else {
        auto* name = new QLabel(band);
        name->setObjectName(QStringLiteral("trackName"));
        name->setProperty(trackProperty, track.id);
        // A name is shown as written, never as markup.
        name->setTextFormat(Qt::PlainText);
        name->setText(track.name);
        name->setFont(QMTheme::Typography::labelStrong());
        QPalette palette = name->palette();
        palette.setColor(QPalette::WindowText, QMTheme::Palette::textPrimary());
        name->setPalette(palette);
        name->setFixedWidth(int(nameWidth));
        applyStatusTip(name, tr("Double-click to rename this track"));
        // A label has no double-click signal; the filter catches the event and starts the rename.
        name->installEventFilter(this);
        layout->addWidget(name);
    }

    const QPointer<WorkspaceContext> window(&m_context);
    const QUuid id = track.id;
    // The states are captured at build time and a click sends their opposite, so the buttons are
    // right only as long as a change of state rebuilds the header.
    const bool muted = track.isMuted;
    const bool locked = track.isLocked;
    auto* eye = new IconToggleButton(
        muted ? QStringLiteral("eye.slash") : QStringLiteral("eye"), !muted,
        muted ? tr("Show track") : tr("Hide track"),
        [window, id, muted] {
            if (window && window->documentPointer())
                window->documentPointer()->setTrackMuted(!muted, id, window->undoManager());
        },
        band);
    eye->setObjectName(QStringLiteral("trackVisibility"));
    layout->addWidget(eye);
    auto* lock = new IconToggleButton(
        locked ? QStringLiteral("lock.fill") : QStringLiteral("lock.open"), locked,
        locked ? tr("Unlock track") : tr("Lock track"),
        [window, id, locked] {
            if (window && window->documentPointer())
                window->documentPointer()->setTrackLocked(!locked, id, window->undoManager());
        },
        band);
    lock->setObjectName(QStringLiteral("trackLock"));
    layout->addWidget(lock);
    layout->addStretch(1);
    auto* clips = new QLabel(clipCountText(count), band);
    clips->setObjectName(QStringLiteral("trackClipCount"));
    clips->setFont(QMTheme::Typography::value());
    QPalette palette = clips->palette();
    palette.setColor(QPalette::WindowText, QMTheme::Palette::textTertiary());
    clips->setPalette(palette);
    layout->addWidget(clips);

    band->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(band, &QWidget::customContextMenuRequested, this, [this, band, id](const QPoint& at) {
        // The list is the menu's parent, not the band, so a rebuild that deletes the band leaves
        // an open menu alive. popup() returns at once, hence the menu deletes itself on closing.
        QMenu* menu = headerMenu(id, this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(band->mapToGlobal(at));
    });
    applyStatusTip(band, headerTip(track.name));

    auto* separator = new QWidget(header);
    separator->setObjectName(QStringLiteral("trackSeparator"));
    separator->setAutoFillBackground(true);
    QPalette line = separator->palette();
    QColor divider = QMTheme::Palette::divider();
    divider.setAlphaF(separatorOpacity);
    line.setColor(QPalette::Window, divider);
    separator->setPalette(line);
    return header;
}

// Sets the geometry of the existing widgets from the width, row height and vertical offset. The
// index is counted from the order of the children, which is the order rebuild() made them in:
// headers by track, then the add-track row. Raising or lowering one of them would reorder the
// children and misplace the rows.
void TimelineTrackList::place()
{
    const int width = this->width();
    const double rowHeight = m_state.rowHeight();
    int index = 0;
    double y = 0;
    for (QWidget* child : m_content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->objectName() == QLatin1String("addTrackRow")) {
            child->setGeometry(0, int(y), width, int(addTrackRowHeight));
            y += addTrackRowHeight;
            continue;
        }
        // Both edges are rounded and the height is their difference, so rows meet without gaps or
        // overlaps and rounding does not add up. With a row height of 28.5 the first row spans 0
        // to 29 and the second 29 to 57, heights 29 and 28.
        const int top = int(std::lround(index * rowHeight));
        const int height = int(std::lround((index + 1) * rowHeight)) - top;
        child->setGeometry(0, top, width, height);
        if (auto* band = child->findChild<QWidget*>(QStringLiteral("trackBand"))) {
            // The band keeps its natural height, centred, and is cut to the row when that is
            // lower: a hint of 24 in a row of 40 puts it at 8.
            const int bandHeight = std::min(height, band->sizeHint().height());
            band->setGeometry(0, (height - bandHeight) / 2, width, bandHeight);
        }
        if (auto* separator = child->findChild<QWidget*>(QStringLiteral("trackSeparator")))
            separator->setGeometry(0, height - 1, width, 1);
        ++index;
        y = top + height;
    }
    // Scrolling moves the whole content up: an offset of 100.4 places it at -100, and the list's
    // own rectangle clips the rest.
    m_content->setGeometry(0, -int(std::lround(m_state.verticalOffset())), width, int(std::ceil(y)));
}

void TimelineTrackList::startRename(const QUuid& trackID)
{
    // The call can come from a queued event or an open menu, by which time the track may have been
    // removed.
    const SequenceTrack* track = m_state.composition().track(trackID);
    if (!track)
        return;
    m_renameDraft = track->name;
    m_renamingID = trackID;
    rebuild();
}

// Ends the rename on Return. A draft of blanks keeps the old name, and one with blanks around it
// is trimmed: "  Voice " becomes "Voice".
void TimelineTrackList::commitRename()
{
    if (!m_renamingID)
        return;
    // The rename is cleared before the document is touched, so a rebuild that follows makes a
    // label again and a second Return before it finds nothing to commit.
    const QUuid id = *std::exchange(m_renamingID, std::nullopt);
    if (const SequenceTrack* track = m_state.composition().track(id)) {
        const QString trimmed = m_renameDraft.trimmed();
        const QString name = trimmed.isEmpty() ? track->name : trimmed;
        m_context.document().renameTrack(id, name, m_context.undoManager());
    }
    // Deferred: Return is still being delivered to the field.
    QMetaObject::invokeMethod(this, &TimelineTrackList::rebuild, Qt::QueuedConnection);
}

// Builds the menu for one track; the caller owns it through the parent and sees to its deletion.
// The actions carry the track's identifier, not a pointer to the track, since the composition can
// change while the menu is open.
QMenu* TimelineTrackList::headerMenu(const QUuid& trackID, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("trackHeaderMenu"));
    const Composition& composition = m_state.composition();
    const SequenceTrack* track = composition.track(trackID);
    // The new track takes the kind of the one clicked; a track no longer found counts as video.
    const bool audio = track && track->isAudio();
    const QPointer<WorkspaceContext> window(&m_context);
    const QPointer<TimelineTrackList> list(this);

    QAction* above = menu->addAction(tr("Add Track Above"));
    above->setObjectName(QStringLiteral("track.addAbove"));
    connect(above, &QAction::triggered, menu, [window, trackID, audio] {
        if (window && window->documentPointer())
            window->documentPointer()->addTrack(
                audio ? ProjectDocument::TrackKind::audio : ProjectDocument::TrackKind::video, std::nullopt, trackID,
                window->undoManager());
    });
    QAction* rename = menu->addAction(tr("Rename\u2026"));
    rename->setObjectName(QStringLiteral("track.rename"));
    connect(rename, &QAction::triggered, menu, [list, trackID] {
        if (list)
            list->startRename(trackID);
    });
    menu->addSeparator();
    QAction* select = menu->addAction(tr("Select Clips on Track"));
    select->setObjectName(QStringLiteral("track.selectClips"));
    // The clips are gathered when the menu is made, so the action selects those that were on the
    // track at that time.
    std::vector<QUuid> clips;
    for (const Layer& layer : composition.layersOnTrack(trackID))
        clips.push_back(layer.id);
    connect(select, &QAction::triggered, menu, [window, clips] {
        if (!window)
            return;
        // On an empty track the action clears the layer selection rather than leaving the former
        // one in place.
        if (clips.empty())
            window->editor().clearLayerSelection();
        else
            window->editor().selection().selectLayers(clips);
    });
    menu->addSeparator();
    QAction* remove = menu->addAction(tr("Remove Track"));
    remove->setObjectName(QStringLiteral("track.remove"));
    // The last remaining track cannot be removed from here.
    remove->setEnabled(composition.tracks.size() > 1);
    connect(remove, &QAction::triggered, menu, [window, trackID] {
        if (window && window->documentPointer())
            window->documentPointer()->removeTrack(trackID, window->undoManager());
    });
    return menu;
}

bool TimelineTrackList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched->objectName() == QLatin1String("trackName")) {
        // The identifier is read now and passed by value, because the label may be gone when the
        // queued call runs.
        const QUuid id = trackOf(watched);
        // Rebuilding deletes the label now being handled.
        QMetaObject::invokeMethod(
            this, [this, id] { startRename(id); }, Qt::QueuedConnection);
        // The double-click is consumed and does not reach the label.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TimelineTrackList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QMTheme::Palette::panelBackground());
}

void TimelineTrackList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the headers, so their width follows the list's only through this call.
    place();
}
