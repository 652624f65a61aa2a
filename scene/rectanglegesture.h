#pragma once

#include "scene/framedshapegesture.h"
#include "scene/notesrectangleitem.h"

// Insert Rectangle: the press and the cursor are opposite corners.
class RectangleGesture : public FramedShapeGesture<NotesRectangleItem>
{
public:
    using FramedShapeGesture::FramedShapeGesture;

protected:
    QRectF frame(const QLineF &line) const override;
    void inserted(NotesRectangleItem *item) override;
};
