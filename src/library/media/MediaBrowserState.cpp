/*
 * Changes the panel's view state on one pattern: compare with the value held, return if nothing
 * changes, otherwise store it and then send that field's signal. Listeners therefore read the new
 * value from inside the signal, and setting the same value twice brings on no second rebuild.
 */
#include "library/media/MediaBrowserState.h"

void MediaBrowserState::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
}

void MediaBrowserState::expand(const QUuid& folderID)
{
    if (m_expandedFolderIDs.contains(folderID))
        return;
    m_expandedFolderIDs.insert(folderID);
    Q_EMIT expandedFolderIDsChanged();
}

void MediaBrowserState::collapse(const QUuid& folderID)
{
    // remove() tells whether the id was there, so closing a folder that is not open sends nothing.
    if (m_expandedFolderIDs.remove(folderID))
        Q_EMIT expandedFolderIDsChanged();
}

void MediaBrowserState::toggleExpanded(const QUuid& folderID)
{
    if (isExpanded(folderID))
        collapse(folderID);
    else
        expand(folderID);
}

void MediaBrowserState::setSelectedFolderID(const std::optional<QUuid>& folderID)
{
    if (folderID == m_selectedFolderID)
        return;
    m_selectedFolderID = folderID;
    Q_EMIT selectedFolderIDChanged();
}

void MediaBrowserState::setTargetedForDrop(bool targeted)
{
    if (targeted == m_isTargetedForDrop)
        return;
    m_isTargetedForDrop = targeted;
    Q_EMIT isTargetedForDropChanged();
}

void MediaBrowserState::setTargetedFolderID(const std::optional<QUuid>& folderID)
{
    if (folderID == m_targetedFolderID)
        return;
    m_targetedFolderID = folderID;
    Q_EMIT targetedFolderIDChanged();
}

void MediaBrowserState::startRenaming(const QUuid& folderID, const QString& currentName)
{
    // The draft is set before the folder, so a listener to renamingFolderIDChanged() already finds
    // the right text. Calling this again for the same folder resets the draft but sends no second
    // renaming signal.
    setDraftName(currentName);
    if (m_renamingFolderID == folderID)
        return;
    m_renamingFolderID = folderID;
    Q_EMIT renamingFolderIDChanged();
}

void MediaBrowserState::setDraftName(const QString& text)
{
    if (text == m_draftName)
        return;
    m_draftName = text;
    Q_EMIT draftNameChanged();
}

void MediaBrowserState::endRenaming()
{
    if (!m_renamingFolderID)
        return;
    m_renamingFolderID.reset();
    Q_EMIT renamingFolderIDChanged();
}
