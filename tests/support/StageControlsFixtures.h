#pragma once

// Test support for the viewer's controls and the transport bar: the stored
// settings in a private folder, and a playback controller on its own clock
// playing a small document of one solid.

#include "StageTestSupport.h"
#include "support/TestClocks.h"
#include "document/ProjectDocument.h"
#include "playback/PlaybackClock.h"
#include "playback/PlaybackController.h"
#include "render/CacheFolder.h"
#include "render/CompositionFixtures.h"
#include "support/EventLoop.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>

// The application's settings file, in a folder of this test process.
inline QSettings stageTestSettings()
{
    return stagetest::settings();
}

inline void clearStageTestSettings()
{
    stagetest::clearSettings();
}

using StageTestClock = ManualClock;

// A document of one 32 × 24 composition at 30 fps holding one solid, and a
// controller that has built it.
struct StagePlayback {
    StageTestClock* clock = nullptr;
    std::unique_ptr<ProjectDocument> document;
    std::unique_ptr<PlaybackController> controller;

    explicit StagePlayback(QMTime duration = QMTime::fromSeconds(fixtures::seconds), bool build = true)
    {
        ensureCoreApplication();
        useTemporaryCacheFolder();
        auto ownedClock = std::make_unique<StageTestClock>();
        clock = ownedClock.get();
        controller = std::make_unique<PlaybackController>(
            std::make_unique<Player>(std::move(ownedClock), std::unique_ptr<AudioOutput>()));
        const QMSize size(32, 24);
        Composition composition =
            fixtures::compositionOf(size, {fixtures::solidLayer(QMColor(1, 0, 0, 1), size, {16, 12})});
        composition.duration = duration;
        document = std::make_unique<ProjectDocument>(
            QMProject::make({.compositions = CowVector<Composition>({composition})}));
        if (build)
            sync();
    }

    // Hands the document's state to the controller and waits for its build.
    void sync()
    {
        controller->update(document->project(), *document->activeComposition());
        EXPECT_TRUE(runEventLoopUntil([&] { return !controller->isBuilding(); }));
    }

    bool seekTo(const QMTime& t)
    {
        QFuture<bool> seeking = controller->seek(t);
        EXPECT_TRUE(runEventLoopUntil([&] { return seeking.isFinished(); }));
        return seeking.result();
    }
};
