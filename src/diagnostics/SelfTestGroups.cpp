#include "diagnostics/SelfTestRunner.h"

namespace StageDiagnostics {

GroupBodies builtInGroups()
{
    GroupBodies groups;
    return groups;
}

} // namespace StageDiagnostics
