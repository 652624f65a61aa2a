#pragma once

#include "scene/notesconstants.h"
#include "scene/notespathitem.h"

// A freehand line annotation: one move-to followed by one line-to per recorded cursor position.
class NotesLineItem : public NotesPathItem
{
public:
    enum { Type = Notes::LineType };

    NotesLineItem(const QPainterPath &path, const QColor &color, int width, Qt::PenStyle style,
                  QGraphicsItem *parent = nullptr);

    int type() const override { return Type; }
};
