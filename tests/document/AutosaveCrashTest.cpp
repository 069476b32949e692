// A program that edits and autosaves a project is killed with SIGKILL at
// random moments, writes included; after each kill the recovery scan of a
// new launch must find a snapshot that opens and is no older than the last
// write the program saw finish.

#include "document/AutosaveService.h"

#include "platform/json/JsonDecode.h"
#include "support/StderrCapture.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>

namespace {

constexpr int rounds = 20;
// After the child has finished a random number of write batches (so that
// every round makes progress however loaded the machine is), it is killed
// after a further random wait, which lands in all phases of the next batch.
constexpr int mostBatchesBeforeKill = 2;
constexpr int longestWaitMs = 300;

qint64 editCount(const QString& name)
{
    return name.section(QLatin1Char(' '), 1).toLongLong();
}

// How many of the child's lines start with "<word> ".
int countOf(const QByteArray& output, const char* word)
{
    const QByteArray prefix = QByteArray(word) + ' ';
    int count = 0;
    for (const QByteArray& line : output.split('\n'))
        count += line.startsWith(prefix) ? 1 : 0;
    return count;
}

// The largest N of the child's "<word> N" lines, or -1.
qint64 lastCount(const QByteArray& output, const char* word)
{
    qint64 last = -1;
    const QByteArray prefix = QByteArray(word) + ' ';
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith(prefix))
            last = std::max(last, line.mid(prefix.size()).toLongLong());
    }
    return last;
}

TEST(AutosaveCrashTest, RecoveryAfterAKillFindsTheLastFinishedSnapshot)
{
    QTemporaryDir dataHome;
    ASSERT_TRUE(dataHome.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
    const ScopedEnv scanEnvironment("XDG_DATA_HOME", QFile::encodeName(dataHome.path())); // for this process's scan

    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "random seed " << seed);
    QRandomGenerator random(seed);
    const QUuid projectID = QUuid::createUuid();

    qint64 lastFinished = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(QM_AUTOSAVE_CRASH_CHILD), {json::uuidText(projectID)});
        ASSERT_TRUE(child.waitForStarted(30'000));
        QByteArray output;
        while (lastCount(output, "ready") < 0) {
            ASSERT_TRUE(child.waitForReadyRead(30'000)) << child.readAllStandardError().toStdString();
            output += child.readAllStandardOutput();
        }
        EXPECT_GE(lastCount(output, "ready"), lastFinished) << "the child resumed from an older snapshot";

        // The first round always finishes a batch, so that later rounds recover something.
        const int batches = round == 0 ? 1 : int(random.bounded(mostBatchesBeforeKill + 1));
        while (countOf(output, "written") < batches) {
            ASSERT_TRUE(child.waitForReadyRead(60'000)) << child.readAllStandardError().toStdString();
            output += child.readAllStandardOutput();
        }
        QThread::msleep(random.bounded(longestWaitMs));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(30'000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().toStdString();
        output += child.readAllStandardOutput();
        lastFinished = std::max(lastFinished, lastCount(output, "written"));

        // What the next launch offers.
        ASSERT_TRUE(QFileInfo::exists(AutosaveService::sessionLockPath()));
        AutosaveService scan{std::chrono::milliseconds(0)};
        const std::vector<RecoveryRecord> records = scan.loadRecoveryRecords();
        if (lastFinished == 0) {
            EXPECT_LE(records.size(), 1u);
        } else {
            ASSERT_EQ(records.size(), 1u);
        }
        for (const RecoveryRecord& record : records) {
            EXPECT_EQ(record.projectID, projectID);
            EXPECT_GE(editCount(record.projectName), lastFinished);
            QMProject recovered;
            ASSERT_NO_THROW(recovered = AutosaveService::recoverProject(record));
            EXPECT_EQ(recovered.id, projectID);
            EXPECT_GE(editCount(recovered.name), lastFinished);
            EXPECT_GE(editCount(recovered.name), editCount(record.projectName)) << "manifest newer than snapshot";
        }
    }
    EXPECT_GT(lastFinished, 0) << "no write finished in any round";
    std::printf("autosave crash test: %d rounds, %lld snapshots finished\n", rounds,
                static_cast<long long>(lastFinished));
}

} // namespace
