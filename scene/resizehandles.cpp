/*
 * Gives an item grips it draws itself, with no child items: bounds and withGrips give their extent
 * and hit area, paint draws them, and press, move and release take mouse events, returning true
 * when the event belonged to a grip. Grips exist only while the item is selected on an editable
 * NotesScene. A drag keeps the grip index, -1 when none, and the geometry at the press, which the
 * release reports to reportResize.
 */
#include "scene/resizehandles.h"

#include "scene/notesarrow.h"
#include "scene/notescircleitem.h"
#include "scene/notesrectangleitem.h"
#include "scene/notesscene.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double GripPixels = 10.0; // on screen, at the zoom of the moment the item is selected

// The grips of an item in its own coordinates, in grip order.
QList<QPointF> gripsOf(const QGraphicsItem &item)
{
    // Same order as in movedGrip: rectangle corners clockwise from top left, circle points from
    // the top, arrow p1 then p2.
    switch (item.type()) {
    case Notes::RectangleType: {
        const QRectF r = static_cast<const NotesRectangleItem &>(item).rect();
        return {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    }
    case Notes::CircleType: {
        const QRectF r = static_cast<const NotesCircleItem &>(item).rect();
        const QPointF c = r.center();
        return {QPointF(c.x(), r.top()), QPointF(r.right(), c.y()), QPointF(c.x(), r.bottom()),
                QPointF(r.left(), c.y())};
    }
    case Notes::ArrowType: {
        const QLineF l = static_cast<const NotesArrow &>(item).line();
        return {l.p1(), l.p2()};
    }
    default:
        return {};
    }
}

// The geometry with one grip moved to p (item coordinates); the opposite grip stays.
QVariant movedGrip(const QVariant &geometry, int type, int grip, const QPointF &p)
{
    if (type == Notes::ArrowType) {
        QLineF l = geometry.toLineF();
        if (grip == 0)
            l.setP1(p);
        else
            l.setP2(p);
        return l;
    }
    QRectF r = geometry.toRectF();
    if (type == Notes::CircleType) {
        // A circle stays a circle around its centre: the grip sets its radius.
        const QPointF c = r.center();
        const double radius = QLineF(c, p).length();
        return QRectF(c - QPointF(radius, radius), c + QPointF(radius, radius));
    }
    switch (grip) {
    case 0:
        r.setTopLeft(p);
        break;
    case 1:
        r.setTopRight(p);
        break;
    case 2:
        r.setBottomRight(p);
        break;
    default:
        r.setBottomLeft(p);
        break;
    }
    return r;
}

// Items on no scene, or on a scene that is not a NotesScene, count as read-only and get no grips.
bool editable(const QGraphicsItem &item)
{
    const auto *scene = qobject_cast<const NotesScene *>(item.scene());
    return scene && !scene->isReadOnly();
}

} // namespace

QVariant ResizeHandles::geometryOf(const QGraphicsItem *item)
{
    switch (item ? item->type() : 0) {
    case Notes::RectangleType:
        return static_cast<const NotesRectangleItem *>(item)->rect();
    case Notes::CircleType:
        return static_cast<const NotesCircleItem *>(item)->rect();
    case Notes::ArrowType:
        return static_cast<const NotesArrow *>(item)->line();
    default:
        return {};
    }
}

void ResizeHandles::setGeometryOf(QGraphicsItem *item, const QVariant &geometry)
{
    switch (item ? item->type() : 0) {
    case Notes::RectangleType:
        static_cast<NotesRectangleItem *>(item)->setRect(geometry.toRectF());
        break;
    case Notes::CircleType:
        static_cast<NotesCircleItem *>(item)->setRect(geometry.toRectF());
        break;
    case Notes::ArrowType:
        static_cast<NotesArrow *>(item)->setLine(geometry.toLineF());
        break;
    default:
        break;
    }
}

