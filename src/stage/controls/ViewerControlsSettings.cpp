/*
 * Reads and writes the shared viewer settings through a short-lived QSettings opened for each
 * call, so no value is cached here. Each write stores first and then emits changed with its key,
 * so a listener that reads back gets the new value.
 */
#include "stage/controls/ViewerControlsSettings.h"

#include "render/StageScene.h"

#include <QSettings>
#include <QVariant>

namespace {

QSettings viewerSettingsFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                     QStringLiteral("Quillmoor"));
}

} // namespace

ViewerControlsSettings& ViewerControlsSettings::shared()
{
    // Never deleted, so it stays valid for widgets still using it during shutdown.
    static ViewerControlsSettings* const settings = new ViewerControlsSettings;
    return *settings;
}

QString ViewerControlsSettings::surroundHex() const
{
    const QVariant value = viewerSettingsFile().value(surroundColorKey);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

void ViewerControlsSettings::setSurroundHex(const QString& hex)
{
    viewerSettingsFile().setValue(surroundColorKey, hex);
    Q_EMIT changed(surroundColorKey);
}

bool ViewerControlsSettings::flag(const QString& key) const
{
    // Anything but a stored boolean (an INI file gives one back as its
    // text) reads as the default, on.
    const QVariant value = viewerSettingsFile().value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString stored = value.toString();
        // Only the exact text "false" turns a flag off; "0" or "False" reads as on.
        if (stored == QLatin1String("false"))
            return false;
    }
    return true;
}

void ViewerControlsSettings::setFlag(const QString& key, bool value)
{
    viewerSettingsFile().setValue(key, value);
    // Reloaded before the signal, so listeners that redraw find the new preference in place.
    if (key == gpuStagePreviewKey)
        StageSceneBuilder::reloadPreference();
    Q_EMIT changed(key);
}
