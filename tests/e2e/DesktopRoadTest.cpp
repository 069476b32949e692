// The program as the desktop treats it: ended by a signal at a logout or a
// service stop, with unsaved work open, and started again.

#include "RunningProgram.h"

#include "document/ProjectDocument.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QSettings>
#include <QStandardPaths>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <csignal>

using namespace std::chrono_literals;

namespace {

class DesktopRoadTest : public testing::Test {
protected:
    QString projectFile(const QString& name)
    {
        const QString path = home.work(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ProjectDocument::fileContents(QMProject::starter()));
        return path;
    }

    // The snapshots kept for the next start, wherever in the data folder.
    QStringList keptSnapshots() const
    {
        QStringList found;
        QDirIterator it(home.dataFolder() + QStringLiteral("/Quillmoor"), {QStringLiteral("*.quillmoor")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

    static bool offersRecovery(RunningProgram& program)
    {
        for (const QJsonValue& event : program.events()) {
            if (event.toObject().value("kind").toString() == QLatin1String("recovery"))
                return event.toObject().value("detail").toString() == QLatin1String("Recover unsaved work?");
        }
        return false;
    }

    TestHome home;
    Watchdog watchdog{std::chrono::seconds(180)};
};

// Each signal a desktop ends a program with: nobody is asked about the
// unsaved change, the program ends at once, and the next start offers the
// work back.
TEST_F(DesktopRoadTest, ASignalWithUnsavedWorkQuitsAtOnceAndTheNextStartOffersTheWork)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        const QString path = projectFile(QStringLiteral("Signalled %1.quillmoor").arg(signal));
        {
            RunningProgram program(home, watchdog);
            ASSERT_TRUE(program.start({path})) << program.failure().toStdString();
            ASSERT_TRUE(program.waitForWindow("WorkspaceWindow")) << program.lastWindows().toStdString();
            ASSERT_TRUE(program.ok({{"cmd", "action"}, {"path", QJsonArray{"Layer", "New Solid Layer"}}}));

            const auto sent = std::chrono::steady_clock::now();
            ASSERT_TRUE(program.sendSignal(signal));
            EXPECT_EQ(program.waitForExit(15s), 0) << program.standardError().toStdString();
            EXPECT_LT(std::chrono::steady_clock::now() - sent, 10s);
            EXPECT_FALSE(program.standardError().contains("QMessageBox")) << program.standardError().toStdString();
        }
        // The work is on disk, change and all, and the file is as it was.
        const QStringList kept = keptSnapshots();
        ASSERT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
        EXPECT_EQ(ProjectDocument::openFile(kept.front())->activeComposition()->layers.size(), 1u);
        EXPECT_TRUE(ProjectDocument::openFile(path)->activeComposition()->layers.empty());

        {
            RunningProgram program(home, watchdog);
            ASSERT_TRUE(program.start()) << program.failure().toStdString();
            ASSERT_TRUE(program.waitUntil("the work is offered back", [&] { return offersRecovery(program); }))
                << QJsonDocument(program.events()).toJson().toStdString();
            ASSERT_TRUE(program.waitForWindow("QMessageBox")) << program.lastWindows().toStdString();
            ASSERT_TRUE(program.ok({{"cmd", "click"}, {"window", "QMessageBox"}, {"text", "Discard"}}));
            ASSERT_TRUE(program.waitUntil("the offer is answered", [&] { return keptSnapshots().isEmpty(); }));
            ASSERT_TRUE(program.sendSignal(SIGTERM));
            EXPECT_EQ(program.waitForExit(15s), 0) << program.standardError().toStdString();
        }
    }
}

// A project opens at the frame its window last closed with, kept in the
// settings by the file's path, and its frame is kept again as it closes.
TEST_F(DesktopRoadTest, AProjectOpensWhereItsWindowLastClosed)
{
    const QString path = QFileInfo(projectFile(QStringLiteral("Framed.quillmoor"))).canonicalFilePath();
    const QRect kept(200, 150, 1200, 760);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path(QStringLiteral("config")));
    const auto settings = [] {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                         QStringLiteral("Quillmoor"));
    };
    settings().setValue("documents.frames", QVariantList{QVariantMap{{"path", path}, {"frame", kept}}});

    RunningProgram program(home, watchdog);
    ASSERT_TRUE(program.start({path})) << program.failure().toStdString();
    ASSERT_TRUE(program.waitForWindow("WorkspaceWindow")) << program.lastWindows().toStdString();
    const QJsonObject size =
        program.send({{"cmd", "size"}, {"window", "WorkspaceWindow"}, {"name", "workspaceWindow"}});
    EXPECT_EQ(QSize(size.value("width").toInt(), size.value("height").toInt()), kept.size())
        << QJsonDocument(size).toJson().toStdString() << program.lastWindows().toStdString();

    ASSERT_TRUE(program.sendSignal(SIGTERM));
    EXPECT_EQ(program.waitForExit(15s), 0) << program.standardError().toStdString();
    const QVariantList frames = settings().value("documents.frames").toList();
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames.front().toMap().value("path").toString(), path);
    EXPECT_EQ(frames.front().toMap().value("frame").toRect().size(), kept.size());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

} // namespace
