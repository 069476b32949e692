#pragma once

// How one window's library column is shown: whether the column is there and
// which of its tabs is chosen. A part of the window's editor state, whose
// rules for fields and signals it keeps (EditorState.h).

#include "model/animation/EnumTraits.h"

#include <QKeySequence>
#include <QObject>
#include <QString>

class LibraryViewState : public QObject {
    Q_OBJECT

public:
    // The tabs of the library column, in the order of its tab bar.
    enum class LeftLibraryTab { media, project, browser, behaviors };

    // A library tab's label, the symbol of its icon and its hover text.
    static QString title(LeftLibraryTab tab);
    static QString systemImage(LeftLibraryTab tab);
    static QString help(LeftLibraryTab tab);
    // The keys of the window's new-composition command, which the library's
    // "+" names in its help.
    static QKeySequence newCompositionKeys()
    {
        return QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_N));
    }

    explicit LibraryViewState(QObject* parent = nullptr);

    // The whole library column, whichever tab it shows.
    bool isMediaBrowserVisible() const { return m_isMediaBrowserVisible; }
    void setMediaBrowserVisible(bool visible);
    LeftLibraryTab leftLibraryTab() const { return m_leftLibraryTab; }
    void setLeftLibraryTab(LeftLibraryTab tab);

Q_SIGNALS:
    void isMediaBrowserVisibleChanged();
    void leftLibraryTabChanged();

private:
    bool m_isMediaBrowserVisible = true;
    LeftLibraryTab m_leftLibraryTab = LeftLibraryTab::media;
};

template <>
struct EnumTraits<LibraryViewState::LeftLibraryTab> {
    static constexpr EnumCase<LibraryViewState::LeftLibraryTab> cases[] = {
        {LibraryViewState::LeftLibraryTab::media, "media", "Media"},
        {LibraryViewState::LeftLibraryTab::project, "project", "Project"},
        {LibraryViewState::LeftLibraryTab::browser, "browser", "Files"},
        {LibraryViewState::LeftLibraryTab::behaviors, "behaviors", "Behaviours"},
    };
};
