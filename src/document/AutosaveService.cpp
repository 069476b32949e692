#include "document/AutosaveService.h"

#include "document/ErrorDescription.h"
#include "document/ProjectCodec.h"
#include "document/ProjectCodecError.h"
#include "platform/file/FileError.h"
#include "platform/file/PrivateFolder.h"
#include "platform/json/JsonDates.h"
#include "platform/log/SystemLog.h"
#include "platform/paths/ApplicationFolders.h"
#include "platform/thread/PoolHandOver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>

namespace {

// What is known about a snapshot without opening it.
struct Manifest {
    QUuid projectID;
    QString projectName;
    QDateTime savedAt;
    std::optional<QString> originalPath;
};

QJsonValue toJson(const Manifest& manifest)
{
    QJsonObject obj{
        {QStringLiteral("projectID"), json::fromUuid(manifest.projectID)},
        {QStringLiteral("projectName"), manifest.projectName},
        {QStringLiteral("savedAt"), json::fromDate(manifest.savedAt)},
    };
    if (manifest.originalPath)
        obj.insert(QStringLiteral("originalPath"), *manifest.originalPath);
    return obj;
}

// The autosave folder as a folder of its own: a symbolic link in its place
// could lead reads, writes and removals out of the private support folder.
bool isRealFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

QFileInfoList autosaveItems()
{
    const QString folder = AutosaveService::autosaveDirectory();
    if (!isRealFolder(folder))
        return {};
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::NoSort);
}

} // namespace

template <>
Manifest fromJson<Manifest>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    return {
        json::required(obj, QLatin1String("projectID"), json::uuid),
        json::required(obj, QLatin1String("projectName"), json::string),
        json::required(obj, QLatin1String("savedAt"), json::isoDateFromJson),
        json::optional(obj, QLatin1String("originalPath"), json::string),
    };
}

AutosaveService& AutosaveService::shared()
{
    // Never destroyed: a write still running at exit is left to end with the
    // process, which the atomic writes make harmless.
    static AutosaveService* const service = new AutosaveService(debounceInterval, maximumWait);
    return *service;
}

AutosaveService::AutosaveService(std::chrono::milliseconds quietTime,
                                 std::optional<std::chrono::milliseconds> longestWait, QObject* parent)
    : QObject(parent), m_quietTime(quietTime), m_longestWait(longestWait.value_or(quietTime))
{
    m_queue.setObjectName(QStringLiteral("com.quorvale.quillmoor.autosave"));
    m_queue.setMaxThreadCount(1);
    m_queue.setThreadPriority(QThread::LowPriority);
}

AutosaveService::~AutosaveService()
{
    // Jobs not yet started belong to a service that no longer exists.
    m_queue.clear();
    m_queue.waitForDone();
}

QString AutosaveService::supportDirectory()
{
    return ApplicationFolders::applicationSupportPath();
}

QString AutosaveService::autosaveDirectory()
{
    return supportDirectory() + QStringLiteral("/Autosave");
}

QString AutosaveService::sessionLockPath()
{
    return supportDirectory() + QStringLiteral("/session.lock");
}

QString AutosaveService::snapshotPath(const QUuid& projectID)
{
    return autosaveDirectory() + QLatin1Char('/') + json::uuidText(projectID) + QStringLiteral(".quillmoor");
}

QString AutosaveService::manifestPath(const QUuid& projectID)
{
    return autosaveDirectory() + QLatin1Char('/') + json::uuidText(projectID) + QStringLiteral(".manifest.json");
}

std::optional<QString> AutosaveService::noteAvailability(OffNotice& notice, std::optional<QString> failure)
{
    if (!failure)
        notice.reported.store(false);
    else if (!notice.reported.exchange(true))
        SystemLog::write(QStringLiteral("Quillmoor autosave is off: ") + *failure);
    return failure;
}

std::optional<QString> AutosaveService::ensureDirectories(OffNotice& notice)
{
    std::optional<QString> failure = files::ensurePrivateFolder(supportDirectory());
    if (!failure)
        failure = files::ensurePrivateFolder(autosaveDirectory());
    return noteAvailability(notice, std::move(failure));
}

std::vector<AutosaveService::RecoveryRecord> AutosaveService::beginSession()
{
    // Nothing in the support folder is looked at before it is known to be
    // this user's alone.
    if (noteAvailability(*m_offNotice, files::ensurePrivateFolder(supportDirectory())))
        return {};

    std::vector<RecoveryRecord> records;
    if (QFileInfo::exists(sessionLockPath()))
        records = loadRecoveryRecords();
    else
        clearAll();

    if (ensureDirectories(*m_offNotice))
        return records;
    try {
        files::writePrivateFile(sessionLockPath(), QByteArray());
    } catch (const FileError&) {
        // Without a lock the next launch takes this run for a clean one and
        // offers nothing; that is all a missing lock can cost.
    }
    return records;
}

void AutosaveService::endSession()
{
    for (const PendingSnapshot& pending : std::as_const(m_pending)) {
        pending.timer->stop();
        pending.timer->deleteLater();
    }
    m_pending.clear();
    QFile::remove(sessionLockPath());
}

void AutosaveService::cancelTimer(const QUuid& projectID)
{
    const auto found = m_pending.constFind(projectID);
    if (found == m_pending.constEnd())
        return;
    QTimer* timer = found->timer;
    m_pending.erase(found);
    timer->stop();
    // It may be the timer whose timeout is running now.
    timer->deleteLater();
}

