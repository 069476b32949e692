#include "workspace/SymbolIcon.h"

#include <QHash>
#include <QMutex>

namespace {

// Symbol name → Breeze icon name.
const QHash<QString, QString>& symbolTable()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("play.fill"), QStringLiteral("media-playback-start")},
        {QStringLiteral("pause.fill"), QStringLiteral("media-playback-pause")},
        {QStringLiteral("backward.end.fill"), QStringLiteral("media-skip-backward")},
        {QStringLiteral("forward.end.fill"), QStringLiteral("media-skip-forward")},
        {QStringLiteral("backward.frame.fill"), QStringLiteral("media-seek-backward")},
        {QStringLiteral("forward.frame.fill"), QStringLiteral("media-seek-forward")},
        {QStringLiteral("repeat"), QStringLiteral("media-playlist-repeat")},
        {QStringLiteral("plus"), QStringLiteral("list-add")},
        {QStringLiteral("minus"), QStringLiteral("list-remove")},
        {QStringLiteral("trash"), QStringLiteral("edit-delete")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("doc"), QStringLiteral("document-new")},
        {QStringLiteral("gearshape"), QStringLiteral("configure")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("edit-find")},
        {QStringLiteral("xmark"), QStringLiteral("window-close")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("dialog-warning")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("dialog-ok")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("document-export")},
        {QStringLiteral("eye"), QStringLiteral("visibility")},
        {QStringLiteral("eye.slash"), QStringLiteral("hint")},
        {QStringLiteral("lock"), QStringLiteral("object-locked")},
        {QStringLiteral("lock.open"), QStringLiteral("object-unlocked")},
        {QStringLiteral("speaker.wave.2"), QStringLiteral("audio-volume-high")},
        {QStringLiteral("speaker.slash"), QStringLiteral("audio-volume-muted")},
        {QStringLiteral("film"), QStringLiteral("video-x-generic")},
        {QStringLiteral("photo"), QStringLiteral("image-x-generic")},
        {QStringLiteral("waveform"), QStringLiteral("audio-x-generic")},
        {QStringLiteral("textformat"), QStringLiteral("draw-text")},
        {QStringLiteral("record.circle"), QStringLiteral("media-record")},
    };
    return table;
}

// Breeze is used whatever theme the desktop asks for.
void useBreeze()
{
    static QMutex mutex;
    static bool done = false;
    const QMutexLocker lock(&mutex);
    if (done)
        return;
    done = true;
    QIcon::setThemeName(QStringLiteral("breeze"));
}

} // namespace

namespace SymbolIcon {

QString themeName(const QString& symbolName)
{
    return symbolTable().value(symbolName);
}

QIcon icon(const QString& symbolName)
{
    const QString name = themeName(symbolName);
    if (name.isEmpty())
        return {};
    useBreeze();
    return QIcon::fromTheme(name);
}

} // namespace SymbolIcon
