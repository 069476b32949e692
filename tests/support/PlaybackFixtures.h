#pragma once

// Test support for the playback controller: a controller whose player runs
// on a clock of the test's and no audio output, projects made of a few
// compositions, and waiting for builds and seeks to land.

#include "model/project/QMProject.h"
#include "playback/PlaybackController.h"
#include "playback/Player.h"
#include "render/CacheFolder.h"
#include "support/EventLoop.h"
#include "support/TestClocks.h"

#include <QFuture>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace playbackfixtures {

// A controller on `clock` (by default one that moves only when told), its
// caches in a folder of the test's.
inline std::unique_ptr<PlaybackController>
makeController(std::unique_ptr<PlaybackClock> clock = std::make_unique<ManualClock>())
{
    ensureCoreApplication();
    useTemporaryCacheFolder();
    return std::make_unique<PlaybackController>(
        std::make_unique<Player>(std::move(clock), std::unique_ptr<AudioOutput>()));
}

inline QMProject projectOf(std::vector<Composition> compositions, std::vector<MediaAsset> assets = {})
{
    return QMProject::make(
        {.compositions = CowVector<Composition>(std::move(compositions)), .assets = std::move(assets)});
}

// Lets the controller's build run out; whether it did in time.
inline bool idle(PlaybackController& controller)
{
    return runEventLoopUntil([&] { return !controller.isBuilding(); });
}

// Builds `composition` of `project` and waits until the player has it.
inline void built(PlaybackController& controller, const QMProject& project, const Composition& composition)
{
    controller.update(project, composition);
    ASSERT_TRUE(idle(controller));
    ASSERT_NE(controller.player().currentItem(), nullptr);
}

// Seeks and waits for the seek to finish; whether it landed.
inline bool seekTo(PlaybackController& controller, const QMTime& t)
{
    QFuture<bool> seeking = controller.seek(t);
    EXPECT_TRUE(runEventLoopUntil([&] { return seeking.isFinished(); }));
    return seeking.result();
}

// The start of frame `index` at `rate`.
inline QMTime frame(qint64 index, const FrameRate& rate = FrameRate::fps30)
{
    return rate.timeForFrame(index);
}

} // namespace playbackfixtures
