// What an in-place refresh of the inspector costs the window's layout: a
// change of values that leaves every size as it was posts no layout request
// and breaks no row's name into lines again.

#include "InspectorFixtures.h"

#include "inspector/InspectorRow.h"
#include "inspector/layer/LayerHeaderSection.h"
#include "inspector/panel/InspectorPanel.h"

#include "support/EventLoop.h"
#include "support/LayoutRequests.h"
#include "support/NamedChild.h"

#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

QFont scaled(QFont font, double factor)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(font.pixelSize() * factor)));
    else
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

int titleMeasures(const QWidget& panel)
{
    int measures = 0;
    for (const InspectorRow* row : panel.findChildren<InspectorRow*>())
        measures += row->titleMeasures();
    return measures;
}

// The inspector in a window of its own, showing the fixture's layer.
struct ShownInspector {
    ShownInspector() : panel(f.workspace.context)
    {
        panel.resize(300, 900);
        panel.show();
        f.workspace.editor().selection().selectLayer(f.layerID());
    }
    InspectorFixture f;
    InspectorPanel panel;
};

TEST(InspectorRefreshLayout, ValuesOfTheSameSizeLeaveTheLayoutAsItWas)
{
    ShownInspector shown;
    InspectorFixture& f = shown.f;
    InspectorPanel& panel = shown.panel;
    ProjectDocument& document = f.workspace.document;
    const PropertyAddress rotation = f.transform(LayerTransform::Channel::rotation);
    // Animated already, as in a drag of its keyframes.
    document.setPropertyValue(PropertyValue::fromDouble(10), rotation, QMTime::zero, true, f.workspace.undo);
    settleLayout(panel);
    const auto* summary = namedChild<QLabel>(panel, "layerHeaderSummary");
    const QSize summarySize = summary->size();
    const int measures = titleMeasures(panel);
    ASSERT_GT(measures, 0);

    // Steps of a drag: the layer moves along the timeline (its summary's
    // timecodes change), then a value changes.
    document.beginInteraction();
    for (const qint64 start : {3, 4, 17}) {
        LayoutRequests requests(panel);
        document.shiftLayersInteractively({f.layerID()}, {{f.layerID(), frameTime(start)}});
        runEventLoop(10ms);
        EXPECT_EQ(requests.count(), 0) << requests.receivers().toStdString();
    }
    for (const double value : {20.0, 30.0}) {
        LayoutRequests requests(panel);
        document.setPropertyValueInteractively(PropertyValue::fromDouble(value), rotation, QMTime::zero, true);
        runEventLoop(10ms);
        EXPECT_EQ(requests.count(), 0) << requests.receivers().toStdString();
    }
    document.endInteraction(QStringLiteral("Move"), f.workspace.undo);
    runEventLoop(10ms);
    EXPECT_EQ(titleMeasures(panel), measures);
    EXPECT_EQ(summary->text(), LayerHeaderSection::summary(f.layer(), f.composition()));
    EXPECT_EQ(summary->size(), summarySize);
}

TEST(InspectorRefreshLayout, TheSummaryTakesTheRoomItsTextNeeds)
{
    ShownInspector shown;
    InspectorFixture& f = shown.f;
    InspectorPanel& panel = shown.panel;
    runEventLoop(20ms);
    auto* summary = namedChild<QLabel>(panel, "layerHeaderSummary");
    EXPECT_EQ(summary->size(), summary->sizeHint());

    // A larger font, or a text of another width, is laid out afresh.
    const QSize before = summary->size();
    summary->setFont(scaled(summary->font(), 2));
    runEventLoop(20ms);
    EXPECT_GT(summary->width(), before.width());
    EXPECT_EQ(summary->size(), summary->sizeHint());
    f.workspace.document.renameLayer(f.layerID(), QStringLiteral("Renamed"), f.workspace.undo);
    runEventLoop(20ms);
    EXPECT_EQ(summary->size(), summary->sizeHint());
}

TEST(InspectorRefreshLayout, ARowKeepsItsNamesLinesUntilItsWidthOrFontChanges)
{
    InspectorRow row(QStringLiteral("A name long enough to wrap in a narrow row"), new QWidget);
    row.resize(150, row.layout()->heightForWidth(150));
    row.show();
    runEventLoop(10ms);
    const QStringList lines = row.shownTitle();
    ASSERT_EQ(lines.size(), 2);
    const int measures = row.titleMeasures();

    // Laid out again at the same width, and painted: the lines stand.
    row.layout()->invalidate();
    row.layout()->activate();
    EXPECT_EQ(row.layout()->heightForWidth(150), row.height());
    row.repaint();
    EXPECT_EQ(row.shownTitle(), lines);
    EXPECT_EQ(row.titleMeasures(), measures);

    // A smaller font fits the whole name on one line.
    auto* title = namedChild<QWidget>(row, "inspectorRowTitle");
    title->setFont(scaled(title->font(), 0.3));
    EXPECT_EQ(row.shownTitle().size(), 1);
    EXPECT_GT(row.titleMeasures(), measures);
}

} // namespace
