/*
 * Release clears the rubber band's selection, asks the scene to copy and disarms the gesture;
 * cancel only disarms.
 */
#include "scene/framecopygesture.h"

#include "scene/notesscene.h"

void FrameCopyGesture::release(QGraphicsSceneMouseEvent *)
{
    // The rubber band's selection is not kept.
    const QList<QGraphicsItem *> selected = scene.selectedItems();
    // Copied first so that deselecting does not change the list being walked.
    for (QGraphicsItem *item : selected)
        item->setSelected(false);
    emit scene.copyToClipBoard();
    pending = false;
}

bool FrameCopyGesture::cancel()
{
    const bool was = pending;
    pending = false;
    return was;
}
