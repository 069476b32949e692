#pragma once

// What the timeline's tests share: a window's context over a project built
// in code, a timeline panel in it whose scrubs go to a player the test
// drives (its end of scrub finishes when the test says), and small
// compositions.

#include "FakeScrubPlayer.h"

#include "document/LayerFactory.h"
#include "support/EventLoop.h"
#include "support/TestWorkspace.h"
#include "timeline/gestures/TimelineScrub.h"
#include "timeline/TimelinePanel.h"
#include "timeline/TimelinePanelState.h"
#include "timeline/track/TimelineTrackArea.h"
#include "ui/theme/ThemePalette.h"
#include "support/Seconds.h"

#include <memory>
#include <vector>

inline QMTime frame(qint64 index)
{
    return FrameRate::fps30.timeForFrame(index);
}

// A solid layer over [start, end) seconds.
inline Layer solid(const Composition& composition, double start, double end)
{
    Layer layer = LayerFactory::solidLayer(QMColor::white, composition, seconds(start));
    layer.timeRange = QMTimeRange::fromStartEnd(seconds(start), seconds(end));
    return layer;
}

// An animated opacity and a blur with two animated parameters: one
// section and three curves when expanded.
inline void animate(Layer& layer)
{
    const auto keyed = [] {
        AnimatedProperty property = AnimatedProperty::fromDouble(0);
        property.setKeyframes({Keyframe(QMTime::zero, PropertyValue::fromDouble(0)),
                               Keyframe(QMTime::fromSeconds(1), PropertyValue::fromDouble(10))});
        return property;
    };
    layer.transform.opacity = keyed();
    EffectInstance blur(QStringLiteral("blur.directional"));
    blur.parameters[QStringLiteral("radius")] = keyed();
    blur.parameters[QStringLiteral("angle")] = keyed();
    layer.effects = {blur};
}

// A 10-second, 30 fps composition holding `layerCount` solids of 1 s each,
// one after another.
inline Composition composition(int layerCount, EditingMode mode = EditingMode::layers)
{
    Composition shown = Composition::make({.editingMode = mode});
    for (int i = 0; i < layerCount; ++i)
        shown.layers.push_back(solid(shown, i, i + 1));
    return shown;
}

inline QMProject projectWith(const Composition& shown)
{
    return QMProject::make({.compositions = {shown}});
}

// A timeline panel in a window context of its own, shown at `size`.
class PanelFixture {
public:
    explicit PanelFixture(const Composition& shown, QSize size = QSize(1000, 340))
        : PanelFixture(projectWith(shown), size)
    {
    }
    explicit PanelFixture(QMProject project, QSize size = QSize(1000, 340)) : workspace(std::move(project))
    {
        auto fake = std::make_unique<FakeScrubPlayer>();
        player = fake.get();
        panel = std::make_unique<TimelinePanel>(workspace.context, TimelinePanelParts::standard(), std::move(fake));
        // As in the window, whose editing layout gives its panels the theme's palette.
        panel->setPalette(ThemePalette::standardPalette());
        panel->resize(size);
        panel->show();
        settle();
    }

    void settle() { runEventLoop(std::chrono::milliseconds(1)); }

    TimelinePanelState& state() const
    {
        return *panel->findChild<TimelinePanelState*>(QLatin1String(TimelinePanel::stateName));
    }
    TimelineScrub& scrub() const { return *panel->findChild<TimelineScrub*>(QLatin1String(TimelinePanel::scrubName)); }
    TimelineTrackArea& trackArea() const
    {
        return *panel->findChild<TimelineTrackArea*>(QLatin1String(TimelinePartNames::trackArea));
    }
    QWidget& viewport() const { return *panel->findChild<QWidget*>(QLatin1String(TimelinePartNames::trackViewport)); }
    QWidget& body() const { return *panel->findChild<QWidget*>(QLatin1String(TimelinePartNames::body)); }
    const Composition& shown() { return *workspace.document.activeComposition(); }
    EditorState& editor() { return workspace.editor(); }

    TestWorkspace workspace;
    FakeScrubPlayer* player = nullptr;
    std::unique_ptr<TimelinePanel> panel;
};
