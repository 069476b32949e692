// The graph editor's curve list: its empty state, the row that shows hidden
// curves again, hiding by swatch and selecting by row, the range texts, and
// the rows moved by the timeline's offset under a legend that stays.

#include "GraphEditorFixture.h"

#include "timeline/graph/GraphCurveListLayout.h"
#include "ui/keyframes/KeyframeGlyphLegend.h"

#include <QApplication>
#include <QPaintEvent>

#include <functional>
#include <limits>
#include <stdexcept>

namespace {

using namespace keyframefixtures;
using Row = GraphCurveListLayout::Row;

// Five curves on two layers, found by row title. The lookups work because the five titles differ;
// a second curve of the same name would be hidden behind the first.
class GraphEditorPropertyListTest : public GraphEditorTest {
protected:
    // A layer with an animated position (two curves), rotation and opacity,
    // and a second layer with an animated scale.
    void SetUp() override
    {
        Layer first = clip(0, 10, LayerKind::solid);
        first.transform.position = points({{0, 0}, {100, 200}});
        first.transform.rotation = numbers({0, 90});
        first.transform.opacity = numbers({100, 0});
        Layer second = clip(0, 10, LayerKind::solid);
        second.transform.scale = numbers({100, 150});
        // The tests find the layers in the document by these IDs after open() has taken the
        // layers.
        firstID = first.id;
        secondID = second.id;
        open({first, second});
        // The legend's visibility and the paint tests depend on a shown list: isVisible() is false
        // for a child of a widget that is not shown.
        list->show();
    }

    GraphCurveListLayout laidOut() const
    {
        // Worked out anew at each call from the list's curves, width and offset and the view's
        // hidden curves, so it follows a change to any of them.
        return GraphCurveListLayout::make(list->curves(), workspace->editor().timelineView().hiddenGraphCurves(),
                                          list->width(), list->verticalOffset());
    }
    QStringList titles() const
    {
        QStringList result;
        for (const Row& row : laidOut().rows)
            result << row.title;
        return result;
    }
    const Row& row(const QString& title) const
    {
        // Static so that the returned reference outlives the call. The next call of row()
        // overwrites it, so copy what you need and do not hold a Row across two calls.
        static GraphCurveListLayout kept;
        kept = laidOut();
        for (const Row& entry : kept.rows) {
            if (entry.title == title)
                return entry;
        }
        // An unknown title ends the test here, as GoogleTest reports the exception as a failure.
        throw std::runtime_error("no such row");
    }
    // `curve` is the row's index into list->curves(), so the name has to be that of a curve's row
    // and not of the row that shows all.
    QString curveID(const QString& name) const { return list->curves()[row(name).curve].id(); }
    TimelineViewState& view() { return workspace->editor().timelineView(); }

    QUuid firstID;
    QUuid secondID;
};

TEST_F(GraphEditorPropertyListTest, WithoutCurvesOnlyTheEmptyStateShows)
{
    // Given to the list directly, past feed(); the canvas keeps its curves, and the next feed()
    // would fill the list again.
    list->setCurves({});
    EXPECT_TRUE(laidOut().rows.empty());
    EXPECT_FALSE(list->findChild<KeyframeGlyphLegend*>()->isVisible());
    // Nothing to click.
    click(*list, QPointF(20, 13));
    EXPECT_TRUE(selectedKeyframes().isEmpty());
    EXPECT_TRUE(view().hiddenGraphCurves().isEmpty());
}

TEST_F(GraphEditorPropertyListTest, TheShowAllRowCountsOnlyTheListedHiddenCurves)
{
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Position X"), QStringLiteral("Position Y"),
                                     QStringLiteral("Rotation"), QStringLiteral("Opacity"), QStringLiteral("Scale")}));
    // An ID that none of the listed curves has, as if a curve of some other layer were hidden.
    const QString foreign = QStringLiteral("t:SOMEWHERE:opacity#scalar");
    const struct {
        QStringList hidden;
        QString showAll; // empty: no such row
    } cases[] = {
        {{}, {}},
        {{foreign}, {}},
        {{QStringLiteral("Rotation")}, QStringLiteral("Show 1 hidden curve")},
        {{QStringLiteral("Rotation"), QStringLiteral("Opacity"), QStringLiteral("Scale")},
         QStringLiteral("Show 3 hidden curves")},
        {{QStringLiteral("Position X"), QStringLiteral("Position Y"), QStringLiteral("Rotation"),
          QStringLiteral("Opacity"), QStringLiteral("Scale"), foreign},
         QStringLiteral("Show all curves")},
    };
    // In the last case six IDs are hidden, but five of them are listed, and those are all the rows
    // there are: hence "Show all curves" and not a count. The foreign ID by itself brings no row.
    for (const auto& entry : cases) {
        view().showAllGraphCurves();
        QSet<QString> hidden;
        // The foreign ID goes in as it is, because curveID() would throw for a name without a row.
        for (const QString& name : entry.hidden)
            hidden.insert(name == foreign ? foreign : curveID(name));
        view().setHiddenGraphCurves(hidden);
        const GraphCurveListLayout laid = laidOut();
        if (entry.showAll.isEmpty()) {
            EXPECT_EQ(laid.rows.front().title, QStringLiteral("Position X"));
        } else {
            EXPECT_EQ(laid.rows.front().kind, Row::Kind::showAll);
            EXPECT_EQ(laid.rows.front().title, entry.showAll);
            EXPECT_EQ(laid.rows.front().tip, QStringLiteral("Show every curve for this layer again"));
        }
    }
    // The row shows every curve again, those of layers not listed included.
    click(*list, QPointF(100, 13));
    EXPECT_TRUE(view().hiddenGraphCurves().isEmpty());
}

