#pragma once

#include "scene/notesconstants.h"
#include "scene/notespathitem.h"

// A polyline annotation: one polygon added to an empty path; a closed figure repeats its
// first point at the end.
class NotesPolyLineItem : public NotesPathItem
{
public:
    enum { Type = Notes::PolyLineType };

    NotesPolyLineItem(const QPainterPath &path, const QColor &color, int width, Qt::PenStyle style,
                      QGraphicsItem *parent = nullptr);

    int type() const override { return Type; }
};
