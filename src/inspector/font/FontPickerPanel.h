#pragma once

// The content of the font picker's popup: search bar, family list and the
// style column of the selected family. Private to the picker.

#include "inspector/font/FontPickerButton.h"
#include "platform/font/FontLookup.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QStandardItemModel;
class QStringListModel;
class FontFamilyDelegate;

class FontPickerPanel : public QWidget {
    Q_OBJECT

public:
    FontPickerPanel(FontNameBinding fontName, std::function<void()> onWrite, QWidget* parent = nullptr);

    // The installed families without hidden ones ("." first), sorted without
    // regard to case; made once per process.
    static const QStringList& families();
    // The families whose name holds the search (trimmed of spaces and tabs).
    static QStringList filtered(const QString& search);

    const QString& selectedFamily() const { return m_selectedFamily; }
    QStringList filteredFamilies() const { return m_filtered; }
    const std::vector<FontLookup::Member>& members() const { return m_members; }
    // How many preview fonts the family list has made.
    int previewFontsMade() const;

    void setSearch(const QString& search);
    void clickFamily(const QString& family);
    void clickStyle(const QString& postScriptName);
    // Selects the bound font's family and centres its row.
    void selectInitialFamily();
    // The bound name changed: the highlights follow.
    void refresh();

private:
    void setSelectedFamily(const QString& family);
    void showMembers();

    FontNameBinding m_binding;
    std::function<void()> m_onWrite;
    QString m_selectedFamily;
    QStringList m_filtered;
    std::vector<FontLookup::Member> m_members;

    QLineEdit* m_search = nullptr;
    QLabel* m_count = nullptr;
    QListView* m_familyList = nullptr;
    QStringListModel* m_familyModel = nullptr;
    FontFamilyDelegate* m_familyDelegate = nullptr;
    QListView* m_styleList = nullptr;
    QStandardItemModel* m_styleModel = nullptr;
};
