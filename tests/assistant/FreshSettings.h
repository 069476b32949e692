#pragma once

// Test support: the application's user settings in a scratch folder of the
// test's own, and an assistant configuration over them with keys in memory.

#include "MemorySecretStore.h"

#include "assistant/engine/AISettings.h"
#include "support/EventLoop.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class FreshSettings {
public:
    FreshSettings()
    {
        ensureCoreApplication();
        EXPECT_TRUE(m_folder.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
    }
    ~FreshSettings()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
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
    QTemporaryDir m_folder;
};
