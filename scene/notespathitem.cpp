/*
 * Shared by freehand lines and polylines. Bounds come from the path alone, hits come from a cached
 * outline, and painting goes through StrokePainting.
 */
#include "scene/notespathitem.h"

#include <QPainter>
#include <QPen>

NotesPathItem::NotesPathItem(LineOutline::Kind kind, const QPainterPath &path, const QColor &color, int width,
                             Qt::PenStyle style, QGraphicsItem *parent)
    : NotesStrokedItem(color, width, style, parent)
    , kind(kind)
{
    setPath(path);
}

QRectF NotesPathItem::boundingRect() const
{
    return path().boundingRect();
}

QPainterPath NotesPathItem::shape() const
{
    // The outline comes from the cache, keyed on the path, the kind, width() and the pen's width.
    // The cache is mutable so that the const shape() can fill it.
    return outlineCache.outline(path(), kind, width(), pen().width());
}

void NotesPathItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // When preparePainter returns false, nothing is drawn, not even handles.
    if (!preparePainter(painter))
        return;
    StrokePainting::drawPath(painter, path());
}
