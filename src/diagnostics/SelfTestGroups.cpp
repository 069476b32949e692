/*
 * Builds the table that ties each group's name to the coroutine that runs it. The runner looks
 * bodies up by name while it walks its own list of slots, so the order of the insertions has no
 * effect on the order of the run.
 */
#include "diagnostics/SelfTestRunner.h"

#include "diagnostics/AssistantToolGroup.h"
#include "diagnostics/ClipFramesGroup.h"
#include "diagnostics/EffectPresetGroup.h"
#include "diagnostics/ExportGroup.h"
#include "diagnostics/FadeGroup.h"
#include "diagnostics/FootageSequenceGroup.h"
#include "diagnostics/ImageImportGroup.h"
#include "diagnostics/MaskGroup.h"
#include "diagnostics/PackageGroup.h"
#include "diagnostics/ScreenRecordingGroup.h"
#include "diagnostics/SelectionGroup.h"
#include "diagnostics/SequenceGroup.h"
#include "diagnostics/SmartGuideGroup.h"
#include "diagnostics/StageDragGroup.h"
#include "diagnostics/StageTextGroup.h"
#include "diagnostics/StageUIGroup.h"
#include "diagnostics/StatusTipGroup.h"
#include "diagnostics/TailGroups.h"
#include "diagnostics/TextStyleGroup.h"
#include "diagnostics/TypeOnGroup.h"

namespace StageDiagnostics {

GroupBodies builtInGroups()
{
    GroupBodies groups;
    // Each key must match a slot name in groupOrder() exactly; a slot without a body is skipped
    // silently. Most slots also wait for an environment switch to be "1": "export" runs only with
    // QM_SELFTEST_EXPORT=1, while "drags", "help" and "presentation" have none. A new group
    // therefore needs both an entry here and a slot there.
    groups.insert(QStringLiteral("drags"), &runStageDrags);
    groups.insert(QStringLiteral("export"), &runExportGroup);
    groups.insert(QStringLiteral("package"), &runPackageGroup);
    groups.insert(QStringLiteral("images"), &runImageImportGroup);
    groups.insert(QStringLiteral("ai"), &runAssistantToolGroup);
    groups.insert(QStringLiteral("mask"), &runMaskGroup);
    groups.insert(QStringLiteral("select"), &runSelectionGroup);
    groups.insert(QStringLiteral("stagetext"), &runStageTextGroup);
    groups.insert(QStringLiteral("tips"), &runStatusTipGroup);
    groups.insert(QStringLiteral("stageui"), &runStageUIGroup);
    groups.insert(QStringLiteral("guides"), &runSmartGuideGroup);
    groups.insert(QStringLiteral("seqfootage"), &runFootageSequenceGroup);
    groups.insert(QStringLiteral("clipframes"), &runClipFramesGroup);
    groups.insert(QStringLiteral("fade"), &runFadeGroup);
    groups.insert(QStringLiteral("presets"), &runEffectPresetGroup);
    groups.insert(QStringLiteral("sequence"), &runSequenceGroup);
    groups.insert(QStringLiteral("text"), &runTextStyleGroup);
    groups.insert(QStringLiteral("typeon"), &runTypeOnGroup);
    groups.insert(QStringLiteral("help"), &runHelpCheck);
    groups.insert(QStringLiteral("screen"), &runScreenRecordingGroup);
    groups.insert(QStringLiteral("presentation"), &runPresentationCheck);
    return groups;
}

} // namespace StageDiagnostics
