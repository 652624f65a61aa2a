#pragma once

#include "geometry/lineoutline.h"
#include "scene/notesstrokeditem.h"

#include <QGraphicsPathItem>

// What the freehand line and the polyline share: a path drawn with the item's pen, bounded by the
// path itself, and hit on an outline of the line's own width that is computed once per path.
class NotesPathItem : public NotesStrokedItem<QGraphicsPathItem>
{
public:
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

protected:
    NotesPathItem(LineOutline::Kind kind, const QPainterPath &path, const QColor &color, int width,
                  Qt::PenStyle style, QGraphicsItem *parent);

private:
    LineOutline::Kind kind;
    mutable LineOutlineCache outlineCache;
};
