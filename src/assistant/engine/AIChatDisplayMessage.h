#pragma once

// One line of the assistant's transcript as the chat window shows it. Each
// line has an identity of its own: two lines of the same kind and text are
// still two lines.

#include <QDateTime>
#include <QString>
#include <QUuid>

class AIChatDisplayMessage {
public:
    enum class Kind {
        user,      // a text the user sent
        assistant, // the text of a model reply
        tool,      // a tool call being carried out, or one that succeeded
        error,     // a provider error, a missing key or project, a failed tool call
        status,    // a passing progress line, removed from the end when a turn ends
    };

    AIChatDisplayMessage(Kind kind, QString text, QUuid id = QUuid::createUuid(),
                         QDateTime createdAt = QDateTime::currentDateTimeUtc())
        : kind(kind), text(std::move(text)), createdAt(std::move(createdAt)), m_id(id)
    {
    }

    const QUuid& id() const { return m_id; }

    Kind kind;
    QString text;
    QDateTime createdAt;

private:
    QUuid m_id;
};
