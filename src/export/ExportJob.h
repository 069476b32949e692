#pragma once

// One queued export: what to render (snapshots of the project and the
// composition taken when it was queued, so later edits do not reach it),
// with which settings, into which file, and how far it has come.

#include "export/ExportSettings.h"
#include "model/project/Composition.h"
#include "model/project/QMProject.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

struct ExportJob {
    // Where a job stands. A finished state (completed, failed, cancelled)
    // never changes again.
    class State {
    public:
        enum class Kind { waiting, rendering, completed, failed, cancelled };

        static State waiting() { return State(Kind::waiting); }
        // `progress` is the fraction done, 0…1.
        static State rendering(double progress) { return State(Kind::rendering, progress); }
        static State completed() { return State(Kind::completed); }
        // `message` is what the user is shown.
        static State failed(QString message) { return State(Kind::failed, 0, std::move(message)); }
        static State cancelled() { return State(Kind::cancelled); }

        Kind kind() const { return m_kind; }
        // The failure's message; empty for the other states.
        const QString& message() const { return m_message; }
        QString displayName() const;
        bool isFinished() const;
        // The fraction done: the payload while rendering, 1 once completed, else 0.
        double progress() const;

        bool operator==(const State&) const = default;

    private:
        explicit State(Kind kind, double progress = 0, QString message = {})
            : m_kind(kind), m_progress(progress), m_message(std::move(message))
        {
        }

        Kind m_kind;
        double m_progress;
        QString m_message;
    };

    QUuid id = QUuid::createUuid();
    QString compositionName;
    QUrl outputURL; // a local file
    ExportSettings settings;
    State state = State::waiting();
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> finishedAt;
    QMProject project;
    Composition composition;
    // The file the project was stored in when the job was queued; the movie
    // never takes its place.
    std::optional<QString> projectFilePath;

    // The frame the export has reached and the frames it writes in all.
    qint64 currentFrame() const;
    qint64 totalFrames() const;
    // Seconds left at the pace so far; known once more than 1% is done.
    std::optional<double> estimatedTimeRemaining(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
};
