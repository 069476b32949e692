#pragma once

// A property line in the inspector. From the left: whatever the caller puts
// first (a keyframe button, say), the property's name, its editor widget,
// then empty space. The name column is 84 px when there is room and shrinks
// to 44 px, eliding the name, before the editor is squeezed. Values are read
// and written by the editor widget; the line only arranges it.
// The name is drawn by a child named "inspectorRowTitle".

#include <QString>
#include <QWidget>

#include <optional>

class InspectorRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int titleMinimumWidth = 44;
    static constexpr int titleIdealWidth = 84;

    // Takes ownership of both widgets; without `leading` the name comes
    // first. Hovering the line shows `tip` in the status bar, or the name.
    InspectorRow(const QString& title, const std::optional<QString>& tip, QWidget* content, QWidget* leading = nullptr,
                 QWidget* parent = nullptr);
    InspectorRow(const QString& title, QWidget* content, QWidget* parent = nullptr)
        : InspectorRow(title, std::nullopt, content, nullptr, parent)
    {
    }

    QString title() const { return m_title; }
    QString statusTipText() const { return m_statusTip; }

private:
    QString m_title;
    QString m_statusTip;
    QWidget* m_leading = nullptr;
    QWidget* m_titleLabel = nullptr;
    QWidget* m_content = nullptr;
};
