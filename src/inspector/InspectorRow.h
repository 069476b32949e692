#pragma once

// A property line in the inspector. From the left: whatever the caller puts
// first (a keyframe button, say), the property's name, its editor widget,
// then empty space. The name column is 84 px when there is room. With less
// room it keeps the width of the longest name of its section (of its own
// name outside any section; at most 84 px) while the editor gives up width
// down to its minimum, and only then shrinks, down to 44 px. A name wider
// than its column wraps onto a second line (the line grows to hold it),
// and only what does not fit on two lines is cut with "…". Values are
// read and written by the editor widget; the line only arranges it.
// The name is drawn by a child named "inspectorRowTitle".

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class InspectorSection;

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
    // The name as drawn, line by line.
    QStringList shownTitle() const;
    // The width the name needs to be shown whole on one line.
    int titleTextWidth() const;
    // The width the name column keeps while the editor can give up width.
    int titleColumnWidth() const;
    // The section's column changed: the line is laid out again.
    void titleColumnChanged();
    // How many times the name was broken into lines; for the tests of what a
    // refresh costs.
    int titleMeasures() const;

protected:
    bool event(QEvent* event) override;

private:
    QString m_title;
    QString m_statusTip;
    QWidget* m_leading = nullptr;
    QWidget* m_titleLabel = nullptr;
    QWidget* m_content = nullptr;
    QPointer<InspectorSection> m_section;
};
