#pragma once

// With diagnostics on, one line per left-button press, release and (one in
// eight) move with the left button held, as the program's windows receive
// them: where in the window (y upwards) and which widget was hit.

class QEvent;
class QObject;

namespace StageDiagnostics {

// Once per process; later calls (further windows) do nothing.
void installEventMonitor();

// The monitor's handling of one event, for the tests.
void describeEvent(QObject* receiver, QEvent* event);

} // namespace StageDiagnostics
