#pragma once

#include <QColor>
#include <QPen>

class QGraphicsItem;
class QPainter;
class QPainterPath;

// Shared painting of the stroked annotations (circle, rectangle, freehand line, polyline).
namespace StrokePainting {

// Sets the painter up for `item` and answers whether the caller draws its geometry now.
// A selected item shows only the black dashed outline of its hit shape, drawn here; otherwise
// the pen is the item's pen carrying the item's own colour, width and style, with no brush.
bool prepare(QPainter *painter, const QGraphicsItem &item, QPen pen, const QColor &color, int width,
             Qt::PenStyle style);

// Draws path with the painter's pen. A path no drawing reaches by hand (wider or taller than
// MaxExtent, or of more than MaxElements elements; a file can hold curves a million units long)
// is drawn within a fixed cost instead: each curve as a few straight pieces, and only the pieces
// near what the painter shows.
inline constexpr double MaxExtent = 65536;
// Device pixels a pen may cover in one path, overlaps counted each time (about 25 full screens):
// a wider pen is drawn thinner.
inline constexpr double MaxInk = 5e7;
inline constexpr int MaxElements = 20000;
void drawPath(QPainter *painter, const QPainterPath &path);

} // namespace StrokePainting
