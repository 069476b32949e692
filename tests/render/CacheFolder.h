#pragma once

// Test support: the blank canvas movie (and anything else kept in the user's
// cache folder) goes to one temporary folder for the whole test process,
// since the process-wide canvas source picks its folder once.

#include <QTemporaryDir>
#include <QtGlobal>

inline void useTemporaryCacheFolder()
{
    static QTemporaryDir folder;
    static const bool set = [] {
        qputenv("XDG_CACHE_HOME", folder.path().toUtf8());
        return true;
    }();
    (void)set;
}
