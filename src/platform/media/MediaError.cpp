/*
 * Builds the user's sentence for a media failure from its kind, path and optional reason. The
 * constructor composes it once through description() and keeps a UTF-8 copy, which what() hands
 * out while the exception lives. Later calls of description() build the text afresh, with the
 * translations installed at that moment.
 */
#include "platform/media/MediaError.h"

#include <QCoreApplication>
#include <QFileInfo>

MediaError::MediaError(Kind kind, QString path, QString reason)
    : m_kind(kind), m_path(std::move(path)), m_reason(std::move(reason))
{
    // what() must not throw and returns a bare pointer, so the text has to exist beforehand; the
    // members description() reads are already set when this body runs.
    m_what = description().toStdString();
}

QString MediaError::description() const
{
    QString name = QFileInfo(m_path).fileName();
    // A path ending in a slash, such as "/clips/", has no file name, so the whole path is shown;
    // the name stays empty only for an empty path.
    if (name.isEmpty())
        name = m_path;
    QString text;
    switch (m_kind) {
    case Kind::refusedPath:
        text = QCoreApplication::translate("MediaError", "\"%1\" cannot be opened as a media file.").arg(name);
        break;
    case Kind::unsupportedFormat:
        text = QCoreApplication::translate("MediaError", "\"%1\" is not in a supported media format.").arg(name);
        break;
    case Kind::unreadable:
        text = QCoreApplication::translate(
                   "MediaError", "\"%1\" could not be read. The file may be damaged or use an unavailable codec.")
                   .arg(name);
        break;
    case Kind::noSuchTrack:
        text = QCoreApplication::translate("MediaError", "\"%1\" does not contain the requested track.").arg(name);
        break;
    case Kind::damaged:
        text = QCoreApplication::translate(
                   "MediaError",
                   "\"%1\" ended before all of its media could be read. The file may be damaged or "
                   "incomplete.")
                   .arg(name);
        break;
    case Kind::refusedEdit:
        // Edits that concern no one file (an unknown track) carry no path.
        text = name.isEmpty()
                 ? QCoreApplication::translate("MediaError", "The timeline cannot take this edit.")
                 : QCoreApplication::translate("MediaError", "\"%1\" cannot be placed on the timeline.").arg(name);
        break;
    case Kind::unwritable:
        text = QCoreApplication::translate("MediaError", "\"%1\" could not be written.").arg(name);
        break;
    case Kind::permissionRefused:
        // The whole path, so that the user can find the file to change.
        text = QCoreApplication::translate("MediaError", "Permission to read \"%1\" was refused.").arg(m_path);
        break;
    }
    // Both texts go in with one arg call, so a "%2" within the file name is kept and not taken for
    // the reason's place.
    if (!m_reason.isEmpty())
        text = QCoreApplication::translate("MediaError", "%1 (%2)").arg(text, m_reason);
    return text;
}

const char* MediaError::what() const noexcept
{
    return m_what.c_str();
}
