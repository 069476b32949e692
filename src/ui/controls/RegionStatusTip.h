#pragma once

// The status tip of a painted widget whose parts each have their own: the
// widget says which text applies as the pointer moves over it, and the text
// is shown in the window's status bar and as the widget's tooltip while it
// applies. Changing the text ends the previous part's tip; an empty text
// shows none. The widget clears it when the pointer leaves or it is hidden,
// and the tip ends with the helper.

#include <QPointer>
#include <QString>

#include <cstdint>

class QWidget;
class StatusTipController;

class RegionStatusTip {
public:
    explicit RegionStatusTip(QWidget* widget);
    ~RegionStatusTip();
    RegionStatusTip(const RegionStatusTip&) = delete;
    RegionStatusTip& operator=(const RegionStatusTip&) = delete;

    const QString& text() const { return m_text; }
    void setText(const QString& text);

private:
    QPointer<QWidget> m_widget;
    QPointer<StatusTipController> m_tips;
    std::uint64_t m_token = 0;
    QString m_text;
};
