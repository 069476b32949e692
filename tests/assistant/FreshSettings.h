#pragma once

// Test support: the application's user settings in a scratch folder of the
// test's own, and an assistant configuration over them with keys in memory.

#include "MemorySecretStore.h"

#include "assistant/engine/AISettings.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class FreshSettings {
public:
    FreshSettings() : m_previousFolder(currentFolder())
    {
        ensureCoreApplication();
        EXPECT_TRUE(m_folder.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
    }
    // The folder in force before comes back, not the user's own: settings
    // made while another fixture lives stay in that fixture's folder.
    ~FreshSettings() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_previousFolder); }
    FreshSettings(const FreshSettings&) = delete;
    FreshSettings& operator=(const FreshSettings&) = delete;

    // What the settings file holds under `key`.
    static QVariant stored(const QString& key)
    {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                         QStringLiteral("Quillmoor"))
            .value(key);
    }
    static void store(const QString& key, const QVariant& value)
    {
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"), QStringLiteral("Quillmoor"))
            .setValue(key, value);
    }

    MemorySecretStore keys;
    AIKeychain keychain{keys};
    AISettings settings{keychain};

private:
    // The folder the user's settings are read from now.
    static QString currentFolder()
    {
        const QString file = QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                                       QStringLiteral("Quillmoor"))
                                 .fileName();
        return QFileInfo(file).absoluteDir().absolutePath().chopped(QStringLiteral("/Quorvale").size());
    }

    QString m_previousFolder;
    QTemporaryDir m_folder;
};