TEST_F(GraphEditorPropertyListTest, TheSwatchHidesAndShowsAndTheRowSelectsTheCurvesKeyframes)
{
    const std::vector<Keyframe> rotationKeys = layer(firstID).transform.rotation.keyframes;
    // One of the two keyframes is selected beforehand, so it can be told that the swatch leaves
    // the selection alone and that the click on the row then adds the other.
    workspace->editor().selection().setSelectedKeyframes({rotationKeys[0].id});
    const QString rotation = curveID(QStringLiteral("Rotation"));
    EXPECT_EQ(row(QStringLiteral("Rotation")).swatchTip, QStringLiteral("Hide Rotation from the graph"));
    EXPECT_EQ(row(QStringLiteral("Rotation")).tip, QStringLiteral("Select Rotation keyframes"));

    click(*list, row(QStringLiteral("Rotation")).swatch.center());
    EXPECT_FALSE(view().isGraphCurveVisible(rotation));
    EXPECT_EQ(selectedKeyframes(), QSet<QUuid>{rotationKeys[0].id});
    // Left out of the canvas, still in the list.
    for (const GraphCurve& curve : canvas->inputs().curves)
        EXPECT_NE(curve.id(), rotation);
    EXPECT_FALSE(row(QStringLiteral("Rotation")).isVisible);
    EXPECT_EQ(row(QStringLiteral("Rotation")).swatchTip, QStringLiteral("Show Rotation on the graph"));
    EXPECT_EQ(row(QStringLiteral("Rotation")).tip, QStringLiteral("Show and select Rotation"));

    // A click on the hidden row shows it and selects its keyframes at once,
    // whatever the modifiers.
    const QPointF rowPoint(row(QStringLiteral("Rotation")).rect.center().x(),
                           row(QStringLiteral("Rotation")).rect.center().y());
    click(*list, rowPoint, Qt::ShiftModifier);
    EXPECT_TRUE(view().isGraphCurveVisible(rotation));
    EXPECT_EQ(selectedKeyframes(), (QSet<QUuid>{rotationKeys[0].id, rotationKeys[1].id}));

    // The X and Y rows of one position select the same keyframes.
    const std::vector<Keyframe> positionKeys = layer(firstID).transform.position.keyframes;
    const QSet<QUuid> position{positionKeys[0].id, positionKeys[1].id};
    // x = 120 falls on the row beside the swatch; on the swatch the click would hide the curve
    // instead. Without a modifier the position's keyframes replace the rotation's.
    click(*list, QPointF(120, row(QStringLiteral("Position Y")).rect.center().y()));
    EXPECT_EQ(selectedKeyframes(), position);
    // Emptied first, or the selection left by the Y row would satisfy the check for the X row.
    workspace->editor().selection().setSelectedKeyframes({});
    click(*list, QPointF(120, row(QStringLiteral("Position X")).rect.center().y()));
    EXPECT_EQ(selectedKeyframes(), position);
}

