#pragma once

// A strip that reports on one job of a window's export queue: the job being
// exported or about to start, else the one that finished last. An icon and
// a title by state; while rendering a progress bar and the percentage; after
// a failure its message; after success the output path and a button that
// shows the file in the file manager. Nothing while there is no such job.
//
// Its parts are named "icon", "titleLabel", "revealButton", "progressBar" and,
// on the line under the row, "percentageLabel", "messageLabel" and "pathLabel".

#include "export/ExportJob.h"
#include "workspace/FileRevealer.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class ExportQueue;
class QLabel;
class QProgressBar;

class ElidedLabel;

namespace sheetwidgets {
class ExportSymbol;
class LinkButton;
} // namespace sheetwidgets

class ExportStatusBanner : public QWidget {
    Q_OBJECT

public:
    explicit ExportStatusBanner(ExportQueue& queue, QWidget* parent = nullptr);

    // The job shown: the queue's active job, else its last finished one.
    std::optional<ExportJob> displayedJob() const;

    // What reveals the finished file; FileRevealer::reveal unless set.
    void setRevealer(FileRevealer::Reveal revealer) { m_reveal = std::move(revealer); }

    // By state.
    static QString iconName(const ExportJob::State& state);
    static QColor color(const ExportJob::State& state);
    static QColor background(const ExportJob::State& state);
    static QString title(const ExportJob& job);
    // The progress as a whole percentage (halves away from zero).
    static int percentage(double progress);

Q_SIGNALS:
    // The finished file could not be shown: what to tell the user.
    void revealUnavailable(const QString& message);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void revealOutput();

    ExportQueue& m_queue;
    FileRevealer::Reveal m_reveal;
    QString m_outputPath;
    QColor m_background;
    sheetwidgets::ExportSymbol* m_icon;
    ElidedLabel* m_title;
    sheetwidgets::LinkButton* m_revealButton;
    QProgressBar* m_progress;
    QLabel* m_percentage;
    ElidedLabel* m_message;
    ElidedLabel* m_path;
};
