#pragma once

// A collapsible block of the inspector: a header button with a disclosure
// chevron, an optional symbol and the title; below it, while expanded, the
// section's rows; and a divider line that closes the block whether expanded
// or not. The expanded state lives only as long as the section on screen.

#include <QString>
#include <QWidget>

#include <optional>

class QPropertyAnimation;
class QVBoxLayout;
class InspectorSectionHeader;

class InspectorSection : public QWidget {
    Q_OBJECT

public:
    // Expanding and collapsing are animated over this time.
    static constexpr int toggleDurationMs = 120;

    InspectorSection(const QString& title, const std::optional<QString>& systemImage = std::nullopt,
                     bool initiallyExpanded = true, QWidget* parent = nullptr);
    ~InspectorSection() override;

    // Appends a row (any widget) to the content; the section owns it.
    void addRow(QWidget* row);

    QString title() const { return m_title; }
    const std::optional<QString>& systemImage() const { return m_systemImage; }
    bool isExpanded() const { return m_isExpanded; }
    // What pressing the header does: flips the expanded state.
    void toggle();

    QWidget* header() const;
    QWidget* content() const { return m_content; }
    // "Collapse <title>" while expanded, "Expand <title>" while collapsed.
    QString headerStatusTip() const;

Q_SIGNALS:
    void expandedChanged(bool expanded);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showContentState(bool animated);

    QString m_title;
    std::optional<QString> m_systemImage;
    bool m_isExpanded;
    InspectorSectionHeader* m_header = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QPropertyAnimation* m_animation = nullptr;
};
