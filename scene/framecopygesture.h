#pragma once

#include "scene/notesgesture.h"

// "Copy Frame to Clip Board": once chosen from the page menu, the next press starts the view's
// rubber band and its release copies the frame; nothing is drawn.
class FrameCopyGesture : public NotesGesture
{
public:
    using NotesGesture::NotesGesture;

    void arm() { pending = true; }
    bool isPending() const { return pending; }

    void press(QGraphicsSceneMouseEvent *) override {}
    void release(QGraphicsSceneMouseEvent *event) override;
    // Drops a pending copy; true when there was one.
    bool cancel() override;

private:
    bool pending = false;
};
