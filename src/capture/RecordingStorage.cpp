#include "capture/RecordingStorage.h"

#include "platform/file/PrivateFolder.h"
#include "platform/paths/ApplicationFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>

namespace RecordingStorage {

namespace {

bool isTaken(const QString& path)
{
    // A folder, or a dangling link, takes a name as a file does.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

QString withExtension(const QString& base, const QString& extension)
{
    return extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
}

// The first free name of `base` in `folder` from `counter` on: the base
// itself when the counter is below 2, then the base with -2, -3, …
QString firstFree(const QString& folder, const QString& base, const QString& extension, int counter)
{
    for (;; ++counter) {
        const QString name = counter < 2 ? base : base + QLatin1Char('-') + QString::number(counter);
        const QString candidate = folder + QLatin1Char('/') + withExtension(name, extension);
        if (!isTaken(candidate))
            return candidate;
        counter = std::max(counter, 1);
    }
}

} // namespace

QString recordingsDirectory()
{
    const QString path = ApplicationFolders::applicationSupportPath() + QStringLiteral("/Recordings");
    files::ensurePrivateFolder(path);
    return path;
}

QString dateStamp(const QDateTime& now)
{
    const QDateTime local = now.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    // Not through QLocale: the digits are ASCII whatever the user's locale.
    return QString::asprintf("%04d%02d%02d-%02d%02d%02d", date.year(), date.month(), date.day(), time.hour(),
                             time.minute(), time.second());
}

QUrl makeURL(const QString& prefix, const QString& pathExtension)
{
    return makeURL(prefix, pathExtension, QDateTime::currentDateTime());
}

QUrl makeURL(const QString& prefix, const QString& pathExtension, const QDateTime& now)
{
    return QUrl::fromLocalFile(
        firstFree(recordingsDirectory(), prefix + QLatin1Char('-') + dateStamp(now), pathExtension, 0));
}

QString nextFreePath(const QString& taken)
{
    const QFileInfo info(taken);
    const QString extension = info.suffix();
    QString base = info.completeBaseName();
    // A name that carries a counter goes on from it.
    static const QRegularExpression counted(QStringLiteral("^(.*-\\d{8}-\\d{6})-(\\d+)$"));
    int counter = 2;
    if (const QRegularExpressionMatch match = counted.match(base); match.hasMatch()) {
        base = match.captured(1);
        counter = match.captured(2).toInt() + 1;
    }
    return firstFree(info.path(), base, extension, std::max(counter, 2));
}

QString moveIntoPlace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    QString target = to;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QByteArray native = QFile::encodeName(target);
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, native.constData(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno != EEXIST)
            return {};
        target = nextFreePath(target);
    }
    return {};
}

} // namespace RecordingStorage
