#pragma once

// How places and lengths on a page translate into board units.
//
// A picture taken by the host comes with the view rectangle it shows, in board millimetres: its
// left and top edges are the rectangle's left and top, its right and bottom edges the rectangle's
// right and bottom (top + height), as the result files' zoom areas name them. A rectangle may run
// against the picture's axes (a negative width or height) and its pixels need not be square.
// Lengths are taken in the picture's own pixels, whatever the screen's pixel ratio.

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>

class BoardMapping
{
public:
    // Board: places and lengths in millimetres; Scale: lengths only, from a scale the user set;
    // Pixels: nothing known, lengths in scene units (picture pixels at the picture's own size).
    enum class Kind { Pixels, Scale, Board };
    enum class Unit { Mm, Mil };

    // A length and its two sides, in millimetres (scene units for Pixels).
    struct Length
    {
        double distance = 0.0;
        double dx = 0.0;
        double dy = 0.0;
    };

    BoardMapping() = default;
    // A picture of `pixels` taken under viewRect; pixelToScene maps its pixel coordinates (0, 0 at
    // the top-left corner of the first pixel) into the scene. Pixels when the rectangle or the
    // picture has no extent or the mapping cannot be inverted.
    static BoardMapping fromPicture(const QTransform &pixelToScene, const QSize &pixels,
                                    const QRectF &viewRect);
    // A page scale in millimetres per scene unit; Pixels unless it is positive.
    static BoardMapping fromScale(double mmPerUnit);

    Kind kind() const { return mappingKind; }
    // A scene point in board millimetres (Board only: elsewhere the point as it is).
    QPointF toBoard(const QPointF &scenePoint) const;
    Length measure(const QLineF &sceneLine) const;

    // "12.345 mm", "486.0 mil" (mm given), "25.4 px" (scene units given).
    static QString lengthText(double value, Kind kind, Unit unit);
    // The readout of a measurement: distance, then the two sides.
    QString readout(const QLineF &sceneLine, Unit unit) const;
    // A board place as "X … Y …"; empty unless Board.
    QString positionText(const QPointF &scenePoint, Unit unit) const;

private:
    Kind mappingKind = Kind::Pixels;
    QTransform sceneToBoard;
};
