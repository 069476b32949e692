#pragma once

// The colour an export job's state is shown in, wherever it is shown: a
// finished job's by how it ended (completed in the success colour, failed in
// the danger colour, cancelled in the warning colour); a job still waiting
// or under way in `unfinished`, the colour its place gives such a job.

#include "export/ExportJob.h"

#include <QColor>

namespace QMTheme {

QColor exportStateColor(const ExportJob::State& state, const QColor& unfinished);

} // namespace QMTheme
