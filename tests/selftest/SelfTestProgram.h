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
