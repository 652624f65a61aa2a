#include "scene/selectmovegesture.h"

#include "scene/notesconstants.h"
#include "scene/notesscene.h"

#include <QGraphicsSceneMouseEvent>

void SelectMoveGesture::press(QGraphicsSceneMouseEvent *)
{
    QGraphicsItem *item = pressedItem();
    if (scene.mode() == SelectMove && !scene.isReadOnly() && item) {
        startPos = item->pos();
        moving = true;
        return;
    }
    setDrag(QGraphicsView::RubberBandDrag);
    // A press on a picture moves the picture rather than starting a rubber band.
    const QList<QGraphicsItem *> all = scene.items(Qt::DescendingOrder);
    for (QGraphicsItem *each : all) {
        if (each->type() == Notes::PictureType &&
            each->boundingRect().translated(each->pos()).contains(lastPressPos())) {
            setDrag(QGraphicsView::NoDrag);
            break;
        }
    }
}

void SelectMoveGesture::release(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem *&item = pressedItem();
    if (moving && item && event->button() == Qt::LeftButton) {
        // The item may have left the scene during the drag (removed by a command). The toolkit's
        // point comparison is the fuzzy one a drag needs: a move that only rounds away is no move.
        if (scene.items().contains(item) && item->pos() != startPos)
            emit scene.itemMoved(item, startPos);
        item = nullptr;
    }
    moving = false;
}
