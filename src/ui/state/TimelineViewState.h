#pragma once

// How one window's timeline and graph editor are shown: the horizontal zoom,
// snapping, the height of the layer rows, which layers have their property
// rows unfolded, whether the graph editor is shown and which of its curves
// are hidden. A part of the window's editor state, whose rules for fields and
// signals it keeps (EditorState.h).

#include <QKeySequence>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

class TimelineViewState : public QObject {
    Q_OBJECT

public:
    explicit TimelineViewState(QObject* parent = nullptr);

    // Points per second, always within the timeline's zoom limits.
    double pixelsPerSecond() const { return m_pixelsPerSecond; }
    void setPixelsPerSecond(double pointsPerSecond);
    bool isSnappingEnabled() const { return m_isSnappingEnabled; }
    void setSnappingEnabled(bool enabled);
    double timelineRowHeight() const { return m_timelineRowHeight; }
    void setTimelineRowHeight(double points);
    // Changed only through the property-row operations below.
    const QSet<QUuid>& expandedPropertyRows() const { return m_expandedPropertyRows; }
    bool isGraphEditorVisible() const { return m_isGraphEditorVisible; }
    void setGraphEditorVisible(bool visible);
    // Curve keys: the property address key, "#", and the component's raw value.
    const QSet<QString>& hiddenGraphCurves() const { return m_hiddenGraphCurves; }
    void setHiddenGraphCurves(QSet<QString> keys);

    // Multiplies the timeline zoom, within its limits.
    void zoomTimeline(double factor);
    // The chords of the window's timeline zoom commands, which the
    // timeline's own texts name too.
    static QKeySequence zoomInKeys() { return QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_Equal)); }
    static QKeySequence zoomOutKeys() { return QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_Minus)); }
    bool isShowingTallRows() const;
    bool isPropertyRowsExpanded(const QUuid& layerID) const;
    void togglePropertyRows(const QUuid& layerID);
    void expandPropertyRows(const QUuid& layerID);
    bool isGraphCurveVisible(const QString& key) const;
    void toggleGraphCurve(const QString& key);
    void setGraphCurve(const QString& key, bool visible);
    void showAllGraphCurves();

Q_SIGNALS:
    void pixelsPerSecondChanged();
    void isSnappingEnabledChanged();
    void timelineRowHeightChanged();
    void expandedPropertyRowsChanged();
    void isGraphEditorVisibleChanged();
    void hiddenGraphCurvesChanged();

private:
    void setExpandedPropertyRows(QSet<QUuid> ids);

    double m_pixelsPerSecond = 90;
    bool m_isSnappingEnabled = true;
    double m_timelineRowHeight = 34;
    QSet<QUuid> m_expandedPropertyRows;
    bool m_isGraphEditorVisible = false;
    QSet<QString> m_hiddenGraphCurves;
};
