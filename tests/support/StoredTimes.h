#pragma once

// Test support: the places where a stored JSON tree holds a time (an object
// of exactly "ts" and "v"), and the tree with one of them replaced, to check
// that every time a file or a payload carries is read through one check.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <vector>

// A time further from zero than any project can place.
inline QJsonObject unplaceableTime()
{
    return QJsonObject{{QStringLiteral("ts"), 1}, {QStringLiteral("v"), qint64(-9223372036854775807)}};
}

// The coding paths (keys and array indices) of every time in `tree`.
inline void collectStoredTimePaths(const QJsonValue& tree, QStringList& path, std::vector<QStringList>& found)
{
    if (tree.isObject()) {
        const QJsonObject object = tree.toObject();
        if (object.size() == 2 && object.value(QLatin1String("ts")).isDouble()
            && object.value(QLatin1String("v")).isDouble()) {
            found.push_back(path);
            return;
        }
        for (auto it = object.begin(); it != object.end(); ++it) {
            path.append(it.key());
            collectStoredTimePaths(it.value(), path, found);
            path.removeLast();
        }
    } else if (tree.isArray()) {
        const QJsonArray array = tree.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            path.append(QString::number(i));
            collectStoredTimePaths(array.at(i), path, found);
            path.removeLast();
        }
    }
}

inline std::vector<QStringList> storedTimePaths(const QJsonValue& tree)
{
    std::vector<QStringList> found;
    QStringList path;
    collectStoredTimePaths(tree, path, found);
    return found;
}

// `tree` with the value at `path` replaced by `value`.
inline QJsonValue replacedAt(const QJsonValue& tree, const QStringList& path, const QJsonValue& value,
                             qsizetype depth = 0)
{
    if (depth == path.size())
        return value;
    const QString& step = path.at(depth);
    if (tree.isArray()) {
        QJsonArray array = tree.toArray();
        const qsizetype index = step.toLongLong();
        array[index] = replacedAt(array.at(index), path, value, depth + 1);
        return array;
    }
    QJsonObject object = tree.toObject();
    object[step] = replacedAt(object.value(step), path, value, depth + 1);
    return object;
}
