/*
 * Reads and writes the viewer controls' settings directly in the user's INI file, with no copy in
 * memory, and announces each write by its key.
 */
#include "stage/ViewerControlsSettings.h"

#include <QSettings>

namespace {

QSettings viewerSettingsFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                     QStringLiteral("Quillmoor"));
}

} // namespace

ViewerControlsSettings& ViewerControlsSettings::shared()
{
    // Never deleted, so the reference stays valid even while other static objects are destroyed at
    // exit.
    static ViewerControlsSettings* const settings = new ViewerControlsSettings;
    return *settings;
}

QString ViewerControlsSettings::surroundHex() const
{
    return viewerSettingsFile().value(surroundColorKey, QString()).toString();
}

void ViewerControlsSettings::setSurroundHex(const QString& hex)
{
    // The value is stored before the signal goes out, so a listener that reads the settings gets
    // the new one.
    viewerSettingsFile().setValue(surroundColorKey, hex);
    Q_EMIT changed(surroundColorKey);
}

bool ViewerControlsSettings::flag(const QString& key) const
{
    return viewerSettingsFile().value(key, true).toBool();
}

void ViewerControlsSettings::setFlag(const QString& key, bool value)
{
    viewerSettingsFile().setValue(key, value);
    Q_EMIT changed(key);
}
