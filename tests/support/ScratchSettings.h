#pragma once

// Points the application's settings at a folder of the test's own while the
// object lives, and back at the user's folder after.

#include "render/StageScene.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

class ScratchSettings {
public:
    ScratchSettings()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
        StageSceneBuilder::reloadPreference();
    }
    ~ScratchSettings()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        StageSceneBuilder::reloadPreference();
    }
    ScratchSettings(const ScratchSettings&) = delete;
    ScratchSettings& operator=(const ScratchSettings&) = delete;

    bool isValid() const { return m_folder.isValid(); }

    // The application's settings, as the program opens them (a test that
    // writes the sprite-scene switch through them calls
    // StageSceneBuilder::reloadPreference() after).
    static QSettings settings()
    {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                         QStringLiteral("Quillmoor"));
    }

private:
    QTemporaryDir m_folder;
};
