#pragma once

// A group of property lines under a clickable heading (arrow, optional
// icon, name) that folds the group away and back. A thin rule marks the end
// of the group in both states. Whether it is folded is not remembered once
// the widget goes away.
// The heading is named "inspectorSectionHeader", the group of lines "inspectorSectionContent".

#include <QString>
#include <QWidget>

#include <optional>

class QPropertyAnimation;
class QVBoxLayout;
class InspectorSectionHeader;

class InspectorSection : public QWidget {
    Q_OBJECT

public:
    // Length of the fold and unfold animation.
    static constexpr int toggleDurationMs = 120;

    InspectorSection(const QString& title, const std::optional<QString>& systemImage = std::nullopt,
                     bool initiallyExpanded = true, QWidget* parent = nullptr);
    ~InspectorSection() override;

    // Adds a line at the bottom of the group; the section takes ownership.
    void addRow(QWidget* row);

    QString title() const { return m_title; }
    const std::optional<QString>& systemImage() const { return m_systemImage; }
    // A new symbol for the heading (a section whose symbol follows its value).
    void setSystemImage(const std::optional<QString>& systemImage);
    bool isExpanded() const { return m_isExpanded; }
    // Folds or unfolds (what a click on the heading does).
    void toggle();

    // The hint the status bar shows for the heading, naming what a click does.
    QString headerStatusTip() const;

    // The width of the longest name of the section's property lines, as
    // the lines note it when first shown; the lines keep their name column
    // at least this wide while their controls can give up width.
    int titleColumnWidth() const { return m_titleColumn; }
    void noteRowTitleWidth(int width);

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
    int m_titleColumn = 0;
};
