// The first whole road through the real program, as a person takes it:
// a project from a preset in the welcome window, layers from the Layer
// menu, save, quit, start again and open the file.

#include "RunningProgram.h"

#include "document/ProjectDocument.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

bool hasWindow(const QJsonArray& windows, const QString& className)
{
    for (const QJsonValue& value : windows) {
        if (value.toObject().value(QStringLiteral("class")).toString() == className)
            return true;
    }
    return false;
}

QJsonObject menu(std::initializer_list<const char*> path)
{
    QJsonArray titles;
    for (const char* title : path)
        titles.append(QString::fromUtf8(title));
    return {{"cmd", "action"}, {"path", titles}};
}

QString eventText(const QJsonArray& events)
{
    return QString::fromUtf8(QJsonDocument(events).toJson(QJsonDocument::Compact));
}

// What the program wrote to stderr beyond the expected.
QString unexpectedOutput(const QString& output)
{
    QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The offscreen platform's notes about what it cannot do, and the sound
    // server a test machine need not run.
    lines.removeIf([](const QString& line) {
        return line.startsWith(QLatin1String("This plugin does not support"))
            || line.startsWith(QLatin1String("PulseAudioService: pa_context_connect() failed"));
    });
    return lines.join(QLatin1Char('\n'));
}

std::unique_ptr<ProjectDocument> readProject(const QString& path)
{
    return ProjectDocument::openFile(path);
}

class RoadTest : public testing::Test {
protected:
    TestHome home;
    Watchdog watchdog{std::chrono::seconds(120)};
};

TEST_F(RoadTest, NewProjectLayersSaveQuitAndReopen)
{
    const QString saved = home.work("Road.quillmoor");
    {
        RunningProgram program(home, watchdog);
        ASSERT_TRUE(program.start()) << program.failure().toStdString();
        ASSERT_TRUE(program.waitForWindow("WelcomeWindow")) << program.lastWindows().toStdString();

        // A project from a preset of the welcome window.
        const QJsonObject card{{"cmd", "click"}, {"window", "WelcomeWindow"}, {"name", "sizeCard.sd.480"}};
        if (!program.ok(card)) {
            ASSERT_TRUE(program.ok({{"cmd", "click"}, {"window", "WelcomeWindow"}, {"name", "groupTab.General"}}))
                << program.lastWindows().toStdString();
            ASSERT_TRUE(program.waitUntil("the size card shows", [&] { return program.ok(card); }));
        }
        ASSERT_TRUE(program.waitForWindows("the document window replaces the welcome window", [](const QJsonArray& w) {
            return hasWindow(w, "WorkspaceWindow") && !hasWindow(w, "WelcomeWindow");
        })) << program.lastWindows().toStdString();

        // Layers from the Layer menu.
        ASSERT_TRUE(program.ok(menu({"Layer", "New Text Layer"})));
        ASSERT_TRUE(program.ok({{"cmd", "key"}, {"keys", "Esc"}}));
        ASSERT_TRUE(program.ok(menu({"Layer", "New Solid Layer"})));

        // Save, answering the save dialog.
        ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", saved}}));
        ASSERT_TRUE(program.ok(menu({"File", "Save"})));
        ASSERT_TRUE(program.waitUntil("the project is saved", [&] { return QFile::exists(saved); }));

        ASSERT_TRUE(program.ok(menu({"File", "Quit"})));
        const std::optional<int> exit = program.waitForExit();
        ASSERT_TRUE(exit.has_value()) << program.lastWindows().toStdString();
        EXPECT_EQ(*exit, 0);
        EXPECT_EQ(unexpectedOutput(program.standardError()).toStdString(), "");
    }

    const std::unique_ptr<ProjectDocument> first = readProject(saved);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->project().compositions.size(), 1u);
    EXPECT_EQ(first->project().compositions[0].layers.size(), 2u);
    EXPECT_EQ(first->project().compositions[0].size.width, 854);

    {
        RunningProgram program(home, watchdog);
        ASSERT_TRUE(program.start()) << program.failure().toStdString();
        ASSERT_TRUE(program.waitForWindow("WelcomeWindow")) << program.lastWindows().toStdString();
        ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", saved}}));
        ASSERT_TRUE(program.ok({{"cmd", "click"}, {"window", "WelcomeWindow"}, {"text", "Open…"}}))
            << program.lastWindows().toStdString();
        ASSERT_TRUE(program.waitForWindow("WorkspaceWindow")) << program.lastWindows().toStdString();
        // A clean quit leaves nothing to recover.
        const QJsonArray events = program.events();
        EXPECT_FALSE(eventText(events).contains("recovery")) << eventText(events).toStdString();

        const QString copy = home.work("Road copy.quillmoor");
        ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", copy}}));
        ASSERT_TRUE(program.ok(menu({"File", "Save As…"})));
        ASSERT_TRUE(program.waitUntil("the copy is saved", [&] { return QFile::exists(copy); }));
        const std::unique_ptr<ProjectDocument> reopened = readProject(copy);
        ASSERT_TRUE(reopened);
        // Every save stamps its own time; the rest is what was saved.
        QMProject expected = first->project();
        expected.modifiedAt = reopened->project().modifiedAt;
        EXPECT_TRUE(reopened->project() == expected)
            << ProjectDocument::fileContents(first->project()).toStdString() << "\n----\n"
            << ProjectDocument::fileContents(reopened->project()).toStdString();

        ASSERT_TRUE(program.ok(menu({"File", "Quit"})));
        EXPECT_EQ(program.waitForExit(), std::optional<int>(0));
        EXPECT_EQ(unexpectedOutput(program.standardError()).toStdString(), "");
    }
}

} // namespace
