// The desktop entry as menus read it: one main category, so the program is
// listed once, and nothing the freedesktop validator objects to.

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Takes the value of the first line that begins with "Categories=" and splits it at the
// semicolons. Empty parts are dropped because such lists commonly end in a semicolon:
// "AudioVideo;AudioVideoEditing;" gives two names, not a third, empty one.
QStringList categories(const QByteArray& entry)
{
    for (const QByteArray& line : entry.split('\n')) {
        if (line.startsWith("Categories="))
            return QString::fromUtf8(line.mid(int(qstrlen("Categories="))))
                .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    // An entry without the key gives an empty list, which fails the comparison with the one
    // expected main category.
    return {};
}

TEST(DesktopEntryTest, HasOneMainCategoryAndPassesTheValidator)
{
    QFile file(QStringLiteral(QM_DESKTOP_ENTRY));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << QM_DESKTOP_ENTRY;
    const QStringList listed = categories(file.readAll());
    // The main categories desktop menus sort programs under (freedesktop.org).
    const QSet<QString> main{QStringLiteral("AudioVideo"),  QStringLiteral("Audio"),     QStringLiteral("Video"),
                             QStringLiteral("Development"), QStringLiteral("Education"), QStringLiteral("Game"),
                             QStringLiteral("Graphics"),    QStringLiteral("Network"),   QStringLiteral("Office"),
                             QStringLiteral("Science"),     QStringLiteral("Settings"),  QStringLiteral("System"),
                             QStringLiteral("Utility")};
    // A list rather than a set, so that a main category written twice fails as well as two
    // different ones.
    QStringList mainListed;
    for (const QString& category : listed) {
        if (main.contains(category))
            mainListed.append(category);
    }
    EXPECT_EQ(mainListed, QStringList{QStringLiteral("AudioVideo")}) << listed.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("AudioVideoEditing")));

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // The skip comes after the category checks, so those still count on a machine without the
    // tool.
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
    QProcess validate;
    validate.start(validator, {QStringLiteral(QM_DESKTOP_ENTRY)});
    // False also when the process did not start, in which case there is no exit code to judge.
    ASSERT_TRUE(validate.waitForFinished(30000));
    EXPECT_EQ(validate.exitCode(), 0);
    // Anything printed on either channel fails the test, even beside an exit code of 0.
    EXPECT_EQ(validate.readAll() + validate.readAllStandardError(), QByteArray());
}

} // namespace
