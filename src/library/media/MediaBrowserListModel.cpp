/*
 * Holds the current rows and decides how a new set reaches the view. setEntries() compares the
 * sets and signals either a reset or a data change, while the view and its delegate read whole
 * rows through entry() instead of through roles.
 */
#include "library/media/MediaBrowserListModel.h"

int MediaBrowserListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant MediaBrowserListModel::data(const QModelIndex& index, int role) const
{
    const MediaBrowserEntry* row = entry(index);
    if (!row || role != Qt::DisplayRole)
        return {};
    return row->name();
}

const MediaBrowserEntry* MediaBrowserListModel::entry(const QModelIndex& index) const
{
    // An index from another model or past the end gives null, so callers can pass on the result of
    // a failed lookup unchecked.
    if (!index.isValid() || index.model() != this || index.row() < 0 || size_t(index.row()) >= m_entries.size())
        return nullptr;
    // Points into m_entries, so it holds only until the next setEntries().
    return &m_entries[size_t(index.row())];
}

QModelIndex MediaBrowserListModel::indexOf(const QUuid& id) const
{
    for (size_t row = 0; row < m_entries.size(); ++row) {
        if (m_entries[row].id() == id)
            return index(int(row));
    }
    return {};
}

void MediaBrowserListModel::setEntries(std::vector<MediaBrowserEntry> entries)
{
    // Indentation counts as part of a row's identity: an asset moved between a folder and the root
    // resets the list even if its position stays the same.
    const bool sameRows = entries.size() == m_entries.size()
                       && std::equal(entries.begin(), entries.end(), m_entries.begin(),
                                     [](const MediaBrowserEntry& a, const MediaBrowserEntry& b) {
                                         return a.kind == b.kind && a.id() == b.id() && a.isIndented == b.isIndented;
                                     });
    if (!sameRows) {
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
        return;
    }
    // Identical rows emit nothing, which spares the view a repaint.
    if (entries == m_entries)
        return;
    m_entries = std::move(entries);
    if (!m_entries.empty())
        Q_EMIT dataChanged(index(0), index(int(m_entries.size()) - 1));
}
