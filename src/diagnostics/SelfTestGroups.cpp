#include "diagnostics/SelfTestRunner.h"

#include "diagnostics/EffectPresetGroup.h"
#include "diagnostics/SelectionGroup.h"
#include "diagnostics/SequenceGroup.h"
#include "diagnostics/StageDragGroup.h"
#include "diagnostics/StageTextGroup.h"
#include "diagnostics/TailGroups.h"
#include "diagnostics/TextStyleGroup.h"
#include "diagnostics/TypeOnGroup.h"

namespace StageDiagnostics {

GroupBodies builtInGroups()
{
    GroupBodies groups;
    groups.insert(QStringLiteral("drags"), &runStageDrags);
    groups.insert(QStringLiteral("presets"), &runEffectPresetGroup);
    groups.insert(QStringLiteral("sequence"), &runSequenceGroup);
    groups.insert(QStringLiteral("text"), &runTextStyleGroup);
    groups.insert(QStringLiteral("select"), &runSelectionGroup);
    groups.insert(QStringLiteral("stagetext"), &runStageTextGroup);
    groups.insert(QStringLiteral("typeon"), &runTypeOnGroup);
    groups.insert(QStringLiteral("help"), &runHelpCheck);
    groups.insert(QStringLiteral("presentation"), &runPresentationCheck);
    return groups;
}

} // namespace StageDiagnostics
