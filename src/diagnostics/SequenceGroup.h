#pragma once

// The sequence-track group: a new sequence composition "Seq Test" gets two
// shape clips, one of them is split, the other moved to "V2", dragged
// there, moved back to "V1", the split's head is ripple-deleted, and the
// project goes through the file codec and back. After each step a line
// gives every track with its clips; the last says what the decoded
// composition kept. The composition stays, active, for the groups after it.

#include "diagnostics/SelfTestRunner.h"

#include <QString>

class ProjectDocument;

namespace StageDiagnostics {

SelfTestTask<GroupEnd> runSequenceGroup(SelfTestRun& run);

// Every track of the active composition, top first, joined by blanks:
// "V1:[Rectangle 0.0-2.0, Ellipse 10.0-20.0]"; "none" without an active
// composition, an empty text for one without tracks.
QString trackLayout(const ProjectDocument& document);

// The line about the composition `id` of a project read back from the
// bytes the codec wrote for `document`'s project.
QString roundTripText(const ProjectDocument& document, const QUuid& id);

} // namespace StageDiagnostics
