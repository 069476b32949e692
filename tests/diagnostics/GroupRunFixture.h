#pragma once

// Runs one self-test group on a window's context without a window: notes
// on, the private temporary folder inside a folder of the test's own, and
// the player brought up to date after every edit, as the window does.

#include "DiagnosticsTestSupport.h"
#include "diagnostics/SelfTestRunner.h"
#include "support/StderrCapture.h"
#include "support/TestWorkspace.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class GroupRunFixture : public testing::Test {
protected:
    // The folder the groups write to.
    QString privateFolder() const { return QDir(runtime.path()).filePath(QStringLiteral("quillmoor")); }

    // Keeps the player's plan in step with the document.
    void followEdits(TestWorkspace& workspace)
    {
        const auto sync = [&workspace] {
            if (const Composition* composition = workspace.document.activeComposition())
                workspace.playback().update(workspace.document.project(), *composition);
        };
        QObject::connect(&workspace.document, &ProjectDocument::revisionChanged, &workspace.context, sync);
        sync();
    }

    // The group's lines (those starting with `prefix`), the group run to its end.
    QStringList runGroup(TestWorkspace& workspace, const StageDiagnostics::GroupBody& body, const QString& prefix)
    {
        const QStringList lines = stderrLinesOf([&] {
            StageDiagnostics::SelfTestRun run;
            run.context = &workspace.context;
            const std::optional<StageDiagnostics::GroupEnd> end = diagnostics_test::resultOf(body(run));
            EXPECT_EQ(end, StageDiagnostics::GroupEnd::goOn);
        });
        QStringList own;
        for (const QString& line : lines) {
            if (line.startsWith(prefix))
                own.append(line);
        }
        return own;
    }

    QTemporaryDir runtime;
    ScopedEnv debug{"QM_STAGE_DEBUG", QByteArray("1")};
    ScopedEnv runtimeFolder{"XDG_RUNTIME_DIR", runtime.path().toUtf8()};
};
