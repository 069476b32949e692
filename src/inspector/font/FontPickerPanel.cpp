/*
 * Builds the popup content in which a font is searched for and picked, and writes each pick
 * through the name binding. A search narrows the family model; a click on a family loads its faces
 * into the style model and writes one of them, and a click on a face writes that face. The lists
 * keep no view selection: the delegates decide at paint time which row is lit, the family one from
 * the panel's selected family and the face one from the bound name. The style column stays empty
 * until a family is clicked or selectInitialFamily runs.
 */
#include "inspector/font/FontPickerPanel.h"

#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int familyRowHeight = 28;
constexpr int styleRowHeight = 26;
constexpr int familyListWidth = 300;
// Carries a face's PostScript name beside the style name on display. showMembers stores it; the
// face delegate and the click handler read it back.
constexpr int postScriptRole = Qt::UserRole + 1;

// Narrows a half-open range from both ends; other whitespace stays. For "  Ab " start goes from 0
// to 2 and end from 5 to 4, so mid(2, 2) gives "Ab". On an all-blank text start reaches end and
// the result is empty.
QString trimmedOfBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

void paintRowBackground(QPainter& painter, const QRect& rect, bool selected)
{
    if (selected)
        painter.fillRect(rect, QMTheme::Palette::accentMuted());
}

} // namespace

// Draws a family row in the family's own typeface. The preview font is made
// the first time the row is painted, so an opening loads only the typefaces
// of the rows in view.
class FontFamilyDelegate : public QStyledItemDelegate {
public:
    FontFamilyDelegate(const FontPickerPanel& panel, QObject* parent) : QStyledItemDelegate(parent), m_panel(panel) {}

    int made() const { return int(m_fonts.size()); }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(familyListWidth, familyRowHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString family = index.data().toString();
        const bool selected = family == m_panel.selectedFamily();
        painter->save();
        paintRowBackground(*painter, option.rect, selected);
        // The reference points into the cache and holds until the next insertion; nothing below
        // asks for another font while it is in use.
        const QFont& font = previewFont(family);
        const QRect content = option.rect.adjusted(QMTheme::PixelSpacing::small, 0, -QMTheme::PixelSpacing::small, 0);
        const QString sample = QStringLiteral("Aa Bb 123");
        const QFontMetrics metrics(font);
        const int sampleWidth = metrics.horizontalAdvance(sample);
        painter->setFont(font);
        painter->setPen(QMTheme::Palette::textTertiary());
        painter->drawText(content, Qt::AlignRight | Qt::AlignVCenter, sample);
        painter->setPen(selected ? QMTheme::Palette::accent() : QMTheme::Palette::textPrimary());
        // The name gets what the sample leaves, minus a 6 px gap: a sample 70 px wide moves the
        // name's right edge in by 76 px. A longer name is cut with an ellipsis.
        const QRect nameRect = content.adjusted(0, 0, -(sampleWidth + 6), 0);
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(family, Qt::ElideRight, nameRect.width()));
        painter->restore();
    }

private:
    // Makes the font on a cache miss. When resolve finds nothing, Qt's own matching by family name
    // decides, so a row still has a font to draw with. Both branches end at 15 px.
    const QFont& previewFont(const QString& family) const
    {
        auto found = m_fonts.find(family);
        if (found == m_fonts.end()) {
            QFont font;
            if (const auto resolved = FontPickerButton::resolve(family)) {
                font = resolved->font;
            } else {
                font = QFont(family);
            }
            font.setPixelSize(15);
            found = m_fonts.insert(family, font);
        }
        return *found;
    }

    const FontPickerPanel& m_panel;
    // Mutable because paint is const yet fills it. Entries stay while the delegate lives, so
    // filtering or scrolling back to a row finds its font ready.
    mutable QHash<QString, QFont> m_fonts;
};

namespace {

// A face row, in the face's own font, with a checkmark on the bound one.
class FontStyleDelegate : public QStyledItemDelegate {
public:
    // The function is called for each row painted, so a repaint is enough to move the checkmark.
    // It is called unchecked and must hold a target.
    FontStyleDelegate(std::function<QString()> boundName, QObject* parent)
        : QStyledItemDelegate(parent), m_boundName(std::move(boundName))
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), styleRowHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString postScript = index.data(postScriptRole).toString();
        const bool selected = postScript == m_boundName();
        painter->save();
        paintRowBackground(*painter, option.rect, selected);
        QFont font;
        if (const auto resolved = FontPickerButton::resolve(postScript))
            font = resolved->font;
        font.setPixelSize(14);
        const QRect content = option.rect.adjusted(QMTheme::PixelSpacing::small, 0, -QMTheme::PixelSpacing::small, 0);
        painter->setFont(font);
        painter->setPen(selected ? QMTheme::Palette::accent() : QMTheme::Palette::textPrimary());
        painter->drawText(content, Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        if (selected) {
            // A 12 px square ending at the content's right edge. For a row 26 px high starting at
            // y 0, center().y() is 12 and the mark runs from 6 to 18.
            const QRectF mark(content.right() - 12, content.center().y() - 6, 12, 12);
            SymbolIcon::paint(*painter, QStringLiteral("checkmark"), mark, 10, QMTheme::Palette::accent());
        }
        painter->restore();
    }

private:
    std::function<QString()> m_boundName;
};

