#pragma once

// Test support for the viewer's controls and the transport bar: the stored
// settings in a private folder, and a playback controller on its own clock
// playing a small document of one solid.

#include "document/ProjectDocument.h"
#include "playback/PlaybackClock.h"
#include "playback/PlaybackController.h"
#include "render/CacheFolder.h"
#include "render/CompositionFixtures.h"
#include "support/EventLoop.h"
#include "support/PlaybackFixtures.h"
#include "support/StageTestSupport.h"
#include "support/TestClocks.h"
#include "support/TestWorkspace.h"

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

// A window's context on a document of one 32 × 24 composition at 30 fps
// holding one solid, and its controller having built it.
struct StagePlayback {
    StageTestClock* clock = nullptr;
    std::unique_ptr<TestWorkspace> workspace;
    ProjectDocument* document = nullptr;
    PlaybackController* controller = nullptr;

    explicit StagePlayback(QMTime duration = QMTime::fromSeconds(fixtures::seconds), bool build = true)
    {
        ensureCoreApplication();
        useTemporaryCacheFolder();
        auto ownedClock = std::make_unique<StageTestClock>();
        clock = ownedClock.get();
        const QMSize size(32, 24);
        Composition composition =
            fixtures::compositionOf(size, {fixtures::solidLayer(QMColor(1, 0, 0, 1), size, {16, 12})});
        composition.duration = duration;
        workspace = std::make_unique<TestWorkspace>(
            QMProject::make({.compositions = CowVector<Composition>({composition})}),
            std::make_unique<Player>(std::move(ownedClock), std::unique_ptr<AudioOutput>()));
        document = &workspace->document;
        controller = &workspace->playback();
        if (build)
            sync();
    }

    WorkspaceContext& context() const { return workspace->context; }
    EditorState& editor() const { return workspace->editor(); }
    UndoManager& undo() const { return workspace->undo; }

    // Hands the document's state to the controller and waits for its build.
    void sync()
    {
        controller->update(document->project(), *document->activeComposition());
        EXPECT_TRUE(runEventLoopUntil([&] { return !controller->isBuilding(); }));
    }

    bool seekTo(const QMTime& t) { return playbackfixtures::seekTo(*controller, t); }
};
