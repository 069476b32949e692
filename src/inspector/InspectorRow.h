#pragma once

// One labelled line of the inspector: an optional leading widget (keyframe
// controls of an animatable property), a title column between 44 and 84
// pixels wide that gives up width before the control does, the row's control,
// and free space after it. The row holds no model data; its control edits.

#include <QString>
#include <QWidget>

#include <optional>

class InspectorRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int titleMinimumWidth = 44;
    static constexpr int titleIdealWidth = 84;

    // The row takes ownership of `content` and of `leading` (none leaves the
    // title first). The status tip is `tip`, else the title.
    InspectorRow(const QString& title, const std::optional<QString>& tip, QWidget* content, QWidget* leading = nullptr,
                 QWidget* parent = nullptr);
    InspectorRow(const QString& title, QWidget* content, QWidget* parent = nullptr)
        : InspectorRow(title, std::nullopt, content, nullptr, parent)
    {
    }

    QString title() const { return m_title; }
    QString statusTipText() const { return m_statusTip; }
    QWidget* leading() const { return m_leading; }
    QWidget* content() const { return m_content; }
    QWidget* titleLabel() const { return m_titleLabel; }

private:
    QString m_title;
    QString m_statusTip;
    QWidget* m_leading = nullptr;
    QWidget* m_titleLabel = nullptr;
    QWidget* m_content = nullptr;
};