TEST_F(GraphEditorPropertyListTest, RangeBoundsAreWholeNumbersFromAHundredOnElseOneDecimal)
{
    const double largest = std::numeric_limits<double>::max();
    // The size of the bound before rounding decides the form, whatever its sign: 99.96 is below
    // 100 and keeps its decimal as "100.0", while 100 itself is "100". Halves round away from
    // zero, so 250.5 becomes 251 and -100.5 becomes -101.
    const struct {
        GraphValueRange range;
        // Whole numbers end where a 64-bit integer does, at about 9.22e18: 9.2e18 is still written
        // out in full, while -9.3e18 turns to exponent form, as do the largest doubles.
        QString text;
    } cases[] = {
        {{0, 1}, QStringLiteral("0.0\u20131.0")},
        {{-0.04, 99.96}, QStringLiteral("-0.0\u2013100.0")},
        {{100, 250.5}, QStringLiteral("100\u2013251")},
        {{-100.5, -7.26}, QStringLiteral("-101\u2013-7.3")},
        {{-99.96, 1234567.5}, QStringLiteral("-100.0\u20131234568")},
        {{-9.3e18, 9.2e18}, QStringLiteral("-9.3e+18\u20139200000000000000000")},
        {{-largest, largest}, QStringLiteral("-1.8e+308\u20131.8e+308")},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(GraphCurveListLayout::rangeText(entry.range), entry.text) << entry.text.toStdString();
    EXPECT_EQ(GraphCurveListLayout::formatBound(std::numeric_limits<double>::infinity()), QStringLiteral("inf"));
    // The rotation's values run from 0 to 90, but the range shown leaves room at both ends: 12.6
    // below, and above it a bound that has passed 100 and so loses its decimal.
    EXPECT_EQ(row(QStringLiteral("Rotation")).range, QStringLiteral("-12.6\u2013103"));
}

// Paints of a widget, by the region each covered.
class PaintRegions : public QObject {
public:
    // The union of the regions of all paints since the filter was installed, in the watched
    // widget's coordinates.
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        // The base class returns false, so the event goes on and the widget still paints itself.
        return QObject::eventFilter(watched, event);
    }
};

// A drag step changes a curve's range: only its row is painted again, and
// the same curves paint nothing.
TEST_F(GraphEditorPropertyListTest, AChangedRangeRepaintsOnlyItsRow)
{
    // Lets the first paints after show() happen now; otherwise they would be counted below.
    QApplication::processEvents();
    PaintRegions regions;
    list->installEventFilter(&regions);
    list->setCurves(list->curves());
    QApplication::processEvents();
    EXPECT_EQ(regions.paints, 0);

    // A copy of the rectangle, as later calls of row() overwrite the layout it comes from.
    const QRectF rotationRow = row(QStringLiteral("Rotation")).rect;
    const std::vector<Keyframe> rotationKeys = layer(firstID).transform.rotation.keyframes;
    // The edit reaches the list through the document's projectChanged signal and feed(). Raising
    // the second keyframe from 90 to 300 widens the range and so changes the row's text.
    workspace->document.setKeyframeValue(PropertyValue::fromDouble(300),
                                         PropertyAddress::transform(firstID, LayerTransform::Channel::rotation),
                                         rotationKeys[1].id, workspace->undo);
    QApplication::processEvents();
    // Makes sure the edit did change what the row says; otherwise no repaint would be called for.
    EXPECT_NE(row(QStringLiteral("Rotation")).range, QStringLiteral("-12.6\u2013103"));
    EXPECT_GE(regions.paints, 1);
    EXPECT_TRUE(regions.painted.boundingRect().intersects(rotationRow.toAlignedRect()));
    // The bounding rectangle spans all that was painted, so if it fits in the row, no paint
    // touched another one.
    EXPECT_TRUE(rotationRow.toAlignedRect().contains(regions.painted.boundingRect()))
        << "the other rows stay as they are";
}

