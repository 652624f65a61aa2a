/*
 * Draws an ellipse annotation inside rect() with the colour, width and style passed to
 * NotesStrokedItem. Its bounds and hit shape cover the stroke's full width plus the resize
 * handles.
 */
#include "scene/notescircleitem.h"

#include <QPainter>
#include <QPen>

NotesCircleItem::NotesCircleItem(const QRectF &rect, const QColor &color, int width, Qt::PenStyle style,
                                 QGraphicsItem *parent)
    : NotesStrokedItem(color, width, style, parent)
{
    setRect(rect);
}

QRectF NotesCircleItem::boundingRect() const
{
    // Integer half of the pen width: a width of 5 grows each side by 2, so an odd width loses half
    // a unit.
    const int h = width() / 2;
    return rect().adjusted(-h, -h, h, h).united(handles().bounds(*this));
}

QPainterPath NotesCircleItem::shape() const
{
    // Outer and inner edge of the stroke; the odd-even fill leaves only the band between them.
    const double h = width() * 0.5;
    QPainterPath path;
    path.addEllipse(rect().adjusted(-h, -h, h, h));
    // Closing the outer ellipse before the inner one keeps them as two subpaths, so the fill rule
    // can cut out the inside.
    path.closeSubpath();
    path.addEllipse(rect().adjusted(h, h, -h, -h));
    return handles().withGrips(path, *this);
}

void NotesCircleItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // When preparePainter returns false, only the handles are painted.
    if (!preparePainter(painter)) {
        handles().paint(painter, *this);
        return;
    }
    painter->drawEllipse(rect());
}
