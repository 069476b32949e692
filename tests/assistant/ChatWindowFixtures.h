#pragma once

// Test support for the assistant's windows: a session over fresh settings
// and a custom provider served by a server of the test's own, attached to a
// window's context of its own; and widgets found by name.

#include "AssistantFixtures.h"
#include "FakeProviderServer.h"
#include "FakeSheetService.h"
#include "FreshSettings.h"

#include "assistant/AIWindowTarget.h"
#include "assistant/engine/AISession.h"
#include "support/NamedChild.h"
#include "support/TestWorkspace.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>

class ChatBench {
public:
    ChatBench()
    {
        fresh.settings.setProvider(AIProviderKind::custom);
        fresh.settings.setBaseURL(server.url(QStringLiteral("/v1")).toString());
        fresh.keychain.setAPIKey(QStringLiteral("sk-local"), AIProviderKind::custom);
        session.attach(AIWindowTarget::of(workspace.context, selection));
    }

    // Sends the draft with no key stored, and lets the keyring's answer
    // refuse it.
    void sendRefused()
    {
        session.send();
        while (session.isBusy())
            QCoreApplication::processEvents();
    }

    // Sends `text` to a server that never answers: the session stays busy.
    void startHeldTurn(const QString& text = QStringLiteral("Add a title"))
    {
        server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::hold));
        session.setDraft(text);
        session.send();
    }

    FreshSettings fresh;
    FakeProviderServer server;
    FakeSheetService sheetService;
    TestWorkspace workspace;
    ProjectDocument& document = workspace.document;
    UndoManager& undo = workspace.undo;
    EditorState& editor = workspace.editor();
    AIEditorSelection selection{editor};
    AISession session{fresh.settings};
};

// An OpenAI-compatible reply: text, or one tool call.
inline QByteArray chatTextReply(const QString& text)
{
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                              {QStringLiteral("content"), text}};
    const QJsonObject choice{{QStringLiteral("index"), 0},
                             {QStringLiteral("message"), message},
                             {QStringLiteral("finish_reason"), QStringLiteral("stop")}};
    return QJsonDocument(QJsonObject{{QStringLiteral("choices"), QJsonArray{choice}}}).toJson(QJsonDocument::Compact);
}

// An OpenAI-compatible reply that calls `add_text_layer` with `text`.
inline QByteArray addTextLayerReply(const QString& text)
{
    const QJsonObject function{
        {QStringLiteral("name"), QStringLiteral("add_text_layer")},
        {QStringLiteral("arguments"),
         QString::fromUtf8(
             QJsonDocument(QJsonObject{{QStringLiteral("text"), text}}).toJson(QJsonDocument::Compact))}};
    const QJsonObject call{{QStringLiteral("id"), QStringLiteral("call-1")},
                           {QStringLiteral("type"), QStringLiteral("function")},
                           {QStringLiteral("function"), function}};
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                              {QStringLiteral("tool_calls"), QJsonArray{call}}};
    const QJsonObject choice{{QStringLiteral("index"), 0},
                             {QStringLiteral("message"), message},
                             {QStringLiteral("finish_reason"), QStringLiteral("tool_calls")}};
    return QJsonDocument(QJsonObject{{QStringLiteral("choices"), QJsonArray{choice}}}).toJson(QJsonDocument::Compact);
}

// The colour of the picture at `point`.
inline QColor pixelAt(const QImage& picture, QPoint point)
{
    return picture.pixelColor(point);
}
