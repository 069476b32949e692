#pragma once

// Test support for the stage: the application's settings in a temporary
// folder for the whole test process, and pixel comparisons.

#include "render/StageScene.h"

#include <QColor>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace stagetest {

// Points the application's settings file at a fresh folder, once, and
// returns the settings object tests write through.
inline QSettings settings()
{
    static QTemporaryDir folder;
    static const bool set = [] {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
        StageSceneBuilder::reloadPreference();
        return true;
    }();
    (void)set;
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                     QStringLiteral("Quillmoor"));
}

inline void clearSettings()
{
    QSettings s = settings();
    s.clear();
    s.sync();
    StageSceneBuilder::reloadPreference();
}

struct Differences {
    int largest = 0;
    double mean = 0;         // per channel
    double shareBeyond3 = 0; // of the pixels, those with a channel off by more than 3
};

// How far two pictures of one size differ.
inline Differences differences(const QImage& a, const QImage& b)
{
    Differences d;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (x.size() != y.size() || x.isNull()) {
        d.largest = -1;
        return d;
    }
    double sum = 0;
    qint64 beyond = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            const int channels[] = {
                std::abs(qRed(p[column]) - qRed(q[column])), std::abs(qGreen(p[column]) - qGreen(q[column])),
                std::abs(qBlue(p[column]) - qBlue(q[column])), std::abs(qAlpha(p[column]) - qAlpha(q[column]))};
            const int worst = *std::max_element(std::begin(channels), std::end(channels));
            d.largest = std::max(d.largest, worst);
            beyond += worst > 3;
            for (const int c : channels)
                sum += c;
        }
    }
    const double pixels = double(x.width()) * x.height();
    d.mean = sum / (4 * pixels);
    d.shareBeyond3 = beyond / pixels;
    return d;
}

} // namespace stagetest
