/*
 * Frames rectangles straight from the drag line and announces each inserted one.
 */
#include "scene/rectanglegesture.h"

QRectF RectangleGesture::frame(const QLineF &line) const
{
    return QRectF(line.p1(), line.p2());
}

void RectangleGesture::inserted(NotesRectangleItem *item)
{
    emit scene.rectangleInserted(item);
}
