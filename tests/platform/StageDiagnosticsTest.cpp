/*
 * Drives StageDiagnostics through its two environment switches and watches standard error, the
 * enabled flags and the recorded keyframe points. The switch values are cached, so the tests
 * change them through ScopedEnv, whose changes do take effect, while a bare qputenv goes
 * unnoticed. With both switches off, messages are not built and points are not kept.
 */
#include "platform/log/StageDiagnostics.h"

#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct SwitchCase {
    // An empty optional leaves the variable unset, which is a different case from one set to an
    // empty string.
    std::optional<QByteArray> debug;
    std::optional<QByteArray> selftest;
    bool on;
    // Stays false when only the debug switch is on; the self-test switch turns on both this and
    // `on`.
    bool selfTest = false;
};

TEST(StageDiagnostics, NotesOnlyWhenASwitchIsOne)
{
    // Only the exact text "1" counts, so " 1", "01" and "true" all leave a switch off. Either
    // switch is enough: debug "0" does not veto self-test "1".
    const SwitchCase cases[] = {
        {std::nullopt, std::nullopt, false},
        {QByteArray("1"), std::nullopt, true},
        {std::nullopt, QByteArray("1"), true, true},
        {QByteArray("0"), QByteArray("1"), true, true},
        {QByteArray("true"), QByteArray("yes"), false},
        {QByteArray(" 1"), QByteArray(""), false},
        {QByteArray("01"), QByteArray("true"), false},
    };
    for (const SwitchCase& c : cases) {
        const ScopedEnv debug("QM_STAGE_DEBUG", c.debug);
        const ScopedEnv selftest("QM_STAGE_SELFTEST", c.selftest);
        // Counts runs of the message builder, since empty output alone would not show that the
        // cost of building the text was spared.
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
        EXPECT_EQ(StageDiagnostics::isEnabled(), c.on);
        EXPECT_EQ(StageDiagnostics::selfTestRequested(), c.selfTest);
    }
}

TEST(StageDiagnostics, SwitchesAreReadOncePerProcess)
{
    const ScopedEnv debug("QM_STAGE_DEBUG", std::nullopt);
    const ScopedEnv selftest("QM_STAGE_SELFTEST", std::nullopt);
    ASSERT_FALSE(StageDiagnostics::isEnabled());
    // The isEnabled call above has already settled the cached values, so this late change must not
    // show in either flag.
    qputenv("QM_STAGE_SELFTEST", "1"); // behind the program's back
    EXPECT_FALSE(StageDiagnostics::isEnabled());
    EXPECT_FALSE(StageDiagnostics::selfTestRequested());
    qunsetenv("QM_STAGE_SELFTEST");
}

TEST(StageDiagnostics, KeyframePointsAreNotRecordedWhileOff)
{
    // A fresh id ensures that no point recorded elsewhere can answer the lookups.
    const QUuid id = QUuid::createUuid();
    {
        const ScopedEnv debug("QM_STAGE_DEBUG", std::nullopt);
        const ScopedEnv selftest("QM_STAGE_SELFTEST", std::nullopt);
        StageDiagnostics::recordKeyframe(id, QPointF(3, 4));
        EXPECT_EQ(StageDiagnostics::recordedKeyframe(id), std::nullopt);
    }
    // Switched on only after the inner scope has ended, so the same id is now tried with recording
    // enabled.
    const ScopedEnv debug("QM_STAGE_DEBUG", QByteArray("1"));
    StageDiagnostics::recordKeyframe(id, QPointF(3, 4));
    StageDiagnostics::recordKeyframe(id, QPointF(5, 6));
    EXPECT_EQ(StageDiagnostics::recordedKeyframe(id), QPointF(5, 6)) << "the last write wins";
}

} // namespace