void ResizeHandles::fitToView(const QGraphicsItem &item)
{
    const QList<QGraphicsView *> views = item.scene() ? item.scene()->views() : QList<QGraphicsView *>();
    const double zoom = views.isEmpty() ? 1.0 : views.first()->transform().m11();
    // Example: at zoom 2 a grip is 5 units wide; at zoom 0.01 the 1000 units clamp to 400. The
    // size holds until the next call, whatever the zoom does meanwhile.
    extent = std::clamp(GripPixels / zoom, 2.0, 400.0);
}

QList<QRectF> ResizeHandles::gripRects(const QGraphicsItem &item) const
{
    QList<QRectF> rects;
    // Every other method goes through here, so an unselected or read-only item shows, bounds and
    // takes no grips.
    if (!item.isSelected() || !editable(item))
        return rects;
    const QList<QPointF> grips = gripsOf(item);
    for (const QPointF &p : grips)
        rects << QRectF(p.x() - extent / 2, p.y() - extent / 2, extent, extent);
    return rects;
}

QRectF ResizeHandles::bounds(const QGraphicsItem &item) const
{
    // Starts null; united() with a null rectangle gives the other one, so the result is the grips'
    // hull, or null when there are none.
    QRectF all;
    const QList<QRectF> rects = gripRects(item);
    for (const QRectF &r : rects)
        all = all.united(r);
    return all;
}

QPainterPath ResizeHandles::withGrips(const QPainterPath &shape, const QGraphicsItem &item) const
{
    const QList<QRectF> rects = gripRects(item);
    if (rects.isEmpty())
        return shape;
    QPainterPath grips;
    // Winding fill keeps overlapping squares, as at the ends of a short arrow, filled rather than
    // cancelling out.
    grips.setFillRule(Qt::WindingFill);
    for (const QRectF &r : rects)
        grips.addRect(r);
    return shape.united(grips);
}

void ResizeHandles::paint(QPainter *painter, const QGraphicsItem &item) const
{
    const QList<QRectF> rects = gripRects(item);
    if (rects.isEmpty())
        return;
    painter->save();
    // Width 0 is a cosmetic pen, one pixel whatever the zoom; save and restore leave the item's
    // own pen and brush to it.
    painter->setPen(QPen(Qt::black, 0));
    painter->setBrush(Qt::white);
    for (const QRectF &r : rects)
        painter->drawRect(r);
    painter->restore();
}

bool ResizeHandles::press(QGraphicsItem &item, QGraphicsSceneMouseEvent *event)
{
    // Cleared first, so a press off the grips leaves no drag for move and release to act on.
    grip = -1;
    if (event->button() != Qt::LeftButton)
        return false;
    const QList<QRectF> rects = gripRects(item);
    for (int i = 0; i < rects.size(); ++i) {
        // event->pos() is in item coordinates, like the squares; where squares overlap, the lowest
        // grip index wins.
        if (rects.at(i).contains(event->pos())) {
            grip = i;
            geometryAtPress = geometryOf(&item);
            event->accept();
            return true;
        }
    }
    return false;
}

bool ResizeHandles::move(QGraphicsItem &item, QGraphicsSceneMouseEvent *event)
{
    if (grip < 0)
        return false;
    // Built from the press geometry each time, so moves set the result instead of adding to it.
    setGeometryOf(&item, movedGrip(geometryAtPress, item.type(), grip, event->pos()));
    return true;
}

bool ResizeHandles::release(QGraphicsItem &item, QGraphicsSceneMouseEvent *event)
{
    if (grip < 0)
        return false;
    grip = -1;
    event->accept();
    // A click without change reports nothing; the geometry from before the drag is what is
    // reported, and it is cleared only after.
    if (geometryOf(&item) != geometryAtPress) {
        if (auto *scene = qobject_cast<NotesScene *>(item.scene()))
            scene->reportResize(&item, geometryAtPress);
    }
    geometryAtPress = QVariant();
    return true;
}
