#pragma once

// Test support for the assistant engine: a document, its history and a
// window's layer selection to run tools against, and small projects and
// media assets built in code.

#include "assistant/engine/AIToolExecutor.h"
#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"
#include "support/EventLoop.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QSet>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

inline MediaAsset videoAsset(const QString& name, double seconds = 30)
{
    return MediaAsset{.name = name,
                      .kind = MediaKind::video,
                      .path = QStringLiteral("/media/%1.mov").arg(name),
                      .duration = QMTime::fromSeconds(seconds),
                      .naturalSize = QMSize(1920, 1080),
                      .hasVideoTrack = true};
}

inline MediaAsset imageAsset(const QString& name)
{
    return MediaAsset{.name = name,
                      .kind = MediaKind::image,
                      .path = QStringLiteral("/media/%1.png").arg(name),
                      .duration = QMTime::fromSeconds(5),
                      .naturalSize = QMSize(800, 600)};
}

// A project holding the compositions (the first one active) and the assets.
inline QMProject projectWith(std::vector<Composition> compositions, std::vector<MediaAsset> assets = {})
{
    CowVector<Composition> list;
    for (Composition& c : compositions)
        list.push_back(std::move(c));
    return QMProject::make({.compositions = std::move(list), .assets = std::move(assets)});
}

inline QMProject projectWithoutCompositions(std::vector<MediaAsset> assets = {})
{
    return QMProject::make({.assets = std::move(assets)});
}

inline Layer textLayer(const QString& name, double start = 0, double duration = 5)
{
    return Layer(name, LayerContent::text(TextContent()),
                 QMTimeRange(QMTime::fromSeconds(start), QMTime::fromSeconds(duration)));
}

// A window's layer selection as the tools leave it, kept by the rules of a
// window's editor state: selecting layers deselects the media asset.
class RecordedSelection final : public AILayerSelection {
public:
    void selectLayers(const std::vector<QUuid>& layerIDs) override
    {
        layers = QSet<QUuid>(layerIDs.begin(), layerIDs.end());
        primary = layerIDs.empty() ? std::nullopt : std::optional<QUuid>(layerIDs.front());
        asset.reset();
        ++changes;
    }
    void clearLayerSelection() override
    {
        layers.clear();
        primary.reset();
        ++changes;
    }
    void clearAssetSelection() override
    {
        asset.reset();
        ++changes;
    }

    QSet<QUuid> layers;
    std::optional<QUuid> primary;
    std::optional<QUuid> asset;
    // Calls made on the selection.
    int changes = 0;
};

// A document and a window's layer selection, and one turn's limits, for running tools.
class ToolBench {
public:
    explicit ToolBench(QMProject project = QMProject::starter()) : document(std::move(project))
    {
        ensureCoreApplication();
    }

    // Runs the tool with arguments given as JSON text.
    AIToolResult run(const QString& name, const QString& arguments)
    {
        return AIToolExecutor::execute(AIToolCall{QStringLiteral("call-1"), name, arguments},
                                       {document, selection, limits});
    }
    AIToolResult run(const QString& name, const QJsonObject& arguments)
    {
        return run(name, QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
    }

    const Composition& composition() const
    {
        const Composition* active = document.activeComposition();
        if (!active)
            throw std::runtime_error("no active composition");
        return *active;
    }
    const Layer& layer(const QUuid& id) const
    {
        if (const Layer* found = composition().layer(id))
            return *found;
        throw std::runtime_error("no layer with that identifier");
    }
    // The topmost layer of the active composition.
    const Layer& top() const { return composition().layers.front(); }

    ProjectDocument document;
    UndoManager undo;
    RecordedSelection selection;
    AIToolExecutor::TurnLimits limits;
};

// An identifier as the tools write it: canonical, upper case.
inline QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The identifier at the end of a tool's message ("Added text layer <id>").
inline QUuid trailingIdentifier(const QString& message)
{
    return QUuid::fromString(message.right(36));
}

// Readable failures: texts print as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
