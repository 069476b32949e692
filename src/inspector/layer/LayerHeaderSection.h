#pragma once

// The first section of the Layer tab: the layer's kind symbol in its label
// colour and its name, its kind with its start and end as timecodes at the
// composition's rate, and, when the composition holds it, the layer it is
// parented to. Read-only; the panel hands it the current layer and
// composition after every change.
//
// Children by object name: "layerHeaderSymbol", "layerHeaderName",
// "layerHeaderSummary", "layerHeaderParent".

#include <QWidget>

struct Composition;
struct Layer;
class ElidedLabel;
class QLabel;
class SymbolLabel;

class LayerHeaderSection : public QWidget {
    Q_OBJECT

public:
    LayerHeaderSection(const Layer& layer, const Composition& composition, QWidget* parent = nullptr);

    void setLayer(const Layer& layer, const Composition& composition);

    // The summary line, e.g. "Video - 00:00:02:00 to 00:00:05:00".
    static QString summary(const Layer& layer, const Composition& composition);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class SummaryLabel;

    SymbolLabel* m_symbol = nullptr;
    ElidedLabel* m_name = nullptr;
    SummaryLabel* m_summary = nullptr;
    QWidget* m_parentRow = nullptr;
    QLabel* m_parentName = nullptr;
};
