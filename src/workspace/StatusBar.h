#pragma once

// The one-line bar at the bottom of a document window: the hover tip while
// the pointer is over a control that has one, else the window's status
// message, else a fixed idle text. Error messages never appear here.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class EditorState;
class StatusTipController;

class StatusBar : public QWidget {
    Q_OBJECT
    // The text on show, for those who read the bar without seeing it.
    Q_PROPERTY(QString text READ text)

public:
    StatusBar(EditorState* editor, StatusTipController* tips, QWidget* parent = nullptr);

    static QString idleText();

    // What the bar shows for a tip and a status message: a tip that is there
    // wins even when empty for the icon and the colour, but an empty text
    // never stands in the bar.
    struct Content {
        QString iconName;
        QString text;
        QColor textColor;
    };
    static Content content(const std::optional<QString>& tip, const std::optional<QString>& statusMessage);
    // What the bar shows now.
    Content currentContent() const;
    QString text() const { return currentContent().text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<EditorState> m_editor;
    QPointer<StatusTipController> m_tips;
};
