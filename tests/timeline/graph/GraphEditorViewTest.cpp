// The graph editor as the timeline shows it, its curve list beside its
// canvas: several curves, one hidden, a selected Bézier keyframe with its
// knobs, and the legend.

#include "GraphEditorFixture.h"

#include "support/Snapshot.h"
#include "ui/theme/Theme.h"

#include <QHBoxLayout>

namespace {

using namespace keyframefixtures;

TEST_F(GraphEditorTest, TheListAndCanvasSideBySideShowWhatTheTimelineHandsThem)
{
    // Four animated properties make five curves: a position is a pair of numbers and gives an X
    // and a Y curve, while rotation, opacity and volume give one scalar curve each.
    Layer title = clip(0, 10, LayerKind::text);
    title.transform.position = points({{120, 80}, {480, 300}, {560, 260}}, 0.5, InterpolationMode::bezier);
    title.transform.position.keyframes[0].handles = BezierHandles{{0.55, 0.05}, {0.2, 1.1}};
    title.transform.rotation = numbers({0, 45, -20}, InterpolationMode::easeInOut);
    title.transform.opacity = numbers({0, 100, 100, 0}, InterpolationMode::easeOut);
    title.transform.opacity.keyframes[2].mode = InterpolationMode::hold;
    title.audio.volume = numbers({100, 20}, InterpolationMode::easeIn);
    const QUuid titleID = title.id;
    open({title}, 120, 4, 560, 240);

    const Keyframe& first = layer(titleID).transform.position.keyframes[0];
    workspace->editor().selection().setSelectedKeyframes({first.id});
    // A curve's id is its property's key plus its component. The string must match
    // GraphCurve::id() exactly, since it is used first to hide the curve and then to look for it
    // among the canvas's curves.
    const QString rotation =
        PropertyAddress::transform(titleID, LayerTransform::Channel::rotation).key() + QStringLiteral("#scalar");
    workspace->editor().timelineView().setGraphCurve(rotation, false);

    QWidget panel;
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, QMTheme::Palette::panelBackground());
    panel.setPalette(palette);
    panel.setAutoFillBackground(true);
    auto* row = new QHBoxLayout(&panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    list->setFixedWidth(int(QMTheme::Metrics::layerListWidth));
    row->addWidget(list.get());
    row->addWidget(canvas.get());
    // With no margins or spacing, the list's fixed width plus 560 leaves the canvas the same 560
    // by 240 that was given to open().
    panel.resize(int(QMTheme::Metrics::layerListWidth) + 560, 240);
    panel.show();

    EXPECT_EQ(list->curves().size(), 5u);
    EXPECT_EQ(canvas->inputs().curves.size(), 4u);
    for (const GraphCurve& curve : canvas->inputs().curves)
        EXPECT_NE(curve.id(), rotation);
    const GraphCanvasLayout laid = layout();
    ASSERT_EQ(laid.handles.size(), 2u) << "the X and Y curves of the position";
    EXPECT_TRUE(laid.handles[0].anchors());
    saveSnapshot(panel, QStringLiteral("graph-editor"));
    // Adding the widgets to the layout made the panel their parent, so its destructor deletes
    // them. The fixture's pointers must let go first, or both widgets would be deleted twice.
    list.release();
    canvas.release();
}

} // namespace
