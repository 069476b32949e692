// What the library's two trees cost the interface thread:
// - listing a folder of 10,000 files through the Files tab's store (media
//   kinds only, folders first, by name), against `ls -1` of the same folder
//   under the same locale as a process in the same affinity (spawned and
//   waited for, its output to /dev/null: what a shell's `time` shows), and
//   against reading the folder in process with `readdir` and sorting the
//   names in the store's order;
// - building the project tree's roots, and its roots filtered by a query,
//   for 5,000 assets and 50 compositions of 20 layers, against 10,000
//   QFileInfo::exists calls on the same files (what the tree asks the disk).
// Each pinned to one core and on all cores; each run next to the ones it is
// measured against, the median of the runs' ratios, and the load beside it.

#include "CopyTiming.h"
#include "ChildProcess.h"
#include "RatioReporter.h"
#include "TinyRun.h"

#include "library/files/FileBrowserStore.h"
#include "library/project/ProjectTreeNode.h"
#include "library/project/ProjectTreePanel.h"
#include "library/tree/NameOrder.h"
#include "model/project/QMProject.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

using namespace benchsupport;

namespace {

// A tiny run (TinyRun.h): a small folder and project, a run or two of each,
// on one core only.
const int fileCount = sized(10000, 200);
const int assetCount = sized(5000, 100);
const int compositionCount = sized(50, 5);
constexpr int layersPerComposition = 20;
const int listingRuns = sized(21, 1);
const int treeRuns = sized(11, 1);

void makeFiles(const QTemporaryDir& folder)
{
    const char* extensions[] = {"mov", "png", "wav", "txt"};
    for (int i = 0; i < fileCount; ++i) {
        QFile file(folder.filePath(QStringLiteral("Clip %1.%2").arg(i).arg(QLatin1String(extensions[i % 4]))));
        file.open(QIODevice::WriteOnly);
    }
}

QMProject bigProject(const QTemporaryDir& folder)
{
    QMProject project;
    for (int i = 0; i < assetCount; ++i) {
        const QString path = folder.filePath(QStringLiteral("Clip %1.mov").arg(i * 2));
        project.assets.push_back(MediaAsset{.name = QStringLiteral("Clip %1").arg(i * 2),
                                            .kind = MediaKind::video,
                                            .path = path,
                                            .naturalSize = QMSize(1920, 1080)});
    }
    for (int c = 0; c < compositionCount; ++c) {
        Composition composition = Composition::make({.name = QStringLiteral("Composition %1").arg(c)});
        std::vector<Layer> layers;
        for (int l = 0; l < layersPerComposition; ++l) {
            const MediaAsset& asset = project.assets[size_t((c * layersPerComposition + l) % assetCount)];
            layers.emplace_back(asset.name, LayerContent::video(asset.id), QMTimeRange(QMTime::zero, QMTime(5, 1)));
        }
        composition.layers = CowVector<Layer>(std::move(layers));
        project.compositions.push_back(composition);
    }
    return project;
}

// `ls -1 folder` as a process, its output to /dev/null, waited for without
// polling: milliseconds from spawning it to its end; none when it failed.
std::optional<double> lsMs(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    char ls[] = "ls";
    char one[] = "-1";
    std::vector<char> argument(path.begin(), path.end());
    argument.push_back('\0');
    char* argv[] = {ls, one, argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return double(timer.nsecsElapsed()) / 1e6;
}

// The folder's names as `readdir` gives them (hidden ones left out), in the
// store's order: the least a listing in process does.
size_t readdirSorted(const QString& folder)
{
    std::vector<QString> names;
    if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.')
                names.push_back(QFile::decodeName(entry->d_name));
        }
        ::closedir(dir);
    }
    NameOrder::sort(names, [](const QString& name) { return name; });
    return names.size();
}

