#pragma once

// The user-facing text of the error being handled, for work whose failures
// end in a log line or a status message instead of crossing a thread or
// event-loop boundary as an exception.

#include <QString>

// Call only inside a catch block: describes the exception in flight, using
// the description of the program's own error types.
QString describeCurrentException();
