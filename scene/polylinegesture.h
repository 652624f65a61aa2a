#pragma once

#include "scene/notesgesture.h"

class QGraphicsPolygonItem;

// Insert Polyline: each left press adds a corner, the cursor drags the last one, a right press
// takes the last one back and the space bar finishes the line. The unfinished line is no drag: it
// stays through a change of mode and is finished by the space bar in any mode.
class PolyLineGesture : public NotesGesture
{
public:
    using NotesGesture::NotesGesture;

    void press(QGraphicsSceneMouseEvent *event) override;
    // The last corner follows the cursor.
    bool move(QGraphicsSceneMouseEvent *event) override;

    bool isDrawing() const { return preview != nullptr; }
    // Takes back the last corner; a line of fewer than two corners is abandoned.
    void takeBackCorner();
    // Asks whether the figure is closed (from four corners on) and puts the line on the page.
    void finish();
    // Drops the unfinished line and says so with polyLineInserted(nullptr).
    void abandon();

private:
    QGraphicsPolygonItem *preview = nullptr;
};
