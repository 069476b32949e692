// Child process of the autosave crash test: starts an autosave session as
// the application does, continues the project it recovers (or a new one with
// the identifier it is given), then edits and snapshots it without end. After
// each finished write it prints "written N", N being the edit count now in
// the project's name ("Edit N"). The test kills it at a random moment.

#include "document/AutosaveService.h"

#include <QCoreApplication>
#include <QUuid>

#include <cstdio>

namespace {

QMProject largeProject(const QUuid& id)
{
    QMProject project = QMProject::starter();
    project.id = id;
    // Large enough that a write takes a while, so kills land inside writes.
    project.updateActiveComposition([](Composition& composition) {
        for (int i = 0; i < 40; ++i) {
            composition.layers.push_back(Layer(QStringLiteral("Layer %1").arg(i),
                                               LayerContent::adjustment({1920, 1080}),
                                               QMTimeRange(QMTime::zero, QMTime::fromSeconds(5))));
        }
    });
    return project;
}

qint64 editCount(const QString& name)
{
    return name.section(QLatin1Char(' '), 1).toLongLong();
}

void say(const char* word, qint64 count)
{
    std::printf("%s %lld\n", word, static_cast<long long>(count));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QUuid id = QUuid::fromString(QCoreApplication::arguments().value(1));
    if (id.isNull()) {
        std::fprintf(stderr, "usage: qm_autosave_crash_child PROJECT-ID\n");
        return 2;
    }

    AutosaveService service{std::chrono::milliseconds(0)};
    QMProject project = largeProject(id);
    project.name = QStringLiteral("Edit 0");
    try {
        for (const RecoveryRecord& record : service.beginSession()) {
            if (record.projectID == id)
                project = AutosaveService::recoverProject(record);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "recovery failed: %s\n", error.what());
        return 3;
    }

    qint64 count = editCount(project.name);
    say("ready", count);
    for (;;) {
        // Several writes queued at once: they must land in the order asked.
        for (int i = 0; i < 3; ++i) {
            ++count;
            project.name = QStringLiteral("Edit %1").arg(count);
            project.updateActiveComposition([&](Composition& composition) {
                composition.layers.mutableAt(size_t(count) % composition.layers.size()).name =
                    QStringLiteral("Edited %1").arg(count);
            });
            service.writeSnapshot(project);
        }
        service.waitForPendingWrites();
        say("written", count);
    }
}
