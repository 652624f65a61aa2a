/*
 * Edits rectangles, circles and arrows through child items, one per grip: syncHandles creates or
 * deletes them as the owner's selection changes, and placeHandles puts each at its grip from
 * gripsOf, again after every geometry change. A drag keeps the owner's geometry from the press in
 * the handle, and each move rebuilds the geometry from it with one grip moved to the cursor; the
 * release hands that earlier geometry to the scene's reportResize. Grip numbers must mean the same
 * in gripsOf and movedGrip.
 */
#include "scene/resizehandle.h"

#include "scene/notesarrow.h"
#include "scene/notescircleitem.h"
#include "scene/notesrectangleitem.h"
#include "scene/notesscene.h"

#include <QBrush>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QPen>

#include <cmath>

namespace {

constexpr double HandleSize = 9.0; // on screen, whatever the zoom
constexpr double HandleZ = 1000.0;

// The grips of an item in its own coordinates, in grip order.
QList<QPointF> gripsOf(const QGraphicsItem *item)
{
    // Rectangle corners run clockwise from top left and circle points from the top, matching the
    // cases of movedGrip.
    switch (item->type()) {
    case Notes::RectangleType: {
        const QRectF r = static_cast<const NotesRectangleItem *>(item)->rect();
        return {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    }
    case Notes::CircleType: {
        const QRectF r = static_cast<const NotesCircleItem *>(item)->rect();
        const QPointF c = r.center();
        return {QPointF(c.x(), r.top()), QPointF(r.right(), c.y()), QPointF(c.x(), r.bottom()),
                QPointF(r.left(), c.y())};
    }
    case Notes::ArrowType: {
        const QLineF l = static_cast<const NotesArrow *>(item)->line();
        return {l.p1(), l.p2()};
    }
    default:
        return {};
    }
}

QList<ResizeHandle *> handlesOf(const QGraphicsItem *item)
{
    QList<ResizeHandle *> handles;
    const QList<QGraphicsItem *> children = item->childItems();
    for (QGraphicsItem *child : children) {
        if (child->type() == ResizeHandle::Type)
            handles << static_cast<ResizeHandle *>(child);
    }
    return handles;
}

// The geometry with one grip moved to p (item coordinates); the opposite grip stays.
QVariant movedGrip(const QVariant &geometry, int type, int grip, const QPointF &p)
{
    if (type == Notes::ArrowType) {
        QLineF l = geometry.toLineF();
        (grip == 0 ? l.setP1(p) : l.setP2(p));
        return l;
    }
    QRectF r = geometry.toRectF();
    // Example: rect (0,0,10,10) has centre (5,5); a grip dragged to (5,-3) gives radius 8 and rect
    // (-3,-3,16,16). Only the distance counts, so every grip acts the same.
    if (type == Notes::CircleType) {
        // A circle stays a circle around its centre: the grip sets its radius.
        const double radius = QLineF(r.center(), p).length();
        const QPointF c = r.center();
        return QRectF(c - QPointF(radius, radius), c + QPointF(radius, radius));
    }
    // The rectangle is not normalised: dragging grip 2 of (0,0,10,10) to (-4,6) leaves a width of
    // -4.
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

} // namespace

// The square is centred on the origin, so setPos puts its centre on the grip; the owner, as
// parent, deletes it with itself.
ResizeHandle::ResizeHandle(QGraphicsItem *owner, int grip)
    : QGraphicsRectItem(QRectF(-HandleSize / 2, -HandleSize / 2, HandleSize, HandleSize), owner)
    , grip(grip)
{
    setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
    setPen(QPen(Qt::black, 1));
    setBrush(Qt::white);
    setZValue(HandleZ);
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::SizeAllCursor);
}

void ResizeHandle::syncHandles(QGraphicsItem *item)
{
    const auto *scene = qobject_cast<const NotesScene *>(item->scene());
    // Items of other kinds fail the geometry test; a scene that is not a NotesScene skips only the
    // read-only test.
    const bool wanted = item->isSelected() && geometryOf(item).isValid() && !(scene && scene->isReadOnly());
    const QList<ResizeHandle *> existing = handlesOf(item);
    if (!wanted) {
        qDeleteAll(existing);
        return;
    }
    // Existing handles are kept and only moved, so a repeated call does not duplicate them.
    if (existing.isEmpty()) {
        const int count = int(gripsOf(item).size());
        for (int grip = 0; grip < count; ++grip)
            new ResizeHandle(item, grip);
    }
    placeHandles(item);
}

void ResizeHandle::placeHandles(QGraphicsItem *item)
{
    const QList<QPointF> grips = gripsOf(item);
    const QList<ResizeHandle *> handles = handlesOf(item);
    for (ResizeHandle *handle : handles) {
        if (handle->grip < grips.size())
            handle->setPos(grips.at(handle->grip));
    }
}

QVariant ResizeHandle::geometryOf(const QGraphicsItem *item)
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

void ResizeHandle::setGeometryOf(QGraphicsItem *item, const QVariant &geometry)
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
        return;
    }
    // Handles follow the geometry as it changes during a drag; unknown kinds return before this.
    placeHandles(item);
}

void ResizeHandle::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Taking the press keeps the owner selected and unmoved.
    geometryAtPress = geometryOf(parentItem());
    event->accept();
}

void ResizeHandle::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // Invalid for an owner of another kind, or when no press came first.
    if (!geometryAtPress.isValid())
        return;
    QGraphicsItem *owner = parentItem();
    // Rebuilt from the press geometry each time, so moves do not accumulate; the cursor is mapped
    // into the owner's coordinates, those its geometry is in.
    setGeometryOf(owner,
                  movedGrip(geometryAtPress, owner->type(), grip, owner->mapFromScene(event->scenePos())));
}

void ResizeHandle::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    const QVariant before = geometryAtPress;
    geometryAtPress = QVariant();
    event->accept();
    QGraphicsItem *owner = parentItem();
    // A press and release without change reports nothing; the scene is given the geometry from
    // before, while the new one is already on the item.
    if (!before.isValid() || geometryOf(owner) == before)
        return;
    if (auto *scene = qobject_cast<NotesScene *>(owner->scene()))
        scene->reportResize(owner, before);
}
