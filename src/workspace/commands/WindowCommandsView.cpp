#include "workspace/commands/WindowCommands.h"

#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

#include <QSettings>

QString WindowCommands::smartGuidesKey()
{
    return QStringLiteral("viewer.smartGuides");
}

void WindowCommands::toggleSmartGuides()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                       QStringLiteral("Quillmoor"));
    // On when nothing, or something that is no switch, is stored. The INI
    // file gives a stored switch back as its text.
    const QVariant stored = settings.value(smartGuidesKey());
    bool wasOn = true;
    if (stored.typeId() == QMetaType::Bool)
        wasOn = stored.toBool();
    else if (stored.typeId() == QMetaType::QString && stored.toString() == QLatin1String("false"))
        wasOn = false;
    settings.setValue(smartGuidesKey(), !wasOn);
    editor().showStatus(wasOn ? tr("Smart guides off.") : tr("Smart guides on."));
}

std::optional<QUuid> WindowCommands::targetLayer() const
{
    if (const std::optional<QUuid>& primary = editor().selection().primaryLayerID())
        return primary;
    const QSet<QUuid>& selected = editor().selection().selectedLayerIDs();
    if (selected.isEmpty())
        return std::nullopt;
    return *selected.begin();
}

void WindowCommands::cropSelection()
{
    const std::optional<QUuid> target = targetLayer();
    if (!target)
        return;
    if (editor().stageView().croppingLayerID() == target)
        editor().endCropping();
    else
        editor().beginCropping(*target);
}

void WindowCommands::resetTransform()
{
    const std::vector<QUuid> ids = selectedLayers();
    if (ids.empty() || !context().composition())
        return;
    // One undo step for the whole selection; layers already reset add nothing.
    UndoManager& undo = undoManager();
    undo.beginUndoGrouping();
    for (const QUuid& id : ids)
        document().resetTransform(id, undo);
    undo.endUndoGrouping();
}

void WindowCommands::setWorkAreaStart()
{
    document().setWorkAreaStart(playback().currentTime(), undoManager());
}

void WindowCommands::setWorkAreaEnd()
{
    document().setWorkAreaEnd(playback().currentTime(), undoManager());
}

void WindowCommands::clearWorkArea()
{
    document().setWorkArea(std::nullopt, undoManager());
}
