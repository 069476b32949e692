/*
 * Reads single values from the user's INI settings file, opened anew on each call, and falls back
 * when a stored value does not have the expected form.
 */
#include "stage/StageSettings.h"

#include <QSettings>
#include <QVariant>

namespace StageSettings {

namespace {

QSettings applicationSettingsForStage()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                     QStringLiteral("Quillmoor"));
}

} // namespace

bool flag(const QString& key, bool fallback)
{
    const QVariant value = applicationSettingsForStage().value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // An INI file gives a stored boolean back as its text.
    if (value.typeId() == QMetaType::QString) {
        const QString stored = value.toString();
        // Only these exact lower-case words count: "True" or "1" gives the fallback.
        if (stored == QLatin1String("true"))
            return true;
        if (stored == QLatin1String("false"))
            return false;
    }
    return fallback;
}

QString text(const QString& key)
{
    const QVariant value = applicationSettingsForStage().value(key);
    // Qt reads an unquoted INI value with commas as a list, which gives empty text here.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace StageSettings