// Selection is switched off since the delegates light the rows themselves; clicks still arrive
// through the clicked signal. Uniform sizes require each delegate to return one height for all its
// rows.
QListView* makeList(const char* objectName, QWidget* parent)
{
    auto* list = new QListView(parent);
    list->setObjectName(QLatin1String(objectName));
    list->setFrameShape(QFrame::NoFrame);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setUniformItemSizes(true);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setMouseTracking(false);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, QMTheme::Palette::panelBackground());
    list->setPalette(palette);
    return list;
}

} // namespace

const QStringList& FontPickerPanel::families()
{
    static const QStringList sorted = [] {
        QStringList names;
        for (const QString& family : FontLookup::installedFamilies()) {
            if (!family.startsWith(QLatin1Char('.')))
                names.append(family);
        }
        // QCollator orders names by the locale's rules rather than by character code; the stable
        // sort leaves names that compare equal in the order installedFamilies gave them.
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(names.begin(), names.end(),
                         [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        return names;
    }();
    return sorted;
}

// Matches anywhere in the name, ignoring case, and keeps the order of families(): " mono" is
// trimmed to "mono" and finds "Some Mono". A search of blanks alone returns the full list.
QStringList FontPickerPanel::filtered(const QString& search)
{
    const QString wanted = trimmedOfBlanks(search);
    if (wanted.isEmpty())
        return families();
    QStringList result;
    for (const QString& family : families()) {
        if (family.contains(wanted, Qt::CaseInsensitive))
            result.append(family);
    }
    return result;
}

FontPickerPanel::FontPickerPanel(FontNameBinding fontName, std::function<void()> onWrite, QWidget* parent)
    : QWidget(parent), m_binding(std::move(fontName)), m_onWrite(std::move(onWrite))
{
    setObjectName(QStringLiteral("fontPickerPanel"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QMTheme::Palette::panelBackground());
    setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* searchBar = new QWidget(this);
    searchBar->setAutoFillBackground(true);
    QPalette barPalette = searchBar->palette();
    barPalette.setColor(QPalette::Window, QMTheme::Palette::panelElevated());
    searchBar->setPalette(barPalette);
    auto* searchRow = new QHBoxLayout(searchBar);
    const int inset = QMTheme::PixelSpacing::small;
    searchRow->setContentsMargins(inset, inset, inset, inset);
    searchRow->setSpacing(QMTheme::PixelSpacing::small);
    auto* glass = new SymbolLabel(QStringLiteral("magnifyingglass"), QMTheme::Metrics::Symbol::large, searchBar);
    glass->setColor(QMTheme::Palette::textTertiary());
    searchRow->addWidget(glass);
    m_search = new QLineEdit(searchBar);
    m_search->setObjectName(QStringLiteral("fontSearch"));
    m_search->setFrame(false);
    m_search->setPlaceholderText(tr("Search fonts"));
    applyStatusTip(m_search, tr("Search installed font families"));
    connect(m_search, &QLineEdit::textChanged, this, &FontPickerPanel::setSearch);
    searchRow->addWidget(m_search, 1);
    m_count = new QLabel(searchBar);
    m_count->setObjectName(QStringLiteral("fontCount"));
    m_count->setFont(QMTheme::Typography::value());
    QPalette countPalette = m_count->palette();
    countPalette.setColor(QPalette::WindowText, QMTheme::Palette::textTertiary());
    m_count->setPalette(countPalette);
    searchRow->addWidget(m_count);
    layout->addWidget(searchBar);
    layout->addWidget(new DividerLine(Qt::Horizontal, this));

    auto* lists = new QHBoxLayout;
    lists->setContentsMargins(0, 0, 0, 0);
    lists->setSpacing(0);
    m_familyList = makeList("fontFamilies", this);
    m_familyList->setFixedWidth(familyListWidth);
    m_familyModel = new QStringListModel(this);
    // The view does not take ownership of a delegate, hence the panel as parent. It is also the
    // object the delegate refers to.
    m_familyDelegate = new FontFamilyDelegate(*this, this);
    m_familyList->setItemDelegate(m_familyDelegate);
    m_familyList->setModel(m_familyModel);
    connect(m_familyList, &QListView::clicked, this,
            [this](const QModelIndex& index) { clickFamily(index.data().toString()); });
    lists->addWidget(m_familyList);
    lists->addWidget(new DividerLine(Qt::Vertical, this));

    auto* styleColumn = new QWidget(this);
    auto* styleLayout = new QVBoxLayout(styleColumn);
    styleLayout->setContentsMargins(0, 0, 0, 0);
    styleLayout->setSpacing(0);
    auto* heading = new QLabel(tr("STYLE"), styleColumn);
    heading->setObjectName(QStringLiteral("fontStyleHeading"));
    heading->setFont(QMTheme::Typography::panelTitle());
    QPalette headingPalette = heading->palette();
    headingPalette.setColor(QPalette::WindowText, QMTheme::Palette::textTertiary());
    heading->setPalette(headingPalette);
    heading->setContentsMargins(QMTheme::PixelSpacing::small, QMTheme::PixelSpacing::snug,
                                QMTheme::PixelSpacing::small, QMTheme::PixelSpacing::snug);
    styleLayout->addWidget(heading);
    m_styleList = makeList("fontStyles", styleColumn);
    m_styleModel = new QStandardItemModel(this);
    m_styleList->setItemDelegate(new FontStyleDelegate(m_binding.get, this));
    m_styleList->setModel(m_styleModel);
    connect(m_styleList, &QListView::clicked, this,
            [this](const QModelIndex& index) { clickStyle(index.data(postScriptRole).toString()); });
    styleLayout->addWidget(m_styleList, 1);
    lists->addWidget(styleColumn, 1);
    layout->addLayout(lists, 1);

    setSearch(QString());
}

int FontPickerPanel::previewFontsMade() const
{
    return m_familyDelegate->made();
}

// Changes only the family list and its count; the selected family and its faces stay, even when
// the filter hides that family's row.
void FontPickerPanel::setSearch(const QString& search)
{
    // After typing, the field already holds the text and is left alone. A call from code sets it
    // with signals blocked, or textChanged would come back here and filter a second time.
    if (m_search->text() != search) {
        const QSignalBlocker quiet(m_search);
        m_search->setText(search);
    }
    m_filtered = filtered(search);
    m_familyModel->setStringList(m_filtered);
    m_count->setText(QString::number(m_filtered.size()));
}

void FontPickerPanel::setSelectedFamily(const QString& family)
{
    m_selectedFamily = family;
    showMembers();
    m_familyList->viewport()->update();
}

void FontPickerPanel::showMembers()
{
    m_members = FontLookup::membersOfFamily(m_selectedFamily);
    m_styleModel->clear();
    for (const FontLookup::Member& member : m_members) {
        auto* item = new QStandardItem(member.style);
        item->setData(member.postScriptName, postScriptRole);
        m_styleModel->appendRow(item);
    }
}

void FontPickerPanel::clickFamily(const QString& family)
{
    setSelectedFamily(family);
    const std::optional<FontPickerButton::Resolved> current = FontPickerButton::resolve(m_binding.get());
    if (m_members.empty())
        return;
    // The bound style name is kept across families where possible. With a Bold face bound, a
    // family of Regular and Bold yields Bold; one of Light and Regular has no match and yields
    // Light, its first. The comparison is exact, case included.
    const FontLookup::Member* chosen = &m_members.front();
    if (current) {
        const auto same = std::find_if(m_members.begin(), m_members.end(),
                                       [&](const FontLookup::Member& m) { return m.style == current->style; });
        if (same != m_members.end())
            chosen = &*same;
    }
    m_binding.set(chosen->postScriptName);
    // Runs after the write has been made. This callback may be empty, unlike the binding's two
    // functions, which are called unchecked.
    if (m_onWrite)
        m_onWrite();
}

void FontPickerPanel::clickStyle(const QString& postScriptName)
{
    m_binding.set(postScriptName);
    if (m_onWrite)
        m_onWrite();
}

// Falls back to the first family of the current filter when the bound name resolves to nothing or
// to an empty family; if the filter is empty too, so is the selection. The binding is only read,
// so this is not an edit.
void FontPickerPanel::selectInitialFamily()
{
    QString family;
    if (const auto current = FontPickerButton::resolve(m_binding.get()); current && !current->family.isEmpty())
        family = current->family;
    else if (!m_filtered.isEmpty())
        family = m_filtered.front();
    setSelectedFamily(family);
    const qsizetype row = m_filtered.indexOf(family);
    // The rows are laid out now, as scrollTo needs their positions to centre one. An index of -1
    // means the family is not in the filtered list, and the list then stays where it is.
    m_familyList->doItemsLayout();
    if (row >= 0)
        m_familyList->scrollTo(m_familyModel->index(int(row)), QAbstractItemView::PositionAtCenter);
}

// Only repaints: the face rows read the bound name as they paint, while the selected family and
// its members are left unchanged.
void FontPickerPanel::refresh()
{
    m_familyList->viewport()->update();
    m_styleList->viewport()->update();
}
