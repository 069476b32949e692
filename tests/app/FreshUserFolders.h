#pragma once

// Every test of the application starts with folders of its own for the
// user's data, settings and runtime files, so nothing of the real user's
// (or of another test's) is read or written.

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class FreshUserFolders {
public:
    FreshUserFolders()
    {
        EXPECT_TRUE(m_root.isValid());
        m_saved = {qgetenv("XDG_DATA_HOME"), qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_RUNTIME_DIR")};
        QDir(m_root.path()).mkpath(QStringLiteral("data"));
        QDir(m_root.path()).mkpath(QStringLiteral("config"));
        QDir(m_root.path()).mkpath(QStringLiteral("runtime"));
        QDir(m_root.path()).mkpath(QStringLiteral("files"));
        QFile::setPermissions(path(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_DATA_HOME", path(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", path(QStringLiteral("runtime")).toUtf8());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path(QStringLiteral("config")));
    }
    ~FreshUserFolders()
    {
        restore("XDG_DATA_HOME", m_saved[0]);
        restore("XDG_CONFIG_HOME", m_saved[1]);
        restore("XDG_RUNTIME_DIR", m_saved[2]);
    }

    QString path(const QString& relative) const { return m_root.path() + QLatin1Char('/') + relative; }
    // A place for the test's own project files.
    QString file(const QString& name) const { return path(QStringLiteral("files/") + name); }
    QString dataFolder() const { return path(QStringLiteral("data")); }
    QString configFolder() const { return path(QStringLiteral("config")); }
    QString runtimeFolder() const { return path(QStringLiteral("runtime")); }

private:
    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QTemporaryDir m_root;
    QList<QByteArray> m_saved;
};
