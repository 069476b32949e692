/*
 * Keeps the list of unfinished recordings as a JSON file that is read afresh for each operation,
 * with no copy held in memory. add() and remove() read the whole list, change it and hand it to
 * writeEntries(), which trims and saves it. Two overlapping changes would therefore lose one of
 * them. Reading problems give an empty list and writing problems go to the log, so FileError and
 * DecodeError from these steps don't reach the callers.
 */
#include "capture/RecordingIndex.h"

#include "capture/RecordingStorage.h"
#include "platform/file/FileError.h"
#include "platform/file/PrivateFolder.h"
#include "platform/json/JsonDates.h"
#include "platform/json/JsonDecode.h"
#include "platform/log/SystemLog.h"
#include "platform/paths/ApplicationFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>

namespace {

QString kindText(RecordingIndex::Kind kind)
{
    return kind == RecordingIndex::Kind::camera ? QStringLiteral("camera") : QStringLiteral("screen");
}

RecordingIndex::Kind kindFromJson(const QJsonValue& value)
{
    const QString text = json::string(value);
    if (text == QLatin1String("screen"))
        return RecordingIndex::Kind::screen;
    if (text == QLatin1String("camera"))
        return RecordingIndex::Kind::camera;
    // Has the type that readEntries() catches, so an unknown kind doesn't reach the callers of
    // add(), remove() or entries().
    throw DecodeError::dataCorrupted(QStringLiteral("Unknown recording kind \"%1\"").arg(text));
}

QJsonValue entryToJson(const RecordingIndex::Entry& entry)
{
    return QJsonObject{
        {QStringLiteral("movie"), entry.moviePath},
        {QStringLiteral("kind"), kindText(entry.kind)},
        {QStringLiteral("projectID"), json::fromUuid(entry.projectID)},
        {QStringLiteral("projectName"), entry.projectName},
        {QStringLiteral("startedAt"), json::fromDate(entry.startedAt)},
    };
}

RecordingIndex::Entry entryFromJson(const QJsonValue& value)
{
    const QJsonObject obj = json::object(value);
    return {
        json::required(obj, QLatin1String("movie"), json::string),
        json::required(obj, QLatin1String("kind"), kindFromJson),
        json::required(obj, QLatin1String("projectID"), json::uuid),
        json::required(obj, QLatin1String("projectName"), json::string),
        json::required(obj, QLatin1String("startedAt"), json::isoDateFromJson),
    };
}

// A movie the recorders made: a file directly in the recordings folder,
// never a path the index could lead elsewhere with.
bool isInRecordingsFolder(const QString& path)
{
    // Cleaning resolves ".." before the folders are compared: "/a/Recordings/../x.mov" has the
    // folder "/a" and is refused, as is "/a/Recordings/sub/x.mov". Names beginning with a dot are
    // refused too.
    const QFileInfo info(path);
    return info.isAbsolute() && !info.fileName().isEmpty() && !info.fileName().startsWith(QLatin1Char('.'))
        && QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(RecordingStorage::recordingsDirectory());
}

std::vector<RecordingIndex::Entry> readEntries()
{
    const QString path = RecordingIndex::indexPath();
    // No file is the ordinary state when nothing is listed, as writeEntries() removes it for an
    // empty list.
    if (!QFileInfo::exists(path))
        return {};
    std::vector<RecordingIndex::Entry> read;
    try {
        const files::BoundedRead file = files::readRegularFile(path, RecordingIndex::maximumFileBytes);
        if (file.status != files::BoundedRead::Status::read)
            return {};
        // Malformed text gives a null document, whose object() is empty, so "recordings" is then
        // undefined.
        const QJsonDocument document = QJsonDocument::fromJson(file.content);
        read = json::arrayOf(json::object(QJsonValue(document.object())).value(QStringLiteral("recordings")),
                             entryFromJson);
    } catch (const FileError&) {
        return {};
    } catch (const DecodeError&) {
        return {};
    }
    return read;
}

void writeEntries(std::vector<RecordingIndex::Entry> entries)
{
    // add() appends, so the oldest entries stand at the front: of 66 entries the first 2 go and
    // the last 64 stay.
    if (entries.size() > size_t(RecordingIndex::maximumCount))
        entries.erase(entries.begin(), entries.end() - RecordingIndex::maximumCount);
    const QString path = RecordingIndex::indexPath();
    try {
        if (entries.empty()) {
            QFile::remove(path);
            return;
        }
        // A failed folder is raised as a FileError so that it ends in the same log line as a
        // failed write.
        if (const std::optional<QString> failure =
                files::ensurePrivateFolder(ApplicationFolders::applicationSupportPath()))
            throw FileError(path, QFileDevice::WriteError, *failure, FileError::Operation::createFolder);
        const QJsonObject index{{QStringLiteral("recordings"), json::toArray(entries, entryToJson)}};
        files::writePrivateFile(path, JsonWriter::write(index));
    } catch (const FileError& error) {
        // The recording goes on; only its mention after a crash is lost.
        SystemLog::write(QStringLiteral("Quillmoor could not keep the list of recordings: ") + error.description());
    }
}

} // namespace

namespace RecordingIndex {

QString indexPath()
{
    return ApplicationFolders::applicationSupportPath() + QStringLiteral("/unfinished-recordings.json");
}

void add(const Entry& entry)
{
    std::vector<Entry> listed = readEntries();
    // Dropping the old entry before appending keeps one entry per movie and makes a movie listed
    // again count as the newest.
    std::erase_if(listed, [&](const Entry& other) { return other.moviePath == entry.moviePath; });
    listed.push_back(entry);
    writeEntries(std::move(listed));
}

void remove(const QString& moviePath)
{
    std::vector<Entry> listed = readEntries();
    // Without a match the file isn't rewritten, so an index that could not be read stays on disk
    // as it was.
    if (std::erase_if(listed, [&](const Entry& entry) { return entry.moviePath == moviePath; }) == 0)
        return;
    writeEntries(std::move(listed));
}

std::vector<Entry> entries()
{
    std::vector<Entry> listed = readEntries();
    // Filtered only for the caller: add() and remove() work on the unfiltered list, so entries
    // left out here stay in the file.
    std::erase_if(listed, [](const Entry& entry) { return !isInRecordingsFolder(entry.moviePath); });
    return listed;
}

QString importLabel(Kind kind)
{
    // The recorders' own words, in their own translation contexts.
    if (kind == Kind::camera)
        return QCoreApplication::translate("CameraRecordSheet", "Webcam");
    return QCoreApplication::translate("ScreenRecordingController", "Screen recording");
}

} // namespace RecordingIndex
