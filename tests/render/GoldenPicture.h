#pragma once

// Test support: comparing a drawn picture with a stored one, within a
// tolerance that absorbs the small differences of font rasterisers and
// antialiasing. With QM_UPDATE_GOLDEN set, the picture is stored instead.

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>

inline QString goldenPath(const QString& name)
{
    return QStringLiteral(QM_RENDER_GOLDEN_DIR "/") + name + QStringLiteral(".png");
}

// Whether `picture` matches the stored picture `name`: same size, channels
// off by 2 on average at most, and no more than 1 % of pixels off by more
// than a quarter.
inline ::testing::AssertionResult matchesGolden(const QImage& picture, const QString& name)
{
    const QImage actual = picture.convertToFormat(QImage::Format_ARGB32);
    if (std::getenv("QM_UPDATE_GOLDEN")) {
        if (!actual.save(goldenPath(name)))
            return ::testing::AssertionFailure() << "cannot store " << goldenPath(name).toStdString();
        return ::testing::AssertionSuccess();
    }
    const QImage expected = QImage(goldenPath(name)).convertToFormat(QImage::Format_ARGB32);
    if (expected.isNull())
        return ::testing::AssertionFailure() << "no stored picture " << goldenPath(name).toStdString();
    if (expected.size() != actual.size()) {
        return ::testing::AssertionFailure()
            << name.toStdString() << ": size " << actual.width() << " x " << actual.height() << ", stored "
            << expected.width() << " x " << expected.height();
    }
    double total = 0;
    qint64 far = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const QRgb* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            const int d[] = {std::abs(qRed(a[x]) - qRed(e[x])), std::abs(qGreen(a[x]) - qGreen(e[x])),
                             std::abs(qBlue(a[x]) - qBlue(e[x])), std::abs(qAlpha(a[x]) - qAlpha(e[x]))};
            int worst = 0;
            for (const int v : d) {
                total += v;
                worst = std::max(worst, v);
            }
            if (worst > 64)
                ++far;
        }
    }
    const double pixels = double(actual.width()) * actual.height();
    const double mean = total / (4 * pixels);
    if (mean > 2 || double(far) > pixels / 100) {
        const QString saved = QStringLiteral("/tmp/") + name + QStringLiteral("-actual.png");
        actual.save(saved);
        return ::testing::AssertionFailure() << name.toStdString() << ": mean difference " << mean << ", " << far
                                             << " pixels far off; drawn picture saved to " << saved.toStdString();
    }
    return ::testing::AssertionSuccess();
}
