/*
 * Turns a clip and its composition, as they stand when make() runs, into a menu whose actions edit
 * the document later. What an action made here needs (ids, playhead, clip start) is copied into
 * it, so a selection or playhead that changes while the menu is open does not alter its effect. On
 * triggering, the action finds the document and undo manager through a guarded pointer to the
 * window, and does nothing when the window or its document is gone.
 */
#include "timeline/track/ClipMenu.h"

#include "document/ProjectDocument.h"
#include "model/layer/Layer.h"
#include "model/project/Composition.h"
#include "timeline/track/ClipKeyframes.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

namespace ClipMenu {

namespace {

// The menu's texts, translated in the context "ClipBar".
struct ClipText {
    Q_DECLARE_TR_FUNCTIONS(ClipBar)
};

} // namespace

// With A and B selected, a click on A gives both and a click on C gives C alone. The ids come in
// the set's own iteration order, which is unspecified, so callers must not read a clip order into
// them.
std::vector<QUuid> targetIDs(const QUuid& clipID, const QSet<QUuid>& selection)
{
    if (selection.contains(clipID))
        return std::vector<QUuid>(selection.begin(), selection.end());
    return {clipID};
}

// QMenu takes a single "&" as the mark of a shortcut letter, so "Kick & Snare" must become "Kick
// && Snare". The copy is needed because replace() edits in place.
QString entryText(const QString& trackName)
{
    QString escaped = trackName;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QMenu* make(WorkspaceContext& context, const Layer& layer, const Composition& composition, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("clipMenu"));
    const QPointer<WorkspaceContext> window(&context);
    const QUuid clipID = layer.id;
    const QMTime playhead = composition.playheadTime;
    const QMTime clipStart = layer.timeRange.start;
    const std::vector<QUuid> targets = targetIDs(clipID, context.editor().selection().selectedLayerIDs());
    // Every command reaches the document through the window, which may be
    // gone by the time a menu's action runs.
    const auto add = [&](QMenu& into, const char* name, const QString& title, auto&& action) {
        QAction* item = into.addAction(title);
        item->setObjectName(QLatin1String(name));
        // The action is stored by copy and outlives this function, so the commands passed in must
        // capture by value. With the menu as context object, the connection ends when the menu is
        // deleted.
        QObject::connect(item, &QAction::triggered, menu, [window, action] {
            if (window && window->documentPointer())
                action(*window->documentPointer(), window->undoManager());
        });
        return item;
    };

    add(*menu, "clip.split", ClipText::tr("Split at Playhead"),
        [targets, playhead](ProjectDocument& document, UndoManager& undo) {
            document.splitLayers(targets, playhead, undo);
        });
    if (composition.isSequence()) {
        add(*menu, "clip.rippleDelete", ClipText::tr("Ripple Delete"),
            [targets](ProjectDocument& document, UndoManager& undo) { document.rippleDeleteLayers(targets, undo); });
        QMenu* tracks = menu->addMenu(ClipText::tr("Move to Track"));
        tracks->setObjectName(QStringLiteral("clip.moveToTrack"));
        for (const SequenceTrack& track : composition.tracks) {
            QAction* entry = tracks->addAction(entryText(track.name));
            entry->setObjectName(QStringLiteral("clip.moveToTrack.") + track.id.toString(QUuid::WithoutBraces));
            // The track the clip is already on stays listed but cannot be chosen.
            entry->setEnabled(layer.trackID != track.id);
            const QUuid trackID = track.id;
            QObject::connect(entry, &QAction::triggered, menu, [window, clipID, trackID] {
                if (window && window->documentPointer())
                    window->documentPointer()->moveLayerToTrack(clipID, trackID, window->undoManager());
            });
        }
    }
    add(*menu, "clip.trimStart", ClipText::tr("Trim Start to Playhead"),
        [clipID, playhead](ProjectDocument& document, UndoManager& undo) {
            document.trimLayerStart(clipID, playhead, undo);
        });
    add(*menu, "clip.trimEnd", ClipText::tr("Trim End to Playhead"),
        [clipID, playhead](ProjectDocument& document, UndoManager& undo) {
            document.trimLayerEnd(clipID, playhead, undo);
        });
    menu->addSeparator();
    QAction* clear = add(*menu, "clip.clearFades", ClipText::tr("Clear Fades"),
                         [clipID](ProjectDocument& document, UndoManager& undo) {
                             // Both fades change inside one interaction, so they end up under a
                             // single undo text instead of one each.
                             document.beginInteraction();
                             document.setLayerFadeInInteractively(clipID, QMTime::zero);
                             document.setLayerFadeOutInteractively(clipID, QMTime::zero);
                             document.endInteraction(ClipText::tr("Clear Fades"), undo);
                         });
    clear->setEnabled(layer.fadeIn.isPositive() || layer.fadeOut.isPositive());
    menu->addSeparator();
    add(*menu, "clip.moveStart", ClipText::tr("Move Start to Playhead"),
        [targets, playhead, clipStart](ProjectDocument& document, UndoManager& undo) {
            // One offset goes to all targets: with the playhead at 5 s and the clicked clip
            // starting at 2 s it is +3 s, so another selected clip at 4 s is asked to go to 7 s,
            // not to the playhead.
            document.shiftLayers(targets, playhead - clipStart, undo);
        });
    menu->addSeparator();
    ClipKeyframes::fillMenuSection(*menu, context, layer, playhead);
    menu->addSeparator();
    QAction* remove =
        add(*menu, "clip.delete", ClipText::tr("Delete"),
            [targets](ProjectDocument& document, UndoManager& undo) { document.deleteLayers(targets, undo); });
    // Shown as a destructive action.
    remove->setProperty("isDestructive", true);
    return menu;
}

} // namespace ClipMenu
