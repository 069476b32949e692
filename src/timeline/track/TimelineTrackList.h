#pragma once

// The left column of a sequence: one header per track, as tall as the track's
// row of clips beside it and moved up with the rows as they scroll, then a
// row with the "Add Track" button. A header shows the track's name (double-
// click or "Rename…" swaps it for a field that commits on Return), its
// show/hide and lock switches and its clip count, and is tinted while one of
// its clips is selected; its context menu adds a track above, renames,
// selects the track's clips and removes the track. Every change is one
// document edit with the window's undo manager; the column keeps only the
// open rename field of its own.

#include "model/project/Composition.h"
#include "model/project/SequenceTrack.h"

#include <QSet>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QLineEdit;
class QMenu;
class QToolButton;
class TimelinePanelState;
class WorkspaceContext;
struct SequenceTrack;

class TimelineTrackList : public QWidget {
    Q_OBJECT

public:
    static constexpr double addTrackRowHeight = 26;
    static constexpr double nameWidth = 44;
    static constexpr double renameWidth = 64;
    static constexpr double tintOpacity = 0.35;
    static constexpr double separatorOpacity = 0.4;

    TimelineTrackList(WorkspaceContext& context, TimelinePanelState& state, QWidget* parent = nullptr);

    // "empty", "1 clip", "2 clips".
    static QString clipCountText(qsizetype count);
    // The header's status tip.
    static QString headerTip(const QString& trackName);

    const std::optional<QUuid>& renamingID() const { return m_renamingID; }
    void startRename(const QUuid& trackID);
    // Renames the track from the draft (trimmed, else its name) and closes
    // the field.
    void commitRename();
    // The header's context menu, owned by the caller.
    QMenu* headerMenu(const QUuid& trackID, QWidget* parent = nullptr);
    QToolButton* addTrackButton() const { return m_addTrack; }
    // The content moved by the vertical offset; its children are the headers
    // ("trackHeader.<n>") and the add-track row.
    QWidget* content() const { return m_content; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void place();
    QWidget* makeHeader(const SequenceTrack& track, int index, bool highlighted, qsizetype count);

    // What the headers were last built from: the tracks, each one's clip
    // count and whether it holds a selected clip, the track being renamed,
    // the row height.
    struct Shown {
        std::vector<SequenceTrack> tracks;
        std::vector<std::pair<qsizetype, bool>> clips;
        std::optional<QUuid> renamingID;
        double rowHeight = 0;

        bool operator==(const Shown&) const = default;
    };

    // Each track's clip count and whether it holds a selected clip, counted
    // over all clips; counted again only where a clip changed its track.
    std::vector<std::pair<qsizetype, bool>> countClips(const Composition& composition, const QSet<QUuid>& selected);

    WorkspaceContext& m_context;
    TimelinePanelState& m_state;
    std::optional<Shown> m_shown;
    // What the counts were last made from.
    struct Counted {
        CowVector<Layer> layers;
        std::vector<QUuid> tracks;
        QSet<QUuid> selected;
        std::vector<std::pair<qsizetype, bool>> clips;
    };
    std::optional<Counted> m_counted;
    QWidget* m_content = nullptr;
    QToolButton* m_addTrack = nullptr;
    std::optional<QUuid> m_renamingID;
    QString m_renameDraft;
    bool m_rebuildQueued = false;
    bool m_rebuildWhenShown = false;
};