void AutosaveService::scheduleSnapshot(const QMProject& project, const std::optional<QString>& originalPath)
{
    PendingSnapshot& pending = m_pending[project.id];
    if (!pending.timer) {
        // The first change the snapshot on disk does not hold: the longest
        // wait starts now, and later calls do not move it.
        pending.latest = QDeadlineTimer(m_longestWait, Qt::PreciseTimer);
        pending.timer = new QTimer(this);
        pending.timer->setSingleShot(true);
        // A coarse timer may fire a little early; the quiet time is a promise.
        pending.timer->setTimerType(Qt::PreciseTimer);
        connect(pending.timer, &QTimer::timeout, this, [this, id = project.id] {
            const auto found = m_pending.constFind(id);
            if (found == m_pending.constEnd())
                return;
            // Copies: writing forgets the wait that holds them.
            const QMProject value = found->project;
            const std::optional<QString> path = found->originalPath;
            writeSnapshot(value, path);
        });
    }
    pending.project = project;
    pending.originalPath = originalPath;
    const std::chrono::milliseconds left(std::max<qint64>(pending.latest.remainingTime(), 0));
    pending.timer->start(std::min(m_quietTime, left));
}

void AutosaveService::writeSnapshot(const QMProject& project, const std::optional<QString>& originalPath)
{
    cancelTimer(project.id);
    // The job touches nothing of the service: its outcome comes back to the
    // GUI thread as a queued call. The service outlives its jobs (it waits
    // for them as it goes), and a call still queued then goes with it.
    PoolHandOver::start(m_queue, [this, project, originalPath, notice = m_offNotice] {
        const std::optional<QString> failure = runWriteJob(project, originalPath, *notice);
        QMetaObject::invokeMethod(
            this, [this, id = project.id, failure] { noteWriteOutcome(id, failure); }, Qt::QueuedConnection);
    });
}

void AutosaveService::noteWriteOutcome(const QUuid& projectID, const std::optional<QString>& failure)
{
    if (!failure) {
        m_failing.remove(projectID);
        return;
    }
    if (m_failing.contains(projectID))
        return;
    m_failing.insert(projectID);
    Q_EMIT snapshotFailed(projectID, *failure);
}

std::optional<QString> AutosaveService::runWriteJob(const QMProject& project,
                                                    const std::optional<QString>& originalPath, OffNotice& notice)
{
    if (std::optional<QString> off = ensureDirectories(notice))
        return off;
    try {
        files::writePrivateFile(snapshotPath(project.id), ProjectCodec::encode(project));
        const Manifest manifest{project.id, project.name, QDateTime::currentDateTimeUtc(), originalPath};
        files::writePrivateFile(manifestPath(project.id), ProjectCodec::makeEncoder().encode(toJson(manifest)));
    } catch (const FileError& error) {
        SystemLog::write(QStringLiteral("Quillmoor autosave failed: ") + error.description());
        // The snapshot's file is named by the project's identifier, which
        // tells a person nothing: the system's reason alone.
        return error.reason();
    } catch (...) {
        // Nothing may escape a job: it would end the process.
        const QString reason = describeCurrentException();
        SystemLog::write(QStringLiteral("Quillmoor autosave failed: ") + reason);
        return reason;
    }
    return std::nullopt;
}

void AutosaveService::discardSnapshot(const QUuid& projectID)
{
    cancelTimer(projectID);
    PoolHandOver::start(m_queue, [projectID] {
        if (!isRealFolder(autosaveDirectory()))
            return;
        QFile::remove(snapshotPath(projectID));
        QFile::remove(manifestPath(projectID));
    });
}

std::vector<AutosaveService::RecoveryRecord> AutosaveService::loadRecoveryRecords() const
{
    const ProjectCodec::Decoder decoder = ProjectCodec::makeDecoder();
    std::vector<RecoveryRecord> records;
    for (const QFileInfo& item : autosaveItems()) {
        // Only regular files are read: a pipe named like a manifest would block.
        if (!item.fileName().endsWith(QLatin1String(".manifest.json")) || !item.isFile())
            continue;
        Manifest manifest;
        try {
            manifest = decoder.decode<Manifest>(readRecoveryFile(item.filePath()));
        } catch (const FileError&) {
            continue;
        } catch (const DecodeError&) {
            continue;
        }
        // The snapshot is the one the manifest names, whatever the
        // manifest's own file is called.
        const QString snapshot = snapshotPath(manifest.projectID);
        if (!QFileInfo::exists(snapshot))
            continue;
        records.push_back({manifest.projectID, manifest.projectName, manifest.savedAt, manifest.originalPath,
                           QUrl::fromLocalFile(snapshot)});
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const RecoveryRecord& a, const RecoveryRecord& b) { return a.savedAt > b.savedAt; });
    return records;
}

void AutosaveService::clearAll()
{
    for (const QFileInfo& item : autosaveItems()) {
        // A link is removed itself, never what it points at; a real folder
        // is emptied without descending into links either.
        if (item.isDir() && !item.isSymLink())
            QDir(item.filePath()).removeRecursively();
        else
            QFile::remove(item.filePath());
    }
}

QMProject AutosaveService::recoverProject(const RecoveryRecord& record)
{
    return ProjectCodec::read(record.snapshotURL.toLocalFile());
}

QByteArray AutosaveService::readRecoveryFile(const QString& path)
{
    std::optional<QByteArray> contents;
    try {
        contents = ProjectCodec::readFileContents(path);
    } catch (const ProjectCodecError& tooLarge) {
        throw FileError(path, QFileDevice::ReadError, tooLarge.description());
    }
    if (!contents)
        throw FileError(path, QFileDevice::OpenError, QStringLiteral("It is not a regular file."));
    return std::move(*contents);
}

void AutosaveService::waitForPendingWrites()
{
    m_queue.waitForDone();
}
