#pragma once

#include "scene/notesgesture.h"
#include "scene/notesscene.h"

#include <QGraphicsLineItem>
#include <QGraphicsSceneMouseEvent>

#include <cmath>

// Circles and rectangles are dragged alike: a guide line, kept outside the scene, remembers the
// press point and the cursor while a preview of the shape follows. The release replaces the
// preview by the finished item in the current style; a click without a drag gives nothing, since
// a zero-size shape can neither be seen nor hit.
template <class Item> class FramedShapeGesture : public NotesGesture
{
public:
    using NotesGesture::NotesGesture;

    void press(QGraphicsSceneMouseEvent *event) override
    {
        setDrag(QGraphicsView::RubberBandDrag);
        dropDrags();
        const QPointF p = event->scenePos();
        guideLine = new QGraphicsLineItem(QLineF(p, p));
        preview = new Item(QRectF(p, p), scene.lineColor(), scene.lineWidth(), scene.lineStyle());
        makePreview(preview);
        scene.addItem(preview);
        setDrag(QGraphicsView::NoDrag);
    }

    bool move(QGraphicsSceneMouseEvent *event) override
    {
        if (!preview || !guideLine)
            return false;
        const QLineF line(guideLine->line().p1(), event->scenePos());
        guideLine->setLine(line);
        preview->setRect(frame(line));
        return true;
    }

    void release(QGraphicsSceneMouseEvent *) override
    {
        const bool drawn = preview && guideLine;
        const QRectF rect = drawn ? preview->rect() : QRectF();
        cancel();
        if (!drawn)
            return;
        if (std::abs(rect.width()) >= MinimumExtent || std::abs(rect.height()) >= MinimumExtent) {
            auto *item = new Item(rect, scene.lineColor(), scene.lineWidth(), scene.lineStyle());
            scene.addItem(item);
            inserted(item);
        }
        setDrag(QGraphicsView::RubberBandDrag);
    }

    bool cancel() override
    {
        const bool dragging = isDragging();
        discard(preview);
        preview = nullptr;
        discard(guideLine);
        guideLine = nullptr;
        return dragging;
    }

    bool isDragging() const override { return preview || guideLine; }

protected:
    // The shape's rectangle for a drag along line.
    virtual QRectF frame(const QLineF &line) const = 0;
    virtual void inserted(Item *item) = 0;

private:
    QGraphicsLineItem *guideLine = nullptr;
    Item *preview = nullptr;
};
