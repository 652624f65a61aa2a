#pragma once

#include "scene/notesgesture.h"

// Insert Text: a press places an empty text item, selected and ready for typing.
class TextGesture : public NotesGesture
{
public:
    using NotesGesture::NotesGesture;

    void press(QGraphicsSceneMouseEvent *event) override;
};
