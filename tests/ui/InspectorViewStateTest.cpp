#include "ui/state/InspectorViewState.h"

#include <gtest/gtest.h>

namespace {

using Tab = InspectorViewState::InspectorTab;

TEST(InspectorViewStateTest, ANewWindowShowsTheInspectorOnItsLayerTab)
{
    const InspectorViewState inspector;
    EXPECT_TRUE(inspector.isInspectorVisible());
    EXPECT_EQ(inspector.inspectorTab(), Tab::layer);
}

TEST(InspectorViewStateTest, TabsAreFoundByTheirCapitalisedRawValueAndCarryTheirSymbol)
{
    EXPECT_EQ(fromRawValue<Tab>(QStringLiteral("Layer")), Tab::layer);
    EXPECT_FALSE(fromRawValue<Tab>(QStringLiteral("layer")).has_value());
    EXPECT_EQ(allCases<Tab>(), (std::vector<Tab>{Tab::layer, Tab::effects, Tab::composition}));
    EXPECT_EQ(InspectorViewState::symbolName(Tab::effects), QStringLiteral("camera.filters"));
}

} // namespace
