#include "geometry/lineoutline.h"

#include "geometry/bdfigure.h"
#include "geometry/bdoperations.h"

#include <QLineF>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <numeric>
#include <vector>

namespace {

// Every element's coordinates, whatever its type.
QList<QPointF> elementPoints(const QPainterPath &path)
{
    QList<QPointF> points;
    const int count = path.elementCount();
    points.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element &e = path.elementAt(i);
        points.append(QPointF(e.x, e.y));
    }
    return points;
}

QPainterPath figurePath(const QList<bdPoint> &points)
{
    QPainterPath path;
    bdFigure(points).toPainterPath(path);
    return path;
}

// The band between the outward and inward offsets; odd-even filling leaves the inside out.
// Empty when the line encloses nothing (fewer than two distinct edges).
QPainterPath closedOutline(const QList<QPointF> &points, int lineWidth)
{
    bdFigure figure(points);
    const double half = lineWidth * 0.5;
    const QPainterPath outer = figurePath(offset(figure, half));
    if (outer.isEmpty())
        return outer;
    const QPainterPath inner = figurePath(offset(figure, -half));
    QPainterPath shape;
    shape.addPath(outer);
    shape.closeSubpath();
    shape.addPath(inner);
    return shape;
}

// The region within half the pen width of the line, rounded at its ends and corners.
QPainterPath openOutline(const QList<QPointF> &points, int penWidth)
{
    bdFigure line(points);
    if (line.segments.isEmpty()) {
        // Every point coincides: a dot, stroked as the round end of a zero-length edge so
        // that it can still be picked.
        const bdPoint dot(points.first());
        line = bdFigure(QList<bdPoint>{dot, dot});
    }
    QMap<bdFigureKey, bdFigure> figures;
    figures.insert(bdFigureKey{0, float(penWidth)}, line);
    bdFigure stroke;
    bufferFigures(stroke, figures, 72);
    QPainterPath shape;
    stroke.toPainterPath(shape);
    return shape;
}

bool isClosed(const QList<QPointF> &points, LineOutline::Kind kind, int lineWidth)
{
    const QPointF &first = points.first();
    const QPointF &last = points.last();
    if (kind == LineOutline::Kind::PolyLine)
        return first == last;
    return QLineF(first, last).length() <= double(lineWidth);
}

// Same private data: the paths are one value, and copy-on-write keeps it unchanged while we
// hold a reference. A painter path is a single pointer to that data.
bool sharesData(const QPainterPath &a, const QPainterPath &b)
{
    static_assert(sizeof(QPainterPath) == sizeof(void *), "a painter path is one data pointer");
    return std::memcmp(static_cast<const void *>(&a), static_cast<const void *>(&b), sizeof(QPainterPath)) ==
           0;
}

// Exact comparison of what the outline depends on: the element coordinates. The toolkit's
// own operator== is fuzzy and would keep a stale outline after a tiny edit.
bool sameCoordinates(const QPainterPath &a, const QPainterPath &b)
{
    const int count = a.elementCount();
    if (count != b.elementCount())
        return false;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element &ea = a.elementAt(i);
        const QPainterPath::Element &eb = b.elementAt(i);
        if (ea.x != eb.x || ea.y != eb.y)
            return false;
    }
    return true;
}

// The exact buffer and offset are cheap for what people draw, a stroke that crosses itself a
// few times, but their cost grows with the square of the pieces that meet: 800 random points (a
// 16 KB file) took over a minute, and so did a zigzag of 9,999 points that never crosses itself
// but whose buffered segments all overlap. What decides is the work, not the crossings alone: the
// pairs of segments that come within the buffer's reach of each other. Past these bounds the
// outline is the toolkit's stroke instead, which covers the same band with round ends and joins,
// in time linear in the points.
constexpr int CrossingBudget = 64;
constexpr int PointBudget = 10000;
// Pairs of segments (not neighbours) whose buffered extents meet: each costs the exact outline
// an intersection of round-ended pieces. And the pairs the sweep itself may look at.
constexpr qint64 NearPairBudget = 20000;
constexpr qint64 SweepBudget = 2000000;

double orientation(const QPointF &a, const QPointF &b, const QPointF &c)
{
    return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

bool segmentsMeet(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
{
    const double o1 = orientation(a, b, c);
    const double o2 = orientation(a, b, d);
    const double o3 = orientation(c, d, a);
    const double o4 = orientation(c, d, b);
    // Touching and overlapping count as meeting: the budget only needs to be conservative.
    return ((o1 <= 0 && o2 >= 0) || (o1 >= 0 && o2 <= 0)) && ((o3 <= 0 && o4 >= 0) || (o3 >= 0 && o4 <= 0));
}

// True when the exact outline would cost more than the budgets allow: the line's segments meet
// each other (other than at their shared ends) more often than CrossingBudget, or come within
// reach of each other more often than NearPairBudget. A sweep along x with early exit, itself
// bounded by SweepBudget pairs looked at: near-linear for real strokes, and it stops as soon as a
// scribble has shown what it is.
bool costsMoreThanBudget(const QList<QPointF> &points, double reach)
{
    const int segments = int(points.size()) - 1;
    if (segments < 3)
        return false;
    std::vector<int> order(static_cast<size_t>(segments));
    std::iota(order.begin(), order.end(), 0);
    const auto minX = [&](int i) { return std::min(points[i].x(), points[i + 1].x()) - reach; };
    const auto maxX = [&](int i) { return std::max(points[i].x(), points[i + 1].x()) + reach; };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return minX(a) < minX(b); });
    int crossings = 0;
    qint64 near = 0;
    qint64 looked = 0;
    for (size_t m = 0; m < order.size(); ++m) {
        const int i = order[m];
        const double right = maxX(i);
        const double top = std::min(points[i].y(), points[i + 1].y()) - reach;
        const double bottom = std::max(points[i].y(), points[i + 1].y()) + reach;
        for (size_t n = m + 1; n < order.size() && minX(order[n]) <= right; ++n) {
            if (++looked > SweepBudget)
                return true;
            const int j = order[n];
            if (std::abs(i - j) <= 1 || std::abs(i - j) == segments - 1)
                continue; // neighbours share a point
            if (std::max(points[j].y(), points[j + 1].y()) + reach < top ||
                std::min(points[j].y(), points[j + 1].y()) - reach > bottom)
                continue;
            if (++near > NearPairBudget)
                return true;
            if (segmentsMeet(points[i], points[i + 1], points[j], points[j + 1]) &&
                ++crossings > CrossingBudget)
                return true;
        }
    }
    return false;
}

