/*
 * Checks the choice of preset and editing mode that one caller leaves for the next, kept in state
 * shared by the whole process.
 */
#include "app/PendingNewProject.h"

#include <gtest/gtest.h>

TEST(PendingNewProjectTest, ConsumeHandsTheLastChoiceOnceThenTheDefault)
{
    EXPECT_EQ(PendingNewProject::consume().preset, CompositionPreset::defaultPreset());

    PendingNewProject::setChoice({CompositionPreset::tikTok(), EditingMode::layers});
    PendingNewProject::setChoice({CompositionPreset::youTube4K(), EditingMode::sequence});
    const PendingNewProject::Choice first = PendingNewProject::consume();
    EXPECT_EQ(first.preset, CompositionPreset::youTube4K());
    EXPECT_EQ(first.editingMode, EditingMode::sequence);

    // The first consume emptied the choice, so the replaced tikTok one does not come back either.
    const PendingNewProject::Choice second = PendingNewProject::consume();
    EXPECT_EQ(second.preset, CompositionPreset::defaultPreset());
    EXPECT_EQ(second.editingMode, EditingMode::layers);
}
