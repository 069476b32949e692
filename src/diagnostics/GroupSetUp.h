#pragma once

// How self-test groups set up what they test. Their set-up edits go to the
// discarding history: the run's project is an untitled one of its own, so
// nobody undoes them.

#include "diagnostics/SelfTestRunner.h"

#include <QString>
#include <QUuid>

#include <optional>

class ProjectDocument;

namespace StageDiagnostics {

// Begins a group that builds its own layers: deletes every layer of the
// active composition of the run's window. Returns how the group ends
// instead when it cannot begin: the run stops without its window, and
// without an active composition the group ends as `withoutComposition`.
std::optional<GroupEnd> emptyActiveComposition(SelfTestRun& run, GroupEnd withoutComposition = GroupEnd::goOn);

// Makes a sequence composition named `name` and makes it the active one;
// its id, none when it could not be made.
std::optional<QUuid> openSequence(ProjectDocument& document, const QString& name);

} // namespace StageDiagnostics
