#pragma once

#include <QList>
#include <QRectF>
#include <QVariant>

class QGraphicsItem;
class QGraphicsSceneMouseEvent;
class QPainter;
class QPainterPath;

// The grips of a selected rectangle, circle or arrow: a corner of the rectangle, the radius of
// the circle, either end of the arrow. The item owns one of these, draws the grips and lets them
// take a press first; a drag changes the item's geometry and its release reports the change to
// the page's scene as one resize. The grips belong to the item's own drawing, so the page holds
// no extra items.
class ResizeHandles
{
public:
    // The geometry a grip changes: the rectangle (QRectF) of a rectangle or circle, the line
    // (QLineF) of an arrow; invalid for other items.
    static QVariant geometryOf(const QGraphicsItem *item);
    static void setGeometryOf(QGraphicsItem *item, const QVariant &geometry);

    // Sizes the grips for the zoom of the view showing the item; called before a selection
    // change, after the item's prepareGeometryChange.
    void fitToView(const QGraphicsItem &item);
    // The grips' area in item coordinates; empty unless the item is selected on an editable page.
    QRectF bounds(const QGraphicsItem &item) const;
    // The item's shape with the grips added, so that a press on a grip reaches the item.
    QPainterPath withGrips(const QPainterPath &shape, const QGraphicsItem &item) const;
    void paint(QPainter *painter, const QGraphicsItem &item) const;

    // True when the grips took the event; otherwise the item handles it as before.
    bool press(QGraphicsItem &item, QGraphicsSceneMouseEvent *event);
    bool move(QGraphicsItem &item, QGraphicsSceneMouseEvent *event);
    bool release(QGraphicsItem &item, QGraphicsSceneMouseEvent *event);

private:
    QList<QRectF> gripRects(const QGraphicsItem &item) const;

    double extent = 10.0; // grip size in item units
    int grip = -1;        // the grip being dragged
    QVariant geometryAtPress;
};
