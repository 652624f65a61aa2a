/*
 * Records a resize as the item's geometry before and after it; undo and redo both hand one of them
 * to ResizeHandles::setGeometryOf, and a step whose item is gone turns obsolete.
 */
#include "scene/wdgresizecommand.h"

#include "scene/resizehandles.h"

#include <QObject>

WdgResizeCommand::WdgResizeCommand(QGraphicsItem *item, const QVariant &oldGeometry, QUndoCommand *parent)
    : WdgPageCommand(parent)
    , tracked(item, item ? item->scene() : nullptr)
    , oldGeometry(oldGeometry)
    , newGeometry(ResizeHandles::geometryOf(item))
{
    setText(QObject::tr("Resize"));
}

void WdgResizeCommand::undo()
{
    apply(oldGeometry);
}

void WdgResizeCommand::redo()
{
    apply(newGeometry);
}

void WdgResizeCommand::apply(const QVariant &geometry)
{
    QGraphicsItem *item = tracked.get();
    if (!item) {
        setObsolete(true);
        return;
    }
    ResizeHandles::setGeometryOf(item, geometry);
    if (QGraphicsScene *scene = item->scene())
        scene->update();
}
