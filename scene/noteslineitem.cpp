/*
 * Builds a freehand line that NotesPathItem bounds, hits and paints with the Freehand outline
 * kind.
 */
#include "scene/noteslineitem.h"

NotesLineItem::NotesLineItem(const QPainterPath &path, const QColor &color, int width, Qt::PenStyle style,
                             QGraphicsItem *parent)
    : NotesPathItem(LineOutline::Kind::Freehand, path, color, width, style, parent)
{
}
