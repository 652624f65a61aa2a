#pragma once

#include <QGraphicsRectItem>
#include <QVariant>

// A grip on a selected rectangle, circle or arrow. Dragging it changes the item's geometry (a
// corner of the rectangle, the radius of the circle, one end of the arrow); the release reports
// the change to the page's scene as one resize. Handles are children of their item, keep their
// size on screen whatever the zoom, and exist only while the item is selected.
class ResizeHandle : public QGraphicsRectItem
{
public:
    // Not an annotation: never stored, never counted as one.
    enum { Type = QGraphicsItem::UserType + 900 };

    // Shows or removes the handles of an item after its selection changed; items of other kinds
    // and items of a read-only page get none.
    static void syncHandles(QGraphicsItem *item);
    // Puts the item's handles where its geometry now has its grips.
    static void placeHandles(QGraphicsItem *item);

    // The geometry a handle changes: the rectangle (QRectF) of a rectangle or circle, the line
    // (QLineF) of an arrow; invalid for other items.
    static QVariant geometryOf(const QGraphicsItem *item);
    static void setGeometryOf(QGraphicsItem *item, const QVariant &geometry);

    int type() const override { return Type; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    ResizeHandle(QGraphicsItem *owner, int grip);

    int grip;                 // which corner, compass point or arrow end
    QVariant geometryAtPress; // invalid unless a drag is in progress
};
