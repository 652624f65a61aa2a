/*
 * Shared helpers for gestures: telling a click from a drawing, turning an item into a preview that
 * follows the cursor, and forwards to the scene's drag signal, gesture drop, item disposal and
 * press state.
 */
#include "scene/notesgesture.h"

#include "scene/notesscene.h"

#include <cmath>

namespace {
constexpr double PreviewZ = 1.0;
} // namespace

bool NotesGesture::isClick(const QPointF &a, const QPointF &b)
{
    // Both axes must stay under MinimumExtent. A release at (0.4, 3) after a press at (0, 0) is a
    // drawing.
    return std::abs(a.x() - b.x()) < MinimumExtent && std::abs(a.y() - b.y()) < MinimumExtent;
}

void NotesGesture::makePreview(QGraphicsItem *item)
{
    item->setFlag(QGraphicsItem::ItemIsSelectable, false);
    item->setFlag(QGraphicsItem::ItemIsMovable, false);
    item->setAcceptedMouseButtons(Qt::NoButton);
    item->setZValue(PreviewZ);
}

void NotesGesture::setDrag(QGraphicsView::DragMode mode) const
{
    emit scene.setRubberBandSelection(mode);
}

void NotesGesture::dropDrags() const
{
    scene.dropGesture();
}

void NotesGesture::discard(QGraphicsItem *item) const
{
    scene.discard(item);
}

// A reference, so a gesture can set or clear the scene's pressed item.
QGraphicsItem *&NotesGesture::pressedItem() const
{
    return scene.pressedItem;
}

QPointF NotesGesture::lastPressPos() const
{
    return scene.lastPressPos;
}
