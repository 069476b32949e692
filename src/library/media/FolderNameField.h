#pragma once

// The field in which a media folder's name is edited in place: Return hands
// on the text exactly as typed, Escape gives up. Both keys stay with the
// field while it has the focus, whatever the window binds them to.

#include <QLineEdit>

class FolderNameField : public QLineEdit {
    Q_OBJECT

public:
    explicit FolderNameField(QWidget* parent = nullptr);

Q_SIGNALS:
    void submitted(const QString& text);
    void cancelled();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
