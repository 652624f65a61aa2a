/*
 * Grows a NotesLineItem preview from the press point through every cursor position and, on
 * release, replaces it with a finished line unless the stroke is a single point or a click.
 * preview is non-null only from press to release or cancel, which is what isDragging reports.
 */
#include "scene/freehandgesture.h"

#include "scene/noteslineitem.h"
#include "scene/notesscene.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainterPath>

void FreehandGesture::press(QGraphicsSceneMouseEvent *event)
{
    setDrag(QGraphicsView::RubberBandDrag);
    dropDrags();
    QPainterPath path;
    path.moveTo(event->scenePos());
    preview = new NotesLineItem(path, scene.lineColor(), scene.lineWidth(), scene.lineStyle());
    makePreview(preview);
    scene.addItem(preview);
    setDrag(QGraphicsView::NoDrag);
}

bool FreehandGesture::move(QGraphicsSceneMouseEvent *event)
{
    if (!preview)
        return false;
    // path() returns a copy, so the point is added to it and the whole path set back.
    QPainterPath path = preview->path();
    path.lineTo(event->scenePos());
    preview->setPath(path);
    return true;
}

void FreehandGesture::release(QGraphicsSceneMouseEvent *)
{
    if (!preview)
        return;
    // Taken before cancel deletes the preview.
    const QPainterPath path = preview->path();
    cancel();
    const QRectF bounds = path.boundingRect();
    // More than one element means at least one lineTo after the start; the click test uses the
    // corners of the bounding rectangle, so a stroke that returns to where it began still counts
    // by its whole extent.
    if (path.elementCount() > 1 && !isClick(bounds.topLeft(), bounds.bottomRight())) {
        auto *line = new NotesLineItem(path, scene.lineColor(), scene.lineWidth(), scene.lineStyle());
        scene.addItem(line);
        emit scene.freehandLineInserted(line);
    }
    setDrag(QGraphicsView::RubberBandDrag);
}

bool FreehandGesture::cancel()
{
    if (!preview)
        return false;
    discard(preview);
    preview = nullptr;
    return true;
}
