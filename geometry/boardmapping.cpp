/*
 * Builds the transform from scene coordinates to board millimetres, either from a host picture's
 * pixel grid and view rectangle or from a page scale, and formats places and lengths from it. Both
 * factories keep the default Pixels kind and identity transform when their input is unusable, so
 * measure then gives plain scene units.
 */
#include "geometry/boardmapping.h"

#include <QCoreApplication>

#include <cmath>

namespace {
constexpr double MmPerMil = 0.0254;
} // namespace

BoardMapping BoardMapping::fromPicture(const QTransform &pixelToScene, const QSize &pixels,
                                       const QRectF &viewRect)
{
    BoardMapping mapping;
    bool invertible = false;
    const QTransform sceneToPixel = pixelToScene.inverted(&invertible);
    // Example: 200 by 100 pixels under a view rectangle at (10, 20) of size 50 by -25 scale by
    // (0.25, -0.25), so pixel (0, 0) maps to (10, 20) and pixel (200, 100) to (60, -5).
    if (!invertible || pixels.isEmpty() || viewRect.width() == 0.0 || viewRect.height() == 0.0 ||
        !std::isfinite(viewRect.width()) || !std::isfinite(viewRect.height()))
        return mapping;
    // Not normalised: a rectangle whose bottom lies above its top runs the board's y up the picture.
    const QTransform pixelToBoard =
        QTransform::fromScale(viewRect.width() / pixels.width(), viewRect.height() / pixels.height()) *
        QTransform::fromTranslate(viewRect.left(), viewRect.top());
    mapping.mappingKind = Kind::Board;
    // The product applies its left factor first: scene to pixel, then pixel to board.
    mapping.sceneToBoard = sceneToPixel * pixelToBoard;
    return mapping;
}

BoardMapping BoardMapping::fromScale(double mmPerUnit)
{
    BoardMapping mapping;
    // A NaN scale fails the comparison and an infinite one the finiteness test, both leaving
    // Pixels.
    if (mmPerUnit > 0.0 && std::isfinite(mmPerUnit)) {
        mapping.mappingKind = Kind::Scale;
        mapping.sceneToBoard = QTransform::fromScale(mmPerUnit, mmPerUnit);
    }
    return mapping;
}

QPointF BoardMapping::toBoard(const QPointF &scenePoint) const
{
    // A Scale mapping scales lengths but never moves places.
    return mappingKind == Kind::Board ? sceneToBoard.map(scenePoint) : scenePoint;
}

BoardMapping::Length BoardMapping::measure(const QLineF &sceneLine) const
{
    // Uses the transform whatever the kind: the identity for Pixels, so lengths stay in scene
    // units.
    const QPointF d = sceneToBoard.map(sceneLine.p2()) - sceneToBoard.map(sceneLine.p1());
    return {std::hypot(d.x(), d.y()), d.x(), d.y()};
}

QString BoardMapping::lengthText(double value, Kind kind, Unit unit)
{
    if (kind == Kind::Pixels)
        return QStringLiteral("%1 px").arg(value, 0, 'f', 1);
    // Example: 12.7 mm divided by 0.0254 reads as "500.0 mil".
    if (unit == Unit::Mil)
        return QStringLiteral("%1 mil").arg(value / MmPerMil, 0, 'f', 1);
    return QStringLiteral("%1 mm").arg(value, 0, 'f', 3);
}

QString BoardMapping::readout(const QLineF &sceneLine, Unit unit) const
{
    const Length length = measure(sceneLine);
    return QCoreApplication::translate("BoardMapping", "%1   \u0394x %2   \u0394y %3")
        .arg(lengthText(length.distance, mappingKind, unit), lengthText(length.dx, mappingKind, unit),
             lengthText(length.dy, mappingKind, unit));
}

QString BoardMapping::positionText(const QPointF &scenePoint, Unit unit) const
{
    // Scale and Pixels know no board origin, so no place is shown.
    if (mappingKind != Kind::Board)
        return QString();
    const QPointF board = toBoard(scenePoint);
    return QCoreApplication::translate("BoardMapping", "X %1   Y %2")
        .arg(lengthText(board.x(), mappingKind, unit), lengthText(board.y(), mappingKind, unit));
}
