#pragma once

// The property values a drag on the stage holds while it runs, before they
// are written to the document: the stage picture shows the composition with
// them applied, and the drag writes them when it ends. One per viewer.

#include "document/PropertyAddress.h"
#include "model/animation/PropertyValue.h"
#include "model/animation/QMTime.h"

#include <QObject>

#include <utility>
#include <vector>

struct Composition;

class StageInteraction : public QObject {
    Q_OBJECT

public:
    using Edit = std::pair<PropertyAddress, PropertyValue>;

    explicit StageInteraction(QObject* parent = nullptr);

    // In the order the properties were first edited; one entry per address.
    const std::vector<Edit>& edits() const { return m_edits; }
    bool isActive() const { return !m_edits.empty(); }

    // The time the edits apply at, and whether they key the property there
    // (as the editor's animation mode does) or set its base value: those of
    // the latest `set`, for every held edit.
    const QMTime& time() const { return m_time; }
    bool animationEnabled() const { return m_animationEnabled; }

    // Holds `value` for `address`, replacing what was held for it; time and
    // mode hold their new values before the change is announced.
    void set(const PropertyValue& value, const PropertyAddress& address, const QMTime& time, bool animationEnabled);
    // Announces only a change: an empty interaction stays silent.
    void clear();

    // `composition` unchanged without edits, else with every held value
    // written into its layer's property at the frame that holds the
    // interaction's time, as a document write would. An edit whose layer,
    // mask or effect is gone is skipped.
    Composition applying(const Composition& composition) const;

Q_SIGNALS:
    void editsChanged();

private:
    std::vector<Edit> m_edits;
    QMTime m_time = QMTime::zero;
    bool m_animationEnabled = false;
};
