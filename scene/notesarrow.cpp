/*
 * A selectable, movable line item painted with a filled head at its start point, in m_color with a
 * fixed round pen 3 wide. shape and boundingRect take in the head and the handles' grips. Mouse
 * events go to the handles first and to QGraphicsLineItem only when the handles do not take them,
 * and a change of selection refits the handles to the view.
 */
#include "scene/notesarrow.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace {
// The head is drawn with these rounded constants; stored drawings look the way they always did.
constexpr double Pi = 3.14;
constexpr double TwoPi = 6.28;
// The barbs end 20 units from the tip.
constexpr double HeadLength = 20.0;
constexpr double FixedPenWidth = 3.0;

QPen arrowPen(const QColor &color)
{
    return QPen(QBrush(color), FixedPenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}
} // namespace

// Black, at the origin.
NotesArrow::NotesArrow(const QLineF &line, QGraphicsItem *parent)
    : NotesArrow(line, Qt::black, QPointF(), parent)
{
}

NotesArrow::NotesArrow(const QLineF &line, const QColor &color, const QPointF &pos, QGraphicsItem *parent)
    : QGraphicsLineItem(line, parent)
    , m_color(color)
{
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setFlag(QGraphicsItem::ItemIsMovable, true);
    setPen(arrowPen(m_color));
    setPos(pos);
}

QPolygonF NotesArrow::headPolygon() const
{
    const QLineF l = line();
    const double length = l.length();
    // A zero-length arrow has no direction, so it gets no head.
    if (!(length > 0.0))
        return {};
    // acos gives only 0 to π; for a line pointing down or level, angle is mirrored to cover the
    // full turn.
    double angle = std::acos(l.dx() / length);
    if (l.dy() >= 0)
        angle = TwoPi - angle;
    const QPointF tip = l.p1();
    // For (0,0) to (10,0): acos(1) is 0, dy is 0, so angle is 6.28 and the barbs land near (17.3,
    // 10.1) and (17.4, -9.9), both on the side of p2.
    const QPointF barb1 =
        tip + QPointF(std::sin(angle + Pi / 3) * HeadLength, std::cos(angle + Pi / 3) * HeadLength);
    const QPointF barb2 =
        tip + QPointF(std::sin(angle + Pi - Pi / 3) * HeadLength, std::cos(angle + Pi - Pi / 3) * HeadLength);
    QPolygonF head;
    // The tip is repeated to close the triangle.
    head << tip << barb1 << barb2 << tip;
    return head;
}

QRectF NotesArrow::boundingRect() const
{
    // With the fixed 3-wide pen this adds 16.5 on every side, room for the head's barbs.
    const double extra = (pen().width() + 30) * 0.5;
    const QLineF l = line();
    // The size may be negative for a line running up or left; normalized turns it into a proper
    // rectangle.
    return QRectF(l.p1(), QSizeF(l.p2().x() - l.p1().x(), l.p2().y() - l.p1().y()))
        .normalized()
        .adjusted(-extra, -extra, extra, extra)
        .united(handles.bounds(*this));
}

QPainterPath NotesArrow::shape() const
{
    // A null line has no shape, so it is not hit.
    if (line().isNull())
        return {};
    QPainterPath path = QGraphicsLineItem::shape();
    // Computed from the line rather than taken from the last paint, so that an arrow that
    // was never painted yet (just loaded, off screen) is hit on its head too.
    path.addPolygon(headPolygon());
    return handles.withGrips(path, *this);
}

void NotesArrow::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    QPen myPen = pen();
    myPen.setColor(m_color);
    painter->setPen(myPen);
    painter->setBrush(m_color);

    // The head is recomputed from the current line at each paint and kept in arrowHead.
    arrowHead = headPolygon();
    painter->drawLine(line());
    if (!arrowHead.isEmpty())
        painter->drawPolygon(arrowHead, Qt::OddEvenFill);

    if (isSelected()) {
        painter->setPen(QPen(Qt::black, 0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
        // Dashed outline of the hit shape, head and grips included; width 0 gives a cosmetic pen.
        painter->drawPath(shape());
        handles.paint(painter, *this);
    }
}

QVariant NotesArrow::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSelectedChange) {
        // boundingRect takes in the handles' bounds, which fitToView may change, so the scene is
        // told first.
        prepareGeometryChange();
        handles.fitToView(*this);
    }
    return QGraphicsLineItem::itemChange(change, value);
}

void NotesArrow::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The handles get the press first; a press they do not take moves or selects the arrow.
    if (!handles.press(*this, event))
        QGraphicsLineItem::mousePressEvent(event);
}

void NotesArrow::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!handles.move(*this, event))
        QGraphicsLineItem::mouseMoveEvent(event);
}

void NotesArrow::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!handles.release(*this, event))
        QGraphicsLineItem::mouseReleaseEvent(event);
}
