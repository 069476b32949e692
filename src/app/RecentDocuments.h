#pragma once

// The recently opened and saved project files, newest first, kept in the
// settings under "documents.recent". At most `maximumCount` are kept; files
// that no longer exist drop out whenever the list is read.

#include <QString>
#include <QStringList>

class RecentDocuments {
public:
    static constexpr int maximumCount = 20;
    static inline const QString settingsKey = QStringLiteral("documents.recent");

    // Existing files only; the stored list is pruned to match.
    QStringList paths() const;
    // Puts the file first (once), dropping the oldest beyond the cap.
    void add(const QString& path);
    void remove(const QString& path);
    void clear();
};
