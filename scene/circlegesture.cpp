/*
 * The press is the centre and the drag length the radius.
 */
#include "scene/circlegesture.h"

QRectF CircleGesture::frame(const QLineF &line) const
{
    const double r = line.length();
    // A press at (10,10) dragged to (13,14) gives r 5 and the frame (5,5) 10×10.
    return QRectF(line.p1() - QPointF(r, r), QSizeF(2 * r, 2 * r));
}

void CircleGesture::inserted(NotesCircleItem *item)
{
    emit scene.circleInserted(item);
}