// A stroke with round joins and ends is made of curves, and every hit test on it walks them: on
// a line of thousands of points (or of curves a million units long) a click would cost a
// hundred milliseconds and more. Past CheapElements elements, or on a path wider than any drawing
// (MaxExtent), the stroke is made of straight pieces only: each curve as ChordsPerCurve chords,
// joins bevelled and ends squared (fewer chords when the curves are many, MaxChords in all). It covers the
// band of the line within a corner's sliver, and its cost and every hit test's stay linear in the elements
// with a small constant.
constexpr int CheapElements = 2000;
constexpr double MaxExtent = 65536;
constexpr int ChordsPerCurve = 8;
constexpr int MaxChords = 16384;

QPainterPath chords(const QPainterPath &path)
{
    QPainterPath lines;
    QPointF last;
    const int count = path.elementCount();
    const int curves = std::max(1, count / 3);
    const int perCurve = std::clamp(MaxChords / curves, 1, ChordsPerCurve);
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element &e = path.elementAt(i);
        if (e.isMoveTo()) {
            lines.moveTo(e);
        } else if (e.isCurveTo() && i + 2 < count) {
            const QPointF p0 = last;
            const QPointF p1 = e;
            const QPointF p2 = path.elementAt(i + 1);
            const QPointF p3 = path.elementAt(i + 2);
            for (int k = 1; k <= perCurve; ++k) {
                const double t = double(k) / perCurve;
                const double u = 1 - t;
                lines.lineTo(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
            }
            i += 2;
            last = p3;
            continue;
        } else {
            lines.lineTo(e);
        }
        last = e;
    }
    return lines;
}

QPainterPath strokedOutline(const QPainterPath &path, int width)
{
    const QRectF extent = path.controlPointRect();
    const bool cheap =
        path.elementCount() > CheapElements || extent.width() > MaxExtent || extent.height() > MaxExtent;
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(1, width));
    stroker.setCapStyle(cheap ? Qt::SquareCap : Qt::RoundCap);
    stroker.setJoinStyle(cheap ? Qt::BevelJoin : Qt::RoundJoin);
    QPainterPath outline = stroker.createStroke(cheap ? chords(path) : path);
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

} // namespace

namespace LineOutline {

QPainterPath compute(const QPainterPath &path, Kind kind, int lineWidth, int penWidth)
{
    const QList<QPointF> points = elementPoints(path);
    if (points.isEmpty())
        return QPainterPath();
    const bool closed = isClosed(points, kind, lineWidth);
    const double reach = std::max(closed ? lineWidth : penWidth, 1) * 0.5;
    if (points.size() > PointBudget || costsMoreThanBudget(points, reach))
        return strokedOutline(path, closed ? lineWidth : penWidth);
    // The geometry library may give up on odd input (a loop that crosses itself, say); an
    // exception must not run through the scene's event handling. A closed line that
    // encloses nothing, a short dash or a dot, is answered by its stroke instead, so that
    // every visible mark can still be picked.
    if (closed) {
        try {
            QPainterPath band = closedOutline(points, lineWidth);
            if (!band.isEmpty())
                return band;
        } catch (const std::exception &) {
        }
    }
    try {
        return openOutline(points, penWidth);
    } catch (const std::exception &) {
        return QPainterPath();
    }
}

} // namespace LineOutline

QPainterPath LineOutlineCache::outline(const QPainterPath &path, LineOutline::Kind kind, int lineWidth,
                                       int penWidth)
{
    const bool sameArguments =
        valid && kind == cachedKind && lineWidth == cachedLineWidth && penWidth == cachedPenWidth;
    if (sameArguments && sharesData(path, cachedPath))
        return cachedOutline;
    if (!sameArguments || !sameCoordinates(path, cachedPath)) {
        cachedOutline = LineOutline::compute(path, kind, lineWidth, penWidth);
        ++computeCount;
    }
    // Adopting the caller's copy lets the next call take the shared-data shortcut.
    cachedPath = path;
    cachedKind = kind;
    cachedLineWidth = lineWidth;
    cachedPenWidth = penWidth;
    valid = true;
    return cachedOutline;
}
