#pragma once

// The real program started with QM_STAGE_SELFTEST=1 in a fresh home, read
// line by line on stderr until the self-test's last line, then ended.

#include "e2e/RunningProgram.h"
#include "e2e/Watchdog.h"

#include <QProcess>
#include <QStringList>

#include <chrono>
#include <optional>

struct SelfTestOutcome {
    QStringList lines;
    // The line the run ended on: the final line or a stop line; none when
    // the program ended or ran out of time first.
    std::optional<QString> last;
    QString failure;
    // The program ended by itself after SIGTERM, within the grace.
    bool quitWhenAsked = false;

    // The lines that start with `prefix`.
    QStringList starting(const QString& prefix) const;
    // The one line that starts with `prefix`, or an empty text.
    QString first(const QString& prefix) const;
};

class SelfTestProgram {
public:
    // `switches`: the group variables set to "1". `onDisplay`: on the X11
    // platform, on the display the test itself was given (CTest starts that
    // run under xvfb-run), instead of offscreen.
    SelfTestOutcome run(const QStringList& switches, bool onDisplay = false,
                        std::chrono::seconds limit = std::chrono::seconds(300));

private:
    TestHome m_home;
};

// The lines that end a run early.
bool isStopLine(const QString& line);

// One offscreen run with these switches, made once per test process for all
// the tests that read it. A run of the real program is the costliest part of
// the tests, so groups that run chained in one program have their tests read
// that one run (CTest runs a suite in one process).
const SelfTestOutcome& sharedRun(const QStringList& switches);

// Every group but the screen recording, in the order they hand their state on.
QStringList everyGroupSwitches();
// The export, packaging, still import, assistant tools and mask groups,
// chained in that order.
QStringList exportToMaskSwitches();
