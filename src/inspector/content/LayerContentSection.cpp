/*
 * Picks the editor that matches a layer's kind and keeps it fed with the layer's current value.
 * The constructor and a change of kind go through build, which replaces the editor; any other
 * refresh goes through setLayer, which hands the new content to the editor already there. m_kind
 * tells which concrete class m_editor points to, and the casts in setLayer rest on it, so the two
 * must change together.
 */
#include "inspector/content/LayerContentSection.h"

#include "document/ProjectDocument.h"
#include "inspector/content/ShapeContentEditor.h"
#include "inspector/content/SolidContentEditor.h"
#include "inspector/content/SourceDetailSection.h"
#include "inspector/content/TextContentEditor.h"
#include "model/layer/Layer.h"
#include "model/project/Composition.h"
#include "model/project/QMProject.h"
#include "ui/WorkspaceContext.h"

#include <QVBoxLayout>

LayerContentSection::LayerContentSection(WorkspaceContext& context, const Layer& layer, const Composition& composition,
                                         QMTime time, QWidget* parent)
    : QWidget(parent), m_context(context), m_time(time)
{
    setObjectName(QStringLiteral("contentSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    build(layer, composition);
}

void LayerContentSection::build(const Layer& layer, const Composition& composition)
{
    // The old editor leaves the layout at once but is destroyed only back in the event loop, so a
    // signal handler of its own that is still on the stack can finish.
    if (m_editor) {
        layout()->removeWidget(m_editor);
        m_editor->hide();
        m_editor->setParent(nullptr);
        m_editor->deleteLater();
        m_editor = nullptr;
    }
    m_kind = layer.kind();
    const LayerContent& content = layer.content;
    switch (m_kind) {
    case LayerKind::text:
        // The content accessors are dereferenced unchecked here and in setLayer: the content must
        // hold what kind() names.
        m_editor = new TextContentEditor(m_context, layer.id, *content.textContent(), m_time);
        break;
    case LayerKind::shape:
        m_editor = new ShapeContentEditor(m_context, layer.id, *content.shapeContent());
        break;
    case LayerKind::solid:
        m_editor = new SolidContentEditor(m_context, layer.id, *content.solidContent());
        break;
    case LayerKind::video:
    case LayerKind::audio:
    case LayerKind::image:
        // The lookup's result goes on unchecked, because SourceDetailSection takes a null asset
        // and shows a notice for it.
        m_editor =
            new SourceDetailSection(m_context.document().project().asset(*content.assetID()), layer, composition);
        break;
    case LayerKind::adjustment:
    case LayerKind::precomposition:
        break;
    }
    if (m_editor)
        layout()->addWidget(m_editor);
}

void LayerContentSection::setLayer(const Layer& layer, const Composition& composition)
{
    // Kinds are compared, not editor classes: going from video to image builds a new
    // SourceDetailSection.
    if (layer.kind() != m_kind) {
        build(layer, composition);
        return;
    }
    const LayerContent& content = layer.content;
    switch (m_kind) {
    case LayerKind::text:
        static_cast<TextContentEditor*>(m_editor)->setContent(*content.textContent());
        break;
    case LayerKind::shape:
        static_cast<ShapeContentEditor*>(m_editor)->setContent(*content.shapeContent());
        break;
    case LayerKind::solid:
        static_cast<SolidContentEditor*>(m_editor)->setContent(*content.solidContent());
        break;
    case LayerKind::video:
    case LayerKind::audio:
    case LayerKind::image:
        static_cast<SourceDetailSection*>(m_editor)->setSource(
            m_context.document().project().asset(*content.assetID()), layer, composition);
        break;
    case LayerKind::adjustment:
    case LayerKind::precomposition:
        break;
    }
}
