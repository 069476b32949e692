#pragma once

// The content of the welcome window: on the left the brand header, the two
// main actions (a new project of the chosen kind, opening a project), the
// recently opened projects and the maker's credit; on the right the
// new-project chooser. Every action goes to the welcome presenter; the view
// changes no document itself. A new view starts afresh: the General sizes,
// the layers kind and the recent list as it is now.
//
// Its controls are named "primaryButton", "openButton", "recentRow" (each
// recent project) and "recentsPlaceholder".

#include "model/project/EditingMode.h"

#include <QIcon>
#include <QStringList>
#include <QWidget>

class NewProjectChooser;
class QAbstractButton;
class QLabel;
class QPushButton;
class QVBoxLayout;
class WelcomePresenter;

class WelcomeView : public QWidget {
    Q_OBJECT

public:
    explicit WelcomeView(WelcomePresenter& presenter, QWidget* parent = nullptr);

    // Reads the recent projects from the presenter again (at most 12).
    void refreshRecents();
    const QStringList& recents() const { return m_recents; }

    // The folder of a recent project as the list shows it: every occurrence
    // of the home folder's path replaced by "~".
    static QString displayFolder(const QString& filePath, const QString& homePath);
    // The header's picture: the application's icon resource, else the
    // application's window icon, else an empty 128 × 128 picture.
    static QIcon appIcon();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeLeftColumn();
    QWidget* makeBrandHeader(QWidget* parent);
    void updatePrimaryButton(EditingMode mode);

    WelcomePresenter& m_presenter;
    NewProjectChooser* m_chooser = nullptr;
    QWidget* m_leftColumn = nullptr;
    QPushButton* m_primary = nullptr;
    QPushButton* m_open = nullptr;
    QVBoxLayout* m_recentsList = nullptr;
    QLabel* m_placeholder = nullptr;
    QStringList m_recents;
    QList<QAbstractButton*> m_recentRows;
};
