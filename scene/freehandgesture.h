#pragma once

#include "scene/notesgesture.h"

class NotesLineItem;

// Insert Freehand Line: the preview records every cursor position from press to release.
class FreehandGesture : public NotesGesture
{
public:
    using NotesGesture::NotesGesture;

    void press(QGraphicsSceneMouseEvent *event) override;
    bool move(QGraphicsSceneMouseEvent *event) override;
    void release(QGraphicsSceneMouseEvent *event) override;
    bool cancel() override;
    bool isDragging() const override { return preview != nullptr; }

private:
    NotesLineItem *preview = nullptr;
};
