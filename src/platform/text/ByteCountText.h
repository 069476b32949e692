#pragma once

// File sizes as people read them: decimal multiples (1 kB is 1,000 bytes),
// one decimal, the user's locale. The one formatter every view uses.

#include <QLocale>
#include <QString>

inline QString byteCountText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}
