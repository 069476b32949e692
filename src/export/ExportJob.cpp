/*
 * Derives a job's display values from its state, settings and start time. Nothing is cached, so
 * each call reflects the state as it is then.
 */
#include "export/ExportJob.h"

#include "model/animation/Rounding.h"

#include <QCoreApplication>

QString ExportJob::State::displayName() const
{
    switch (m_kind) {
    case Kind::waiting:
        return QCoreApplication::translate("ExportJob", "Waiting");
    case Kind::rendering:
        return QCoreApplication::translate("ExportJob", "Rendering");
    case Kind::completed:
        return QCoreApplication::translate("ExportJob", "Completed");
    case Kind::failed:
        return QCoreApplication::translate("ExportJob", "Failed");
    case Kind::cancelled:
        return QCoreApplication::translate("ExportJob", "Cancelled");
    }
    return {};
}

bool ExportJob::State::isFinished() const
{
    return m_kind == Kind::completed || m_kind == Kind::failed || m_kind == Kind::cancelled;
}

double ExportJob::State::progress() const
{
    switch (m_kind) {
    case Kind::rendering:
        return m_progress;
    case Kind::completed:
        return 1;
    // Failed and cancelled jobs also report 0, so the fraction they had reached is lost.
    default:
        return 0;
    }
}

qint64 ExportJob::currentFrame() const
{
    // Ten seconds at 30 fps and half done give 10 * 0.5 * 30 = 150.
    return saturatingInt64(settings.range.duration.seconds() * state.progress() * settings.frameRate.fps());
}

qint64 ExportJob::totalFrames() const
{
    return settings.frameRate.frameCountFor(settings.range.duration);
}

std::optional<double> ExportJob::estimatedTimeRemaining(const QDateTime& now) const
{
    if (state.kind() != State::Kind::rendering || !startedAt)
        return std::nullopt;
    const double done = state.progress();
    // Keeps the division below away from zero and from wild early estimates; the negated form also
    // turns away NaN.
    if (!(done > 0.01))
        return std::nullopt;
    const double elapsed = double(startedAt->msecsTo(now)) / 1000;
    // Assumes a steady pace: 30 seconds for a quarter of the work gives 30 / 0.25 - 30 = 90
    // seconds left.
    return elapsed / done - elapsed;
}
