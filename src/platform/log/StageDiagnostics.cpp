#include "platform/log/StageDiagnostics.h"

#include <QtGlobal>

namespace StageDiagnostics {

bool isEnabled()
{
    return qEnvironmentVariable("QM_STAGE_DEBUG") == QLatin1String("1")
        || qEnvironmentVariable("QM_STAGE_SELFTEST") == QLatin1String("1");
}

} // namespace StageDiagnostics
