#pragma once

// One line of the assistant's transcript as a row: the text in a rounded
// bubble coloured by its kind, leaning right for the user's lines and left
// for the rest, with at least 40 pixels left free on the other side. The row
// places its bubble itself and keeps its height for the last width asked.

#include "assistant/engine/AIChatDisplayMessage.h"

#include <QLabel>
#include <QWidget>

#include <optional>

class AIChatBubble : public QLabel {
    Q_OBJECT

public:
    AIChatBubble(const AIChatDisplayMessage& message, QWidget* parent = nullptr);

    AIChatDisplayMessage::Kind kind() const { return m_kind; }
    // Shows another text (the kind stays).
    void setMessageText(const QString& text);

    // The whole text on its longest line; the row narrows it to fit.
    QSize sizeHint() const override;

    static QColor foreground(AIChatDisplayMessage::Kind kind);
    // Transparent for the kinds without a background.
    static QColor background(AIChatDisplayMessage::Kind kind);

private:
    AIChatDisplayMessage::Kind m_kind;
    // Asked for at every width the row is measured at: the text is measured once.
    mutable std::optional<QSize> m_sizeHint;
};

class AIChatRow : public QWidget {
    Q_OBJECT

public:
    // The least room kept free beside a bubble.
    static constexpr int freeSide = 40;

    AIChatRow(const AIChatDisplayMessage& message, QWidget* parent = nullptr);

    const QUuid& messageID() const { return m_id; }
    AIChatBubble* bubble() const { return m_bubble; }

    // Where `bubble` goes in a row of `width`: as wide as its text, never so
    // wide that less than `freeSide` stays free, leaning by its kind. The
    // height does not depend on the kind.
    static QRect bubblePlace(const AIChatBubble& bubble, int width);
    // Takes the size a bubble of the same text measured at `width` was
    // given, so that the row need not measure its own.
    void takeMeasuredSize(int width, QSize bubbleSize);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect bubblePlace(int width) const;

    QUuid m_id;
    AIChatBubble* m_bubble;
    // The bubble's place at the width last measured.
    mutable int m_measuredWidth = -1;
    mutable QRect m_measuredPlace;
};
