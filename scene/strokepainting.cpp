#include "scene/strokepainting.h"

#include <QGraphicsItem>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace StrokePainting {

bool prepare(QPainter *painter, const QGraphicsItem &item, QPen pen, const QColor &color, int width,
             Qt::PenStyle style)
{
    painter->setBrush(Qt::NoBrush);
    if (item.isSelected()) {
        painter->setPen(QPen(Qt::black, 0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
        drawPath(painter, item.shape());
        return false;
    }
    pen.setColor(color);
    pen.setWidth(width);
    pen.setStyle(style);
    painter->setPen(pen);
    return true;
}

namespace {

// Straight pieces each curve is drawn with on the cheap way; curves that long are not looked at
// closely by anyone.
constexpr int PiecesPerCurve = 16;

QPointF bezierAt(const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3, double t)
{
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

} // namespace

namespace {

// What the painter shows, in the path's coordinates, with room for the pen.
QRectF shownArea(const QPainter *painter)
{
    const QPaintDevice *device = painter->device();
    QRectF shown =
        painter->deviceTransform().inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
    if (painter->hasClipping())
        shown = shown.intersected(painter->clipBoundingRect());
    const double margin = std::max(1.0, painter->pen().widthF());
    return shown.adjusted(-margin, -margin, margin, margin);
}

bool touches(const QPointF &from, const QPointF &to, const QRectF &shown)
{
    return QRectF(from, to).normalized().adjusted(-1e-9, -1e-9, 1e-9, 1e-9).intersects(shown);
}

// A wide pen costs in proportion to the area it covers where it is seen, each overlap counted
// again: a 4,000-point zigzag of width 200 covers a thousand screens and took seconds to
// paint. Past MaxInk device pixels the pen is drawn thinner, so that its cover stays within it.
void limitInk(QPainter *painter, const QPainterPath &path, const QRectF &shown)
{
    QPen pen = painter->pen();
    if (pen.isCosmetic() || pen.widthF() <= 1)
        return;
    const double diagonal = std::hypot(shown.width(), shown.height());
    double length = 0;
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPointF from = path.elementAt(i - 1);
        const QPointF to = path.elementAt(i);
        if (touches(from, to, shown))
            length += std::min(QLineF(from, to).length(), diagonal);
    }
    const double ink = length * pen.widthF() * std::abs(painter->deviceTransform().determinant());
    if (ink > MaxInk) {
        pen.setWidthF(pen.widthF() * MaxInk / ink);
        painter->setPen(pen);
    }
}

// The path with each curve as a few straight pieces, keeping only the pieces near what is shown.
QPainterPath visiblePieces(const QPainterPath &path, const QRectF &shown)
{
    QPainterPath visible;
    QPointF last;
    bool open = false; // the last piece went into visible
    const auto piece = [&](const QPointF &to) {
        if (touches(last, to, shown)) {
            if (!open)
                visible.moveTo(last);
            visible.lineTo(to);
            open = true;
        } else {
            open = false;
        }
        last = to;
    };
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element &e = path.elementAt(i);
        if (e.isMoveTo()) {
            last = e;
            open = false;
        } else if (e.isLineTo()) {
            piece(e);
        } else if (e.isCurveTo() && i + 2 < count) {
            const QPointF from = last;
            const QPointF c1 = e;
            const QPointF c2 = path.elementAt(i + 1);
            const QPointF to = path.elementAt(i + 2);
            if (QRectF(from, to).normalized().united(QRectF(c1, c2).normalized()).intersects(shown)) {
                for (int k = 1; k <= PiecesPerCurve; ++k)
                    piece(bezierAt(from, c1, c2, to, double(k) / PiecesPerCurve));
            } else {
                last = to;
                open = false;
            }
            i += 2;
        }
    }
    return visible;
}

} // namespace

void drawPath(QPainter *painter, const QPainterPath &path)
{
    const QRectF shown = shownArea(painter);
    limitInk(painter, path, shown);
    const QRectF bounds = path.controlPointRect();
    if (path.elementCount() <= MaxElements && bounds.width() <= MaxExtent && bounds.height() <= MaxExtent)
        painter->drawPath(path);
    else
        painter->drawPath(visiblePieces(path, shown));
}

} // namespace StrokePainting
