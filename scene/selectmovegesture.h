#pragma once

#include "scene/notesgesture.h"

// Select/Move: the items take the press themselves (selection, their own drag, a text cursor); a
// left press on an item starts a move that its release reports with itemMoved.
class SelectMoveGesture : public NotesGesture
{
public:
    using NotesGesture::NotesGesture;

    // Forgets a move; every press starts without one.
    void forget() { moving = false; }
    void press(QGraphicsSceneMouseEvent *event) override;
    // The items follow the cursor, not a preview.
    bool move(QGraphicsSceneMouseEvent *) override { return true; }
    void release(QGraphicsSceneMouseEvent *event) override;

private:
    // A left press may move the pressed item; only then does its release record a move.
    bool moving = false;
    QPointF startPos;
};
