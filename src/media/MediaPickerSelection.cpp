/*
 * Works out the file name patterns and content types for a dialog, and turns what was chosen into
 * media files. The patterns come from looking up each content type in Qt's MIME database, with a
 * wildcard standing for every known type of its kind. The list overload of expanded calls the
 * single-URL one for each choice and joins the results, so sorting happens within a folder and
 * never across choices.
 */
#include "media/MediaPickerSelection.h"

#include "media/MediaImportService.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QSet>

#include <algorithm>

QStringList MediaPickerSelection::contentTypes()
{
    return MediaImportService::allSupportedTypes()
         + QStringList{QStringLiteral("video/*"), QStringLiteral("audio/*"), QStringLiteral("image/*"),
                       QStringLiteral("inode/directory")};
}

namespace mediapicker {
namespace {

QStringList patternsOf(const QStringList& contentTypes)
{
    const QMimeDatabase database;
    // A set, because several MIME types can claim the same pattern.
    QSet<QString> patterns;
    const QList<QMimeType> all = database.allMimeTypes();
    const auto add = [&patterns](const QMimeType& type) {
        const QStringList globs = type.globPatterns();
        patterns.unite(QSet<QString>(globs.begin(), globs.end()));
    };
    for (const QString& name : contentTypes) {
        if (!name.endsWith(QLatin1String("/*"))) {
            // A name the database does not know gives an invalid type without patterns, so it adds
            // nothing.
            add(database.mimeTypeForName(name));
            continue;
        }
        const QString prefix = name.chopped(1);
        for (const QMimeType& type : all) {
            if (type.name().startsWith(prefix))
                add(type);
        }
    }
    // The set's iteration order is arbitrary, so sorting is what makes the list the same from run
    // to run.
    QStringList sorted(patterns.begin(), patterns.end());
    sorted.sort();
    return sorted;
}

} // namespace
} // namespace mediapicker

const QStringList& MediaPickerSelection::namePatterns()
{
    static const QStringList patterns = mediapicker::patternsOf(contentTypes());
    return patterns;
}

QList<QUrl> MediaPickerSelection::expanded(const QUrl& chosen)
{
    const QFileInfo info(chosen.toLocalFile());
    if (!chosen.isLocalFile() || !info.isDir())
        return {chosen};
    // Hidden files are left out because QDir::Hidden is not asked for.
    const QFileInfoList children =
        QDir(info.filePath()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    QList<QUrl> media;
    for (const QFileInfo& child : children) {
        const QUrl url = QUrl::fromLocalFile(child.filePath());
        if (MediaImportService::mediaKind(url))
            media.append(url);
    }
    // The C locale's collation compares code points and ignores numeric
    // mode, which would put clip10 before clip2: then sort as in English.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that compare equal, such as two differing only in case, keep the order the directory
    // listing gave them.
    std::stable_sort(media.begin(), media.end(),
                     [&](const QUrl& a, const QUrl& b) { return collator.compare(a.fileName(), b.fileName()) < 0; });
    return media;
}

QList<QUrl> MediaPickerSelection::expanded(const QList<QUrl>& chosen)
{
    QList<QUrl> result;
    for (const QUrl& url : chosen)
        result += expanded(url);
    return result;
}
