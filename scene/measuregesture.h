#pragma once

#include "scene/notesgesture.h"

#include <QLineF>
#include <QPair>
#include <QPointF>
#include <QString>

class MeasureRuler;
class NotesArrow;
class NotesTextItem;

// Measure: a ruler from the press to the cursor with the scene's readout beside its end; Shift
// holds it horizontal, vertical or at 45°. The released ruler stays on the page until the next
// press, a mode change or a cancel; nothing of it is an annotation, and exports never show it.
class MeasureGesture : public NotesGesture
{
public:
    using NotesGesture::NotesGesture;
    ~MeasureGesture() override;

    void press(QGraphicsSceneMouseEvent *event) override;
    bool move(QGraphicsSceneMouseEvent *event) override;
    void release(QGraphicsSceneMouseEvent *event) override;
    bool cancel() override;
    bool isDragging() const override { return ruler && dragging; }

    // The released ruler's line; null while dragging or when none is shown.
    QLineF shown() const;

    // A measurement kept on the page as items every reader knows: an arrow from the line's start
    // to its end (the head at the end) and a text with the length beside its middle, in the
    // page's style of new items. Both are in the scene on return.
    static QPair<NotesArrow *, NotesTextItem *> addDimension(NotesScene &scene, const QLineF &line,
                                                             const QString &text);

    // Where end goes when held to the nearest of horizontal, vertical and 45° from start.
    static QPointF constrained(const QPointF &start, const QPointF &end);

private:
    QPointF endOf(const QGraphicsSceneMouseEvent *event) const;
    void follow(QGraphicsSceneMouseEvent *event, bool released);

    MeasureRuler *ruler = nullptr;
    bool dragging = false;
};
