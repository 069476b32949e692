#pragma once

// What a window shows while its project holds no composition: a centred
// invitation to create the first one.

#include <QWidget>

class QPushButton;

class EmptyProjectState : public QWidget {
    Q_OBJECT

public:
    explicit EmptyProjectState(QWidget* parent = nullptr);

    QPushButton* newCompositionButton() const { return m_button; }

Q_SIGNALS:
    // "New Composition" was pressed: the window presents its sheet.
    void newCompositionRequested();

private:
    QPushButton* m_button;
};
