#include "diagnostics/SelfTestRunner.h"

#include "diagnostics/ClipFramesGroup.h"
#include "diagnostics/FadeGroup.h"
#include "diagnostics/FootageSequenceGroup.h"
#include "diagnostics/SelectionGroup.h"
#include "diagnostics/StageDragGroup.h"
#include "diagnostics/StageTextGroup.h"
#include "diagnostics/TailGroups.h"

namespace StageDiagnostics {

GroupBodies builtInGroups()
{
    GroupBodies groups;
    groups.insert(QStringLiteral("drags"), &runStageDrags);
    groups.insert(QStringLiteral("seqfootage"), &runFootageSequenceGroup);
    groups.insert(QStringLiteral("clipframes"), &runClipFramesGroup);
    groups.insert(QStringLiteral("select"), &runSelectionGroup);
    groups.insert(QStringLiteral("stagetext"), &runStageTextGroup);
    groups.insert(QStringLiteral("fade"), &runFadeGroup);
    groups.insert(QStringLiteral("help"), &runHelpCheck);
    groups.insert(QStringLiteral("presentation"), &runPresentationCheck);
    return groups;
}

} // namespace StageDiagnostics
