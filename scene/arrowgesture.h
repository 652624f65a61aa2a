#pragma once

#include "scene/notesgesture.h"

class QGraphicsLineItem;

// Insert Arrow: a guide line from the press to the cursor; the release puts an arrow there.
class ArrowGesture : public NotesGesture
{
public:
    using NotesGesture::NotesGesture;

    void press(QGraphicsSceneMouseEvent *event) override;
    bool move(QGraphicsSceneMouseEvent *event) override;
    void release(QGraphicsSceneMouseEvent *event) override;
    bool cancel() override;
    bool isDragging() const override { return guideLine != nullptr; }

private:
    QGraphicsLineItem *guideLine = nullptr;
};
