/*
 * Builds a polyline from presses: the first press puts a two-point preview polygon on the scene,
 * each later press appends a point, and move() sets the last point to the cursor, so the polygon
 * always ends in a point that is not yet a corner. finish() turns the preview into a
 * NotesPolyLineItem and announces it through polyLineInserted; abandon() discards it and announces
 * null. A non-null preview marks a line in progress.
 */
#include "scene/polylinegesture.h"

#include "base/dialogs.h"
#include "scene/notespolylineitem.h"
#include "scene/notesscene.h"

#include <QGraphicsPolygonItem>
#include <QGraphicsSceneMouseEvent>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr double PolyLineZ = 1.0;
} // namespace

void PolyLineGesture::press(QGraphicsSceneMouseEvent *event)
{
    setDrag(QGraphicsView::RubberBandDrag);
    const QPointF p = event->scenePos();
    if (preview) {
        QPolygonF points = preview->polygon();
        points.append(p);
        preview->setPolygon(points);
        return;
    }
    // The first p is the corner just placed; the second is the one move() drags.
    preview = new QGraphicsPolygonItem(QPolygonF({p, p}));
    preview->setPen(QPen(QBrush(scene.lineColor()), double(scene.lineWidth()), scene.lineStyle(),
                         Qt::SquareCap, Qt::BevelJoin));
    preview->setBrush(Qt::NoBrush);
    makePreview(preview);
    scene.addItem(preview);
    setDrag(QGraphicsView::NoDrag);
}

bool PolyLineGesture::move(QGraphicsSceneMouseEvent *event)
{
    if (!preview)
        return false;
    QPolygonF points = preview->polygon();
    if (!points.isEmpty()) {
        points.last() = event->scenePos();
        preview->setPolygon(points);
    }
    return true;
}

void PolyLineGesture::takeBackCorner()
{
    // Expects a line in progress, as preview is read unchecked; [a, b, cursor] becomes [a, b], and
    // b then follows the cursor from the next move.
    QPolygonF points = preview->polygon();
    if (!points.isEmpty())
        points.removeLast();
    preview->setPolygon(points);
    if (points.size() < 2)
        abandon();
}

void PolyLineGesture::finish()
{
    if (!preview)
        return;
    QPolygonF points = preview->polygon();
    bool closed = false;
    // Four points are three corners and the cursor's point, the fewest that can close into a
    // figure.
    if (points.size() >= 4) {
        closed = Dialogs::current().question(
                     nullptr, NotesScene::tr("QUESTION"), NotesScene::tr("Closed Figure?"),
                     QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) == QMessageBox::Yes;
    }
    // The dialog ran an event loop; the line may have been abandoned meanwhile.
    if (!preview)
        return;
    // For corners a, b, c and the cursor's point, closing gives [a, b, c, a], otherwise [a, b, c].
    if (!points.isEmpty()) {
        if (closed)
            points.last() = points.first();
        else
            points.removeLast();
    }
    // One click, or clicks on one spot, draw nothing that could be seen or hit.
    const bool drawn = std::any_of(points.cbegin(), points.cend(),
                                   [&](const QPointF &q) { return !isClick(q, points.first()); });
    if (!drawn) {
        abandon();
        return;
    }
    QPainterPath path;
    path.addPolygon(points);
    auto *item = new NotesPolyLineItem(path, scene.lineColor(), scene.lineWidth(), scene.lineStyle());
    discard(preview);
    preview = nullptr;
    item->setZValue(PolyLineZ);
    scene.addItem(item);
    emit scene.polyLineInserted(item);
    setDrag(QGraphicsView::RubberBandDrag);
}

void PolyLineGesture::abandon()
{
    discard(preview);
    preview = nullptr;
    emit scene.polyLineInserted(nullptr);
    setDrag(QGraphicsView::RubberBandDrag);
}
