#pragma once

// The JSON form of loaded notes pages printed by "quillmark-tool dump". Every value is read back
// from the notes document and the items the notes file reader built, so the dump shows exactly what
// the viewer would show.

#include "io/dsvlayer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <functional>

class QColor;
class QFont;
class QGraphicsScene;
class QPainterPath;
class QPointF;
class QRectF;
class NotesDocument;

namespace NotesJson {

// "#aarrggbb".
QString colorName(const QColor &color);

// All 40 fields of the record under their own names.
QJsonObject layerToJson(const DsvLayer &layer);
QJsonArray layersToJson(const QList<DsvLayer> &layers);

QJsonArray pointToJson(const QPointF &point);
QJsonArray rectToJson(const QRectF &rect);
// [[element type, x, y], ...] with the toolkit's element type numbers.
QJsonArray pathToJson(const QPainterPath &path);
QJsonObject fontToJson(const QFont &font);

// One page: title, date, comment, view rectangle, layer map and the items of each kind in the
// order the reader added them (file order).
QJsonObject pageToJson(const NotesDocument &document, int row);

// The whole document: {"format":[major,minor],"damaged":b,"pages":[...]}.
QJsonObject notesToJson(const NotesDocument &document, qint32 major, qint32 minor, bool damaged);

// The indented text of notesToJson, handed to write a page at a time: a review of a thousand
// pages is never held as one JSON document.
void writeNotesJson(const NotesDocument &document, qint32 major, qint32 minor, bool damaged,
                    const std::function<void(const QByteArray &)> &write);

} // namespace NotesJson
