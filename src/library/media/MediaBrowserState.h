#pragma once

// The view state of one media browser panel: the search text, which folders
// are open, the selected folder (where imports and dropped files land; none
// is the library root), whether files are being dragged over the panel, and
// what its rows show of themselves (the folder under an asset drag, the
// folder being renamed). It lives and dies with the panel: a new panel starts
// with nothing searched, open, selected or renamed.
//
// Every field has its own change signal, sent when its value changes.

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class MediaBrowserState : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    // Any search text counts, blanks alone included.
    bool isSearching() const { return !m_searchText.isEmpty(); }

    const QSet<QUuid>& expandedFolderIDs() const { return m_expandedFolderIDs; }
    bool isExpanded(const QUuid& folderID) const { return m_expandedFolderIDs.contains(folderID); }
    void expand(const QUuid& folderID);
    void collapse(const QUuid& folderID);
    void toggleExpanded(const QUuid& folderID);

    const std::optional<QUuid>& selectedFolderID() const { return m_selectedFolderID; }
    void setSelectedFolderID(const std::optional<QUuid>& folderID);

    // Files are dragged over the panel.
    bool isTargetedForDrop() const { return m_isTargetedForDrop; }
    void setTargetedForDrop(bool targeted);
    // The folder row under a drag of assets.
    const std::optional<QUuid>& targetedFolderID() const { return m_targetedFolderID; }
    void setTargetedFolderID(const std::optional<QUuid>& folderID);

    // The folder whose name is being edited in place, and the text typed so
    // far (kept when renaming is abandoned, until the next rename starts).
    const std::optional<QUuid>& renamingFolderID() const { return m_renamingFolderID; }
    const QString& draftName() const { return m_draftName; }
    void startRenaming(const QUuid& folderID, const QString& currentName);
    void setDraftName(const QString& text);
    void endRenaming();

Q_SIGNALS:
    void searchTextChanged();
    void expandedFolderIDsChanged();
    void selectedFolderIDChanged();
    void isTargetedForDropChanged();
    void targetedFolderIDChanged();
    void renamingFolderIDChanged();
    void draftNameChanged();

private:
    QString m_searchText;
    QSet<QUuid> m_expandedFolderIDs;
    std::optional<QUuid> m_selectedFolderID;
    bool m_isTargetedForDrop = false;
    std::optional<QUuid> m_targetedFolderID;
    std::optional<QUuid> m_renamingFolderID;
    QString m_draftName;
};
