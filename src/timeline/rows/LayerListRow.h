#pragma once

// One layer's row in the layer list: the chevron of its property rows (an
// empty box of the same size when it has none), its number, its four
// switches, its label colour, its kind's symbol and its name, elided in the
// middle. A click selects (Shift for a run, Ctrl to toggle, the keys read
// when the click is handled) and opens the property rows; a double click on
// the name renames in place, committed by Return and dropped by Escape only;
// the context menu holds the layer commands.
//
// Rename and hover state belong to the layer, not to the widget: they live
// in the list's `LayerRowTransient` of the layer, so they survive the row's
// widget being made anew as the list scrolls.

#include <QLineEdit>
#include <QUuid>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

struct Composition;
struct Layer;
class IconToggleButton;
class QLabel;
class QMenu;
class QMPlainButton;
class SymbolLabel;
class WorkspaceContext;

struct LayerRowTransient {
    bool isRenaming = false;
    QString draftName;
    bool isHovering = false;
};

// The rename field: Escape says so instead of being left to the window.
class LayerRenameField : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

Q_SIGNALS:
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class LayerListRow : public QWidget {
    Q_OBJECT

public:
    static constexpr double chevronWidth = 12;
    static constexpr double chevronHeight = 16;
    static constexpr double numberWidth = 18;

    LayerListRow(WorkspaceContext& context, const QUuid& layerID, LayerRowTransient& transient,
                 QWidget* parent = nullptr);

    const QUuid& layerID() const { return m_layerID; }
    // Makes the row another layer's, with that layer's rename and hover
    // state; setRow then shows it.
    void retarget(const QUuid& layerID, LayerRowTransient& transient);
    const LayerRowTransient& transient() const { return *m_transient; }
    // Shows the layer as it now stands.
    void setRow(const Layer& layer, int displayIndex, bool hasPropertyTracks, bool propertyTracksExpanded,
                std::function<void()> onTogglePropertyTracks);

    bool isSelected() const;
    // The selection click, as the list reports it (a press and release that
    // did not become a restack drag).
    void click();
    // Enters renaming from the layer's displayed name.
    void beginRenaming();
    void commitRename();
    void cancelRename();
    // The context menu of the row, made now.
    QMenu* makeContextMenu(QWidget* parent = nullptr);

    // The pieces, for tests.
    QLabel* numberLabel() const { return m_number; }
    QLabel* nameLabel() const { return m_name; }
    LayerRenameField* renameField() const { return m_field; }
    QMPlainButton* chevron() const { return m_chevron; }
    QWidget* chevronBox() const { return m_chevronBox; }
    IconToggleButton* switchButton(int index) const { return m_switches[size_t(index)]; }
    // The opacity of a switch the layer's kind has no use for.
    static constexpr double dimmedSwitchOpacity = 0.25;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showName();
    void showHover();
    void showRenaming();

    WorkspaceContext& m_context;
    QUuid m_layerID;
    LayerRowTransient* m_transient;
    bool m_hasPropertyTracks = false;
    std::function<void()> m_onToggle;
    QString m_displayName;

    QWidget* m_chevronBox;
    QMPlainButton* m_chevron;
    SymbolLabel* m_chevronSymbol;
    QLabel* m_number;
    std::array<IconToggleButton*, 4> m_switches{};
    QWidget* m_labelBar;
    SymbolLabel* m_kind;
    QLabel* m_name;
    LayerRenameField* m_field;
};
