#pragma once

// The tab strip at the top of the library column: one button per library
// tab (media, project, files, behaviours), the chosen one on an accent
// background. It reads and writes the editor state's library tab, so the
// window commands that open a given tab and the strip share one choice.

#include "ui/controls/SharedControls.h"
#include "ui/state/EditorState.h"

#include <QPointer>
#include <QWidget>

#include <vector>

// One tab of the strip: symbol over title, white on the accent when chosen.
class LibraryTabButton : public QMPlainButton {
    Q_OBJECT

public:
    LibraryTabButton(EditorState::LeftLibraryTab tab, QWidget* parent = nullptr);

    static constexpr int tabHeight = 40;

    EditorState::LeftLibraryTab tab() const { return m_tab; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The title's font size after shrinking to fit (9, down to 0.75 of it).
    double titleFontSize() const;

protected:
    void paintLabel(QPainter& painter) override;

private:
    EditorState::LeftLibraryTab m_tab;
    bool m_selected = false;
};

class LibraryTabBar : public QWidget {
    Q_OBJECT

public:
    explicit LibraryTabBar(EditorState* editor, QWidget* parent = nullptr);

    // 40-pixel tabs inset by 4 in the strip, the strip by 6 above and below.
    static constexpr int barHeight = 60;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF stripRect() const;
    void layoutButtons();
    void showSelection();

    QPointer<EditorState> m_editor;
    std::vector<LibraryTabButton*> m_buttons;
};
