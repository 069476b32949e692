#pragma once

// Saves what a widget looks like, for a person to look at, when the
// environment variable QM_UI_SNAPSHOTS names a folder; does nothing otherwise.

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

inline void saveSnapshot(const QImage& picture, const QString& name)
{
    const QString folder = qEnvironmentVariable("QM_UI_SNAPSHOTS");
    if (!folder.isEmpty())
        picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

inline void saveSnapshot(QWidget& widget, const QString& name)
{
    if (!qEnvironmentVariableIsEmpty("QM_UI_SNAPSHOTS"))
        saveSnapshot(widget.grab().toImage(), name);
}
