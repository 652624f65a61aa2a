/*
 * Builds a polyline that NotesPathItem bounds, hits and paints with the PolyLine outline kind.
 */
#include "scene/notespolylineitem.h"

NotesPolyLineItem::NotesPolyLineItem(const QPainterPath &path, const QColor &color, int width,
                                     Qt::PenStyle style, QGraphicsItem *parent)
    : NotesPathItem(LineOutline::Kind::PolyLine, path, color, width, style, parent)
{
}
