#pragma once

// Benchmarks that open the program's windows keep its settings, autosaves
// and caches in a scratch home of their own, removed when they end, so that
// a run neither reads nor leaves anything in the user's.

#include <QByteArray>
#include <QTemporaryDir>

namespace benchsupport {

class ScratchHome {
public:
    ScratchHome()
    {
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(variable, (m_folder.path() + QLatin1Char('/') + QLatin1String(variable)).toUtf8());
    }

private:
    QTemporaryDir m_folder;
};

} // namespace benchsupport