// A list that keeps its rows across changes of its curves' keyframes shows
// what a list given the same curves at once shows, and a change of which
// curves are listed lays the rows out again.
TEST_F(GraphEditorPropertyListTest, RowsKeptAcrossEditsShowWhatAFreshListShows)
{
    const auto expectAsFresh = [&](const char* name) {
        // Gives the kept list its pending events first, so that both lists are compared in a
        // settled state.
        QApplication::processEvents();
        GraphEditorPropertyList fresh(workspace->context);
        // Built on the same workspace, so it sees the same hidden curves and selection. The
        // vertical offset is not handed over; both lists stand at 0 because this test does not
        // scroll.
        fresh.resize(list->size());
        fresh.setCurves(list->curves());
        fresh.show();
        QApplication::processEvents();
        EXPECT_EQ(list->grab().toImage(), fresh.grab().toImage()) << name;
    };
    const PropertyAddress rotation = PropertyAddress::transform(firstID, LayerTransform::Channel::rotation);
    const PropertyAddress position = PropertyAddress::transform(firstID, LayerTransform::Channel::position);
    // The edits run in this order, each on the document the one before it left. They look up their
    // keyframes when run, not when the table is made.
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"a range that widens",
         [&] {
             workspace->document.setKeyframeValue(PropertyValue::fromDouble(300), rotation,
                                                  layer(firstID).transform.rotation.keyframes[1].id, workspace->undo);
         }},
        {"both curves of a point",
         [&] {
             // One point holds both coordinates, so this single edit changes the ranges of two
             // rows.
             workspace->document.setKeyframeValue(PropertyValue::fromPoint({-500, 900}), position,
                                                  layer(firstID).transform.position.keyframes[0].id, workspace->undo);
         }},
        {"a keyframe that keeps the range",
         [&] { workspace->document.addKeyframe(rotation, QMTime::fromSeconds(0.5), workspace->undo); }},
        {"a curve that comes",
         [&] {
             // The first keyframe turns the second layer's rotation into a curve, which adds a
             // row. The undo in the next entry takes back this edit, so the row goes again.
             workspace->document.addKeyframe(PropertyAddress::transform(secondID, LayerTransform::Channel::rotation),
                                             QMTime::fromSeconds(1), workspace->undo);
         }},
        {"undone", [&] { workspace->undo.undo(); }},
    };
    expectAsFresh("at first");
    for (const auto& edit : edits) {
        edit.edit();
        // Feeds by hand as well, so that the comparison does not hang on which signals an edit
        // sends; curves fed twice must change nothing.
        feed();
        expectAsFresh(edit.name);
    }
    // The first layer's rotation has to keep its row after the other layer's has come and gone.
    EXPECT_TRUE(titles().contains(QStringLiteral("Rotation")));
}

TEST_F(GraphEditorPropertyListTest, RowsMoveWithTheOffsetUnderALegendThatStays)
{
    // A hidden curve brings in the row that shows all, which makes it row 0 and moves the first
    // curve to row 1.
    view().setHiddenGraphCurves({curveID(QStringLiteral("Scale"))});
    auto* legend = list->findChild<KeyframeGlyphLegend*>();
    ASSERT_TRUE(legend->isVisible());
    const QRect legendPlace = legend->geometry();
    // QRect::bottom() is the last row of pixels inside the rectangle, hence the 1: in a list 200
    // high the legend ends at 199.
    EXPECT_EQ(legendPlace.bottom(), list->height() - 1);
    EXPECT_EQ(legendPlace.width(), list->width());

    list->setVerticalOffset(40);
    const GraphCurveListLayout laid = laidOut();
    EXPECT_EQ(laid.rows[0].rect, QRectF(0, -40, list->width(), 26));
    // The second row starts at 26 - 40 = -14 and reaches to 12, so the click at y = 2 below falls
    // on it.
    EXPECT_EQ(laid.rows[1].rect.top(), -14);
    EXPECT_EQ(legend->geometry(), legendPlace);
    // What lies at the top edge now is the second row, the first curve.
    click(*list, QPointF(120, 2));
    const std::vector<Keyframe> positionKeys = layer(firstID).transform.position.keyframes;
    EXPECT_EQ(selectedKeyframes(), (QSet<QUuid>{positionKeys[0].id, positionKeys[1].id}));
    // A negative offset is taken as 0. The offset was 40 before, so a call that was merely ignored
    // would show up here.
    list->setVerticalOffset(-5);
    EXPECT_EQ(list->verticalOffset(), 0);
}

} // namespace
