/*
 * Checks what a new inspector state shows, and how its tabs are looked up, ordered and given a
 * symbol.
 */
#include "ui/state/InspectorViewState.h"

#include <gtest/gtest.h>

namespace {

using InspectorTab = InspectorViewState::InspectorTab;

TEST(InspectorViewStateTest, ANewWindowShowsTheInspectorOnItsLayerTab)
{
    const InspectorViewState inspector;
    EXPECT_TRUE(inspector.isInspectorVisible());
    EXPECT_EQ(inspector.inspectorTab(), InspectorTab::layer);
}

TEST(InspectorViewStateTest, TabsAreFoundByTheirCapitalisedRawValueAndCarryTheirSymbol)
{
    // The raw value is capitalised and matched exactly, so the enumerator's own spelling, layer,
    // finds no tab.
    EXPECT_EQ(fromRawValue<InspectorTab>(QStringLiteral("Layer")), InspectorTab::layer);
    EXPECT_FALSE(fromRawValue<InspectorTab>(QStringLiteral("layer")).has_value());
    // The comparison covers order as well as membership, so adding or moving a tab changes this
    // list.
    EXPECT_EQ(allCases<InspectorTab>(),
              (std::vector<InspectorTab>{InspectorTab::layer, InspectorTab::effects, InspectorTab::composition}));
    EXPECT_EQ(InspectorViewState::symbolName(InspectorTab::effects), QStringLiteral("camera.filters"));
}

} // namespace
