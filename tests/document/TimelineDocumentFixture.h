#pragma once

// Test support: a document around one composition built in code, for the
// timing and track operations.

#include "document/ProjectDocument.h"
#include "model/project/ClipFixtures.h"
#include "platform/undo/UndoManager.h"
#include "InvariantWatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

class TimelineDocumentTest : public testing::Test {
protected:
    // The composition in the normal form a read file has, as the project's
    // only (and active) composition, beside the given media assets.
    void open(Composition composition, std::vector<MediaAsset> assets = {})
    {
        composition.normalizeSequenceOrder();
        document = std::make_unique<ProjectDocument>(QMProject::make(
            {.compositions = CowVector<Composition>{std::move(composition)}, .assets = std::move(assets)}));
        watchInvariants(*document);
    }

    // `count` text layers from 0 s to 5 s named "Layer 0", "Layer 1", …, the
    // first on top, each given to `adjust` with its index; their identifiers
    // are appended to `ids`.
    static Composition textLayers(int count, std::vector<QUuid>& ids,
                                  const std::function<void(Layer&, int)>& adjust = {})
    {
        Composition c;
        for (int i = 0; i < count; ++i) {
            Layer l = clip(0, 5, LayerKind::text, QStringLiteral("Layer %1").arg(i));
            if (adjust)
                adjust(l, i);
            ids.push_back(l.id);
            c.layers.push_back(std::move(l));
        }
        return c;
    }

    const Composition& composition() const { return *document->activeComposition(); }
    const Layer& layer(const QUuid& id) const
    {
        if (const Layer* found = composition().layer(id))
            return *found;
        throw std::runtime_error("no layer with that identifier");
    }
    QUuid track(const QString& name) const { return trackNamed(composition(), name); }

    // Checks that `edit` left no trace: the same project, the same revision
    // and no new undo step.
    template <class F>
    void expectRefused(F&& edit)
    {
        const QMProject before = document->project();
        const qint64 revision = document->revision();
        const QString lastStep = undo.undoActionName();
        std::forward<F>(edit)();
        EXPECT_EQ(document->project(), before);
        EXPECT_EQ(document->revision(), revision);
        EXPECT_EQ(undo.undoActionName(), lastStep);
    }

    UndoManager undo;
    std::unique_ptr<ProjectDocument> document;
};
