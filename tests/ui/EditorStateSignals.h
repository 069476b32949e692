#pragma once

// Records the change signals of an editor state and of each of its parts by
// name, in the order they go out, to check what an operation announces and
// that it announces nothing else.

#include "ui/state/EditorState.h"

#include <QMetaMethod>
#include <QObject>
#include <QString>

#include <vector>

class EditorStateSignals : public QObject {
    Q_OBJECT

public:
    explicit EditorStateSignals(EditorState& editor)
    {
        const QMetaMethod record = staticMetaObject.method(staticMetaObject.indexOfSlot("record()"));
        const QObject* objects[] = {&editor,
                                    &editor.selection(),
                                    &editor.timelineView(),
                                    &editor.stageView(),
                                    &editor.libraryView(),
                                    &editor.inspectorView()};
        for (const QObject* object : objects) {
            const QMetaObject* meta = object->metaObject();
            for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
                if (meta->method(i).methodType() == QMetaMethod::Signal)
                    connect(object, meta->method(i), this, record);
            }
        }
    }

    // The signals sent so far, oldest first.
    const std::vector<QString>& names() const { return m_names; }
    void clear() { m_names.clear(); }

private Q_SLOTS:
    void record()
    {
        m_names.push_back(QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name()));
    }

private:
    std::vector<QString> m_names;
};
