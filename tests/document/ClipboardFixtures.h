#pragma once

// Test support: direct access to the system clipboard (offscreen in tests),
// to put foreign data on it and to see what a write left there.

#include "document/QMClipboard.h"
#include "support/EventLoop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include <utility>
#include <vector>

using PayloadChannel = QMClipboard::KeyframePayload::Channel;
using PayloadEntry = QMClipboard::KeyframePayload::Entry;

inline QClipboard* testClipboard()
{
    ensureCoreApplication();
    return QGuiApplication::clipboard();
}

// Replaces the clipboard's contents with exactly these formats.
inline void putOnClipboard(const std::vector<std::pair<QString, QByteArray>>& formats)
{
    auto* mime = new QMimeData;
    for (const auto& [type, data] : formats)
        mime->setData(type, data);
    testClipboard()->setMimeData(mime);
}

inline void putTextOnClipboard(const QString& text)
{
    testClipboard()->setText(text);
}

inline QStringList clipboardFormats()
{
    const QMimeData* mime = testClipboard()->mimeData();
    return mime ? mime->formats() : QStringList();
}

inline QByteArray clipboardData(const QString& type)
{
    const QMimeData* mime = testClipboard()->mimeData();
    return mime ? mime->data(type) : QByteArray();
}