template <typename Work>
double medianMs(int runs, Work work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(std::move(times));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    makeFiles(folder);
    const QMProject project = bigProject(folder);
    std::vector<QString> paths;
    for (int i = 0; i < 2 * assetCount; ++i)
        paths.push_back(project.assets[size_t(i % assetCount)].path);

    for (const Cores cores : {Cores::one, Cores::all}) {
        if (cores == Cores::all && tinyRun())
            break;
        const CoreLimit limit(cores);
        FileBrowserStore store;
        size_t listed = 0;
        const auto list = [&] { listed = store.listChildren(QUrl::fromLocalFile(folder.path()))->size(); };
        size_t read = 0;
        const auto direct = [&] { read = readdirSorted(folder.path()); };
        // The process's first listing also reads the tables of name
        // patterns: timed on its own (the later first runs read none).
        const double firstMs = medianMs(1, list);
        const std::string loadBefore = loadAverage();
        // Each listing next to an `ls` run and an in-process read, so that
        // all meet the same load on a shared machine; the median of the
        // runs' ratios.
        std::vector<double> storeRuns;
        std::vector<double> lsRuns;
        std::vector<double> readdirRuns;
        std::vector<double> lsRatios;
        std::vector<double> readdirRatios;
        for (int run = 0; run < listingRuns; ++run) {
            storeRuns.push_back(medianMs(1, list));
            const std::optional<double> ls = lsMs(folder.path());
            if (!ls) {
                std::fprintf(stderr, "ls -1 failed\n");
                return 1;
            }
            lsRuns.push_back(*ls);
            readdirRuns.push_back(medianMs(1, direct));
            lsRatios.push_back(storeRuns.back() / lsRuns.back());
            readdirRatios.push_back(storeRuns.back() / readdirRuns.back());
        }
        const double storeMs = median(storeRuns);
        const double lsMedianMs = median(lsRuns);
        const double readdirMs = median(readdirRuns);
        std::printf(
            "files tab, %d files (%zu media listed of %zu read), %s: first run %.1f ms, store %.1f ms, "
            "ls -1 %.1f ms, readdir and sort %.1f ms; store vs ls -1 %.2fx (ratio of medians %.2fx), vs "
            "readdir and sort %.2fx (medians of the runs' own ratios); load %s before, %s after\n",
            fileCount, listed, read, coresName(cores), firstMs, storeMs, lsMedianMs, readdirMs, median(lsRatios),
            storeMs / lsMedianMs, median(readdirRatios), loadBefore.c_str(), loadAverage().c_str());
        std::fflush(stdout);

        size_t kept = 0;
        const auto tree = [&] { kept = ProjectTreeNode::roots(project).size(); };
        const auto filtered = [&] {
            kept = ProjectTreePanel::filteredRoots(ProjectTreeNode::roots(project), QStringLiteral("clip 12")).size();
        };
        int present = 0;
        const auto exists = [&] {
            present = 0;
            for (const QString& path : paths)
                present += QFileInfo::exists(path) ? 1 : 0;
        };
        // As above: each tree next to the exists calls it is measured against.
        std::vector<double> treeTimes;
        std::vector<double> filteredRuns;
        std::vector<double> existsRuns;
        std::vector<double> treeRatios;
        std::vector<double> filteredRatios;
        for (int run = 0; run < treeRuns; ++run) {
            treeTimes.push_back(medianMs(1, tree));
            filteredRuns.push_back(medianMs(1, filtered));
            existsRuns.push_back(medianMs(1, exists));
            treeRatios.push_back(treeTimes.back() / existsRuns.back());
            filteredRatios.push_back(filteredRuns.back() / existsRuns.back());
        }
        std::printf(
            "project tree, %d assets, %d compositions of %d layers, %s: roots %.1f ms (%.2fx), filtered %.1f "
            "ms (%.2fx), %d exists calls %.1f ms (ratios: medians of the runs' own); load %s\n",
            assetCount, compositionCount, layersPerComposition, coresName(cores), median(treeTimes),
            median(treeRatios), median(filteredRuns), median(filteredRatios), int(paths.size()), median(existsRuns),
            loadAverage().c_str());
        (void)kept;
        (void)present;
    }
    return 0;
}
