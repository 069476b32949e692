#pragma once

// The rows of a library list, one entry each, for a LibraryListView. The
// list's owner hands over all the entries at once: when they are the same
// rows as before, perhaps with new looks, they change in place, so that a
// click that changes a row's look keeps the press a double click completes;
// otherwise the rows are replaced. A row whose entry allows it drags, as a
// copy, what its list makes for it.

#include <QAbstractListModel>
#include <QString>

#include <algorithm>
#include <vector>

class QMimeData;

template <class Entry>
class LibraryListModel : public QAbstractListModel {
public:
    void setEntries(std::vector<Entry> entries)
    {
        const bool sameRows = entries.size() == m_entries.size()
                           && std::equal(entries.begin(), entries.end(), m_entries.begin(),
                                         [this](const Entry& a, const Entry& b) { return isSameRow(a, b); });
        if (sameRows && !entries.empty()) {
            m_entries = std::move(entries);
            Q_EMIT this->dataChanged(this->index(0), this->index(int(m_entries.size()) - 1));
            return;
        }
        this->beginResetModel();
        m_entries = std::move(entries);
        this->endResetModel();
    }
    const std::vector<Entry>& entries() const { return m_entries; }
    // The entry of the row at `index`; none for an index of another model
    // or out of range.
    const Entry* entry(const QModelIndex& index) const
    {
        if (!index.isValid() || index.model() != this || index.row() < 0 || index.row() >= int(m_entries.size()))
            return nullptr;
        return &m_entries[size_t(index.row())];
    }
    // The row of the entry `id`; -1 when it is not shown.
    int rowOf(const QString& id) const
    {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (const QString* own = rowID(m_entries[i]); own && *own == id)
                return int(i);
        }
        return -1;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_entries.size());
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        const Entry* e = entry(index);
        if (!e)
            return Qt::NoItemFlags;
        return isDraggable(*e) ? Qt::ItemIsEnabled | Qt::ItemIsDragEnabled : Qt::ItemIsEnabled;
    }
    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        const Entry* e = indexes.isEmpty() ? nullptr : entry(indexes.front());
        return e && isDraggable(*e) ? dragData(*e) : nullptr;
    }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

protected:
    using QAbstractListModel::QAbstractListModel;

    // Whether `a` and `b` are one row, perhaps with different looks.
    virtual bool isSameRow(const Entry& a, const Entry& b) const = 0;
    // The id the row is found by; none for a row that has none.
    virtual const QString* rowID(const Entry& entry) const = 0;
    virtual bool isDraggable(const Entry& entry) const = 0;
    // What a drag of a draggable row carries; none when there is nothing.
    virtual QMimeData* dragData(const Entry& entry) const = 0;

private:
    std::vector<Entry> m_entries;
};
