#pragma once

#include "scene/framedshapegesture.h"
#include "scene/notescircleitem.h"

// Insert Circle: the press is the centre, the cursor a point of the circle.
class CircleGesture : public FramedShapeGesture<NotesCircleItem>
{
public:
    using FramedShapeGesture::FramedShapeGesture;

protected:
    QRectF frame(const QLineF &line) const override;
    void inserted(NotesCircleItem *item) override;
};
