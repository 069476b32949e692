/*
 * Checks how a layer's animated properties become timeline rows, how curve labels split into a
 * section title and a row name, and how tall the rows add up to be. It works on plain layers and a
 * view state, without showing a widget. Helpers build keyed properties and effects, and the rows
 * are flattened to text so that order, names and heights are compared together.
 */
#include "timeline/TimelineLayout.h"

#include "document/LayerFactory.h"
#include "ui/state/TimelineViewState.h"

#include <gtest/gtest.h>

namespace {

// The two keyframes, at 0 s and 1 s, are what make the property animated and so give it a row.
AnimatedProperty keyedFromTo(double from, double to)
{
    AnimatedProperty property = AnimatedProperty::fromDouble(from);
    property.setKeyframes({Keyframe(QMTime::zero, PropertyValue::fromDouble(from)),
                           Keyframe(QMTime::fromSeconds(1), PropertyValue::fromDouble(to))});
    return property;
}

Layer layoutSolid()
{
    return LayerFactory::solidLayer(QMColor::white, Composition(), QMTime::zero);
}

// Keys just the parameters listed. An empty list leaves the effect without a curve, and so without
// a section header.
EffectInstance effect(const QString& kind, std::initializer_list<const char*> animatedParameters)
{
    EffectInstance instance(kind);
    for (const char* parameter : animatedParameters)
        instance.parameters[QString::fromUtf8(parameter)] = keyedFromTo(0, 10);
    return instance;
}

// Writes a section as "[title] height" and a curve as "name height", in the order the layout
// returns them.
std::vector<QString> rows(const Layer& layer)
{
    std::vector<QString> result;
    for (const TimelinePropertyItem& item : TimelineLayout::propertyItems(layer)) {
        if (const auto* section = item.section())
            result.push_back(QStringLiteral("[%1] %2").arg(section->title).arg(item.height()));
        else
            result.push_back(QStringLiteral("%1 %2").arg(item.curve()->name()).arg(item.height()));
    }
    return result;
}

// Builds an effect parameter curve named "radius", the name expected as the row's text when no
// label is given.
GraphCurve labelled(std::optional<QString> label)
{
    return GraphCurve(
        PropertyAddress::effectParameter(QUuid::createUuid(), QUuid::createUuid(), QStringLiteral("radius")),
        GraphComponent::scalar, keyedFromTo(0, 1), Qt::red, std::move(label));
}

} // namespace

TEST(TimelineLayoutTest, EffectParametersAreGroupedUnderOneHeaderPerEffect)
{
    Layer layer = layoutSolid();
    layer.transform.opacity = keyedFromTo(0, 100);
    layer.masks = {LayerMask(MaskPath::rectangle(QMSize(4, 4)), QStringLiteral("Mask 1"))};
    layer.masks[0].feather = keyedFromTo(0, 5);
    layer.effects = {effect(QStringLiteral("blur.directional"), {"radius", "angle"}),
                     effect(QStringLiteral("no.such.effect"), {"b", "a"}), effect(QStringLiteral("sharpen"), {})};
    // Opacity comes first, then the effects, then the mask. The rows do not keep the order in
    // which parameters were given: "b", "a" comes out as a, b. An unknown effect kind is titled
    // "Effect", and the sharpen effect, with nothing animated, gets no header.
    const std::vector<QString> expected = {QStringLiteral("Opacity 22"),   QStringLiteral("[Directional Blur] 18"),
                                           QStringLiteral("Direction 22"), QStringLiteral("Length 22"),
                                           QStringLiteral("[Effect] 18"),  QStringLiteral("a 22"),
                                           QStringLiteral("b 22"),         QStringLiteral("Mask 1 Feather 22")};
    EXPECT_EQ(rows(layer), expected);

    const std::vector<TimelinePropertyItem> items = TimelineLayout::propertyItems(layer);
    // A section's id is built from its effect's id, in upper case without braces, so two effects
    // of the same kind keep separate ids. A curve row takes over the id of its curve.
    EXPECT_EQ(items[1].id(),
              QStringLiteral("section:") + layer.effects[0].id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(items[2].id(), items[2].curve()->id());
    // The curves themselves are the graph editor's, labels aside.
    EXPECT_EQ(TimelineLayout::propertyCurves(layer).size(), 6u);
}

TEST(TimelineLayoutTest, LabelsSplitAtTheFirstSeparator)
{
    const QString separator = GraphCurve::effectLabelSeparator();
    struct Case {
        std::optional<QString> label;
        QString title;
        QString row;
    };
    // Only the first separator splits, so a label of A, B and C gives the title A and keeps B and
    // C joined in the row. Without a separator the whole label is the row and the title falls back
    // to "Effect".
    const Case cases[] = {
        {QStringLiteral("Glow") + separator + QStringLiteral("Radius"), QStringLiteral("Glow"),
         QStringLiteral("Radius")},
        {QStringLiteral("A") + separator + QStringLiteral("B") + separator + QStringLiteral("C"), QStringLiteral("A"),
         QStringLiteral("B") + separator + QStringLiteral("C")},
        {QStringLiteral("Plain"), QStringLiteral("Effect"), QStringLiteral("Plain")},
        {std::nullopt, QStringLiteral("Effect"), QStringLiteral("radius")},
    };
    for (const Case& c : cases) {
        const GraphCurve curve = labelled(c.label);
        EXPECT_EQ(TimelineLayout::effectSectionTitle(curve), c.title);
        EXPECT_EQ(TimelineLayout::parameterOnlyLabel(curve), c.row);
    }
}

TEST(TimelineLayoutTest, BlockAndContentHeightsCountOnlyExpandedRows)
{
    TimelineViewState view;
    Layer animated = layoutSolid();
    animated.effects = {effect(QStringLiteral("blur.directional"), {"radius", "angle"})};
    const Layer still = layoutSolid();

    EXPECT_EQ(TimelineLayout::blockHeight(animated, 34, view), 34);
    view.expandPropertyRows(animated.id);
    view.expandPropertyRows(still.id);
    // Expansion is the view's switch alone and holds even for a layer that has no rows to open.
    EXPECT_TRUE(TimelineLayout::isExpanded(still.id, view));
    // The layer's row of 34, one section header of 18 and two curves of 22 make 96.
    EXPECT_EQ(TimelineLayout::blockHeight(animated, 34, view), 34 + 18 + 22 + 22);
    // Switched open but with nothing animated: the row alone.
    EXPECT_EQ(TimelineLayout::blockHeight(still, 34, view), 34);

    // The last argument is a minimum: the 96 of the expanded layer, even with a spare row of 34,
    // stays below 200.
    EXPECT_EQ(TimelineLayout::contentHeight(std::vector<Layer>{animated}, 34, view, 200), 200);
    // The blocks of 96 and 34 are followed by one spare row of 34, giving 164.
    EXPECT_EQ(TimelineLayout::contentHeight(std::vector<Layer>{animated, still}, 34, view, 0), 96 + 34 + 34);
    // With no layers the spare row remains, so the height is 24 unless the minimum is larger, as
    // with 50.
    EXPECT_EQ(TimelineLayout::contentHeight(std::vector<Layer>{}, 24, view, 0), 24);
    EXPECT_EQ(TimelineLayout::contentHeight(std::vector<Layer>{}, 24, view, 50), 50);
}
