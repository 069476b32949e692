#include "platform/log/StageDiagnostics.h"

#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct SwitchCase {
    std::optional<QByteArray> debug;
    std::optional<QByteArray> selftest;
    bool on;
};

TEST(StageDiagnostics, NotesOnlyWhenASwitchIsOne)
{
    const SwitchCase cases[] = {
        {std::nullopt, std::nullopt, false},
        {QByteArray("1"), std::nullopt, true},
        {std::nullopt, QByteArray("1"), true},
        {QByteArray("0"), QByteArray("1"), true},
        {QByteArray("true"), QByteArray("yes"), false},
        {QByteArray(" 1"), QByteArray(""), false},
    };
    for (const SwitchCase& c : cases) {
        const ScopedEnv debug("QM_STAGE_DEBUG", c.debug);
        const ScopedEnv selftest("QM_STAGE_SELFTEST", c.selftest);
        int built = 0;
        const QStringList lines = stderrLinesOf([&] {
            StageDiagnostics::note([&] {
                ++built;
                return QStringLiteral("beginInteraction depth=%1").arg(1);
            });
        });
        SCOPED_TRACE(c.debug.value_or("<unset>").toStdString() + " / " + c.selftest.value_or("<unset>").toStdString());
        EXPECT_EQ(built, c.on ? 1 : 0); // the message is built only when on
        EXPECT_EQ(lines, c.on ? QStringList{QStringLiteral("beginInteraction depth=1")} : QStringList{});
    }
}

} // namespace
