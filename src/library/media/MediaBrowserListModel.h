#pragma once

// The rows of the media browser's list as an item model, for a list view
// that makes rows only as they come into view. A new set of rows with the
// same folders and assets in the same order only refreshes what the rows
// show; any other replaces the rows.

#include "library/media/MediaBrowserContents.h"

#include <QAbstractListModel>

#include <vector>

class MediaBrowserListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Qt::DisplayRole gives the folder's or the asset's name.
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setEntries(std::vector<MediaBrowserEntry> entries);
    const std::vector<MediaBrowserEntry>& entries() const { return m_entries; }
    // The row at `index`; none for an invalid one.
    const MediaBrowserEntry* entry(const QModelIndex& index) const;
    // The row of the folder or asset; an invalid index when it has none.
    QModelIndex indexOf(const QUuid& id) const;

private:
    std::vector<MediaBrowserEntry> m_entries;
};
