/*
 * Draws a guide line from the press point to the cursor and, on release, puts a NotesArrow along
 * it unless the drag was a click. guideLine is non-null only from press to release or cancel,
 * which is what isDragging reports.
 */
#include "scene/arrowgesture.h"

#include "scene/notesarrow.h"
#include "scene/notesconstants.h"
#include "scene/notesscene.h"

#include <QGraphicsLineItem>
#include <QGraphicsSceneMouseEvent>
#include <QPen>

namespace {
constexpr double GuideLineWidth = 3.0;
} // namespace

void ArrowGesture::press(QGraphicsSceneMouseEvent *event)
{
    setDrag(QGraphicsView::RubberBandDrag);
    dropDrags();
    const QPointF p = event->scenePos();
    // The line starts with zero length at the press point; move only changes its end.
    guideLine = new QGraphicsLineItem(QLineF(p, p));
    guideLine->setPen(
        QPen(QBrush(scene.lineColor()), GuideLineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    makePreview(guideLine);
    scene.addItem(guideLine);
    setDrag(QGraphicsView::NoDrag);
}

bool ArrowGesture::move(QGraphicsSceneMouseEvent *event)
{
    if (!guideLine)
        return false;
    guideLine->setLine(QLineF(guideLine->line().p1(), event->scenePos()));
    return true;
}

void ArrowGesture::release(QGraphicsSceneMouseEvent *event)
{
    if (!guideLine)
        return;
    // The end is read before cancel deletes the guide line.
    const QLineF line(guideLine->line().p1(), event->scenePos());
    cancel();
    if (!isClick(line.p1(), line.p2())) {
        // NotesArrow draws its head at the line's start, so the head sits at the press point.
        auto *arrow = new NotesArrow(line);
        arrow->setColor(scene.lineColor());
        arrow->setZValue(ArrowZ);
        scene.addItem(arrow);
        emit scene.arrowInserted(arrow);
    }
    // Restored after a click too, since cancel has already dropped the guide line.
    setDrag(QGraphicsView::RubberBandDrag);
}

bool ArrowGesture::cancel()
{
    if (!guideLine)
        return false;
    discard(guideLine);
    guideLine = nullptr;
    return true;
}
