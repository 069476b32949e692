#pragma once

// Test support: every change of a watched document (a change step, a live
// step, closing an interaction, an undo or a redo) must leave a project that
// keeps the model's invariants; a change that breaks one fails the test.

#include "document/ProjectDocument.h"
#include "document/ProjectInvariants.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline std::string invariantReport(const QStringList& violations)
{
    return violations.join(QLatin1Char('\n')).toStdString();
}

// A project that a test builds with deliberately odd values is taken as it
// is: only a rule that a change breaks fails the test.
inline void watchInvariants(ProjectDocument& document)
{
    auto known = std::make_shared<QStringList>(projectInvariantViolations(document.project()));
    QObject::connect(&document, &ProjectDocument::projectChanged, &document, [&document, known] {
        const QStringList now = projectInvariantViolations(document.project());
        QStringList broken;
        for (const QString& violation : now) {
            if (!known->contains(violation))
                broken << violation;
        }
        *known = now;
        if (!broken.isEmpty())
            ADD_FAILURE() << "after the change to revision " << document.revision() << ":\n"
                          << invariantReport(broken);
    });
}

// For a document held as a member or a local: watches it from here on.
struct InvariantWatch {
    explicit InvariantWatch(ProjectDocument& document) { watchInvariants(document); }
};
