#pragma once

// The program's log: one line per message on stderr, the message exactly.

#include <QString>

namespace SystemLog {

// Writes the message and a line break in one write, so that lines from
// different threads do not interleave.
void write(const QString& message);

} // namespace SystemLog
