/*
 * Turns a loaded notes document into JSON. pageToJson reads a page's fields from the document and
 * its items kind by kind, each through a small converter for points, rectangles, paths, fonts,
 * colours, layer tables and review data. notesToJson puts all the pages under the format numbers
 * and the damage flag. writeNotesJson produces the same indented text as notesToJson, but a page
 * at a time through a callback: it writes the head of an empty document, then each page's own JSON
 * indented two levels, then the closing brackets. Layer tables are converted through a one-entry
 * cache held in function-static variables that every call shares.
 */
#include "tools/quillmark-tool/notesjson.h"

#include "io/notesdocument.h"
#include "scene/notesarrow.h"
#include "scene/notescircleitem.h"
#include "scene/notesconstants.h"
#include "scene/noteslineitem.h"
#include "scene/notespictureitem.h"
#include "scene/notespolylineitem.h"
#include "scene/notesrectangleitem.h"
#include "scene/notestextitem.h"

#include <QColor>
#include <QFont>
#include <QGraphicsScene>
#include <QJsonDocument>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

namespace NotesJson {

QString colorName(const QColor &color)
{
    // HexArgb puts alpha first, so opaque red comes out as #ffff0000.
    return color.name(QColor::HexArgb);
}

// Colour fields go through colorName, while flags and numbers go in unchanged. QJsonObject keeps
// its keys sorted, so in the printed JSON the fields appear in alphabetical order, whatever order
// the source lists them in.
QJsonObject layerToJson(const DsvLayer &l)
{
    // Declaration order of the record, so that a reader can follow the fields side by side.
    return QJsonObject{
        {QStringLiteral("number"), l.number},
        {QStringLiteral("name"), l.name},
        {QStringLiteral("comment"), l.comment},
        {QStringLiteral("extraflag1"), l.extraflag1},
        {QStringLiteral("allcol"), colorName(l.allcol)},
        {QStringLiteral("padcol"), colorName(l.padcol)},
        {QStringLiteral("padvisible"), l.padvisible},
        {QStringLiteral("ncpadcol"), colorName(l.ncpadcol)},
        {QStringLiteral("ncpadvisible"), l.ncpadvisible},
        {QStringLiteral("routecol"), colorName(l.routecol)},
        {QStringLiteral("routevisible"), l.routevisible},
        {QStringLiteral("coppercol"), colorName(l.coppercol)},
        {QStringLiteral("coppervisible"), l.coppervisible},
        {QStringLiteral("viacol"), colorName(l.viacol)},
        {QStringLiteral("viavisible"), l.viavisible},
        {QStringLiteral("figurecol"), colorName(l.figurecol)},
        {QStringLiteral("figurevisible"), l.figurevisible},
        {QStringLiteral("testptcol"), colorName(l.testptcol)},
        {QStringLiteral("testptvisible"), l.testptvisible},
        {QStringLiteral("areacol"), colorName(l.areacol)},
        {QStringLiteral("areavisible"), l.areavisible},
        {QStringLiteral("textcol"), colorName(l.textcol)},
        {QStringLiteral("textvisible"), l.textvisible},
        {QStringLiteral("selectcol"), colorName(l.selectcol)},
        {QStringLiteral("fillbrush"), l.fillbrush},
        {QStringLiteral("extraint1"), l.extraint1},
        {QStringLiteral("extraint2"), l.extraint2},
        {QStringLiteral("extraint3"), l.extraint3},
        {QStringLiteral("extraint4"), l.extraint4},
        {QStringLiteral("extraint5"), l.extraint5},
        {QStringLiteral("extraint6"), l.extraint6},
        {QStringLiteral("extraint7"), l.extraint7},
        {QStringLiteral("extraint8"), l.extraint8},
        {QStringLiteral("extraint9"), l.extraint9},
        {QStringLiteral("type"), l.type},
        {QStringLiteral("extraint10"), l.extraint10},
        {QStringLiteral("extraint11"), l.extraint11},
        {QStringLiteral("alphaval"), l.alphaval},
        {QStringLiteral("extraflag2"), l.extraflag2},
        {QStringLiteral("extraint12"), l.extraint12},
    };
}

QJsonArray layersToJson(const QList<DsvLayer> &layers)
{
    QJsonArray array;
    // One object per layer, in list order; an empty list gives [].
    for (const DsvLayer &layer : layers)
        array.append(layerToJson(layer));
    return array;
}

QJsonArray pointToJson(const QPointF &point)
{
    // Written as [x, y] in doubles.
    return QJsonArray{point.x(), point.y()};
}

QJsonArray rectToJson(const QRectF &rect)
{
    // Written as origin and size, not as two corners.
    return QJsonArray{rect.x(), rect.y(), rect.width(), rect.height()};
}

QJsonArray pathToJson(const QPainterPath &path)
{
    QJsonArray elements;
    // Every element is listed flat, so a cubic segment shows up as three entries: a CurveTo
    // element followed by two CurveToData elements. For example, a move to (0,0) then a line to
    // (10,5) gives [[0,0,0],[1,10,5]].
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        elements.append(QJsonArray{int(e.type), e.x, e.y});
    }
    return elements;
}

QJsonObject fontToJson(const QFont &font)
{
    // pointSizeF is -1 for a font set in pixels, and pixelSize is -1 for one set in points, so the
    // pair shows which unit the font uses.
    return QJsonObject{
        {QStringLiteral("family"), font.family()},       {QStringLiteral("pointSize"), font.pointSizeF()},
        {QStringLiteral("pixelSize"), font.pixelSize()}, {QStringLiteral("weight"), font.weight()},
        {QStringLiteral("italic"), font.italic()},       {QStringLiteral("underline"), font.underline()},
        {QStringLiteral("strikeOut"), font.strikeOut()},
    };
}

namespace {

// The pages and pictures of a review mostly share one layer table (one map, read once): its JSON
// is made once too.
QJsonArray layerMapToJson(const QVariantMap &map)
{
    static QVariantMap lastMap;
    static QJsonArray last;
    // The cache compares shared data, not content: isSharedWith holds only for a copy of the map
    // converted last, which costs one pointer comparison instead of a walk over every layer. Empty
    // maps are always converted, because they may carry no data at all and would otherwise match
    // one another.
    if (map.isEmpty() || !map.isSharedWith(lastMap)) {
        last = layersToJson(layerListFromMap(map));
        // Keeping a copy of the map holds its data alive, so a different map cannot later reuse
        // the same data and be taken for it.
        lastMap = map;
    }
    return last;
}

// Items of one kind in file order: the reader gives every item the same stacking value, so
// ascending stacking order (the page walk's order reversed) is the order in which they were added.
// Child items belong to their parents and are not listed on their own.
template <class Item, class ToJson> QJsonArray inFileOrder(const QList<Item *> &items, ToJson toJson)
{
    QJsonArray result;
    // Walks the list from back to front; items with a parent are skipped.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if (!(*it)->parentItem())
            result.append(toJson(*it));
    }
    return result;
}

template <class Box> QJsonObject boxToJson(const QGraphicsItem *item)
{
    // Box is chosen by the caller from the list the item came from, so each list must hold only
    // items of that class for the static_cast to be right.
    const auto *box = static_cast<const Box *>(item);
    return QJsonObject{
        {QStringLiteral("rect"), rectToJson(box->rect())}, {QStringLiteral("color"), colorName(box->color())},
        {QStringLiteral("width"), box->width()},           {QStringLiteral("style"), int(box->style())},
        {QStringLiteral("pos"), pointToJson(box->pos())},
    };
}

template <class Line> QJsonObject lineToJson(const QGraphicsItem *item)
{
    // The path is in item coordinates; pos gives its offset in the scene.
    const auto *line = static_cast<const Line *>(item);
    return QJsonObject{
        {QStringLiteral("path"), pathToJson(line->path())},
        {QStringLiteral("color"), colorName(line->color())},
        {QStringLiteral("width"), line->width()},
        {QStringLiteral("style"), int(line->style())},
        {QStringLiteral("pos"), pointToJson(line->pos())},
    };
}

QJsonObject pictureToJson(const QGraphicsItem *item)
{
    // The size comes from the picture's header: dumping never decodes a picture.
    const QSize size = Notes::pictureSize(item);
    // Layers are converted only when the picture's flag says it has them; otherwise an empty array
    // is written, so every picture object has the same keys.
    const bool hasLayers = item->data(PictureHasLayersKey).toBool();
    const QJsonArray layers = hasLayers ? layerMapToJson(item->data(PictureLayersKey).toMap()) : QJsonArray();
    return QJsonObject{
        {QStringLiteral("pos"), pointToJson(item->pos())},
        {QStringLiteral("size"), QJsonArray{size.width(), size.height()}},
        {QStringLiteral("hasLayers"), hasLayers},
        {QStringLiteral("layers"), layers},
    };
}

QJsonObject textToJson(const QGraphicsItem *item)
{
    const auto *text = static_cast<const NotesTextItem *>(item);
    // Both forms are written: the HTML keeps the formatting that the plain text drops.
    return QJsonObject{
        {QStringLiteral("plain"), text->toPlainText()},
        {QStringLiteral("html"), text->toHtml()},
        {QStringLiteral("font"), fontToJson(text->font())},
        {QStringLiteral("color"), colorName(text->defaultTextColor())},
        {QStringLiteral("pos"), pointToJson(text->pos())},
        {QStringLiteral("rotation"), text->rotation()},
    };
}

QJsonObject arrowToJson(const QGraphicsItem *item)
{
    const auto *arrow = static_cast<const NotesArrow *>(item);
    // The end points are in item coordinates, with pos as the offset, in the same way as the lines
    // and boxes.
    const QLineF line = arrow->line();
    return QJsonObject{
        {QStringLiteral("line"), QJsonArray{line.x1(), line.y1(), line.x2(), line.y2()}},
        {QStringLiteral("color"), colorName(arrow->color())},
        {QStringLiteral("pos"), pointToJson(arrow->pos())},
    };
}

QString timeText(const QDateTime &time)
{
    // Converted to UTC before formatting, so one moment gives the same text in any time zone. An
    // invalid time gives an empty string rather than a missing key.
    return time.isValid() ? time.toUTC().toString(Qt::ISODate) : QString();
}

// The review data of a note; a note without any shows the defaults (status open, no id).
void insertReview(QJsonObject &page, const Review &review)
{
    QJsonArray replies;
    // The replies are kept in the order the review holds them.
    for (const ReviewReply &reply : review.replies) {
        replies.append(QJsonObject{{QStringLiteral("author"), reply.author},
                                   {QStringLiteral("time"), timeText(reply.time)},
                                   {QStringLiteral("text"), reply.text}});
    }
    // A null review gets an empty id; WithoutBraces leaves out the braces around the UUID text.
    page.insert(QStringLiteral("id"), review.isNull() ? QString() : review.id.toString(QUuid::WithoutBraces));
    page.insert(QStringLiteral("status"), reviewStatusWord(review.status));
    page.insert(QStringLiteral("verdict"), review.verdictLetter);
    page.insert(QStringLiteral("author"), review.author);
    page.insert(QStringLiteral("assignee"), review.assignee);
    page.insert(QStringLiteral("created"), timeText(review.created));
    page.insert(QStringLiteral("modified"), timeText(review.modified));
    page.insert(QStringLiteral("replies"), replies);
}

} // namespace

QJsonObject pageToJson(const NotesDocument &document, int row)
{
    QJsonObject page{
        {QStringLiteral("title"), document.title(row)},
        {QStringLiteral("date"), document.date(row)},
        {QStringLiteral("comment"), document.comment(row)},
    };
    // Always four numbers: a page without a host view has the null rectangle, as in the file.
    page.insert(QStringLiteral("viewRect"), rectToJson(document.viewRect(row)));
    // Null rather than an empty array when the page has no layer map, so "no table" can be told
    // apart from an empty table.
    page.insert(QStringLiteral("layerMap"), document.hasLayerMap(row)
                                                ? QJsonValue(layerMapToJson(document.layerMap(row)))
                                                : QJsonValue(QJsonValue::Null));

    // The items are fetched once, already split by kind, and every kind gets an array, even an
    // empty one.
    const NotesDocument::PageItems items = document.items(row);
    page.insert(QStringLiteral("pictures"), inFileOrder(items.pictures, pictureToJson));
    page.insert(QStringLiteral("texts"), inFileOrder(items.texts, textToJson));
    page.insert(QStringLiteral("arrows"), inFileOrder(items.arrows, arrowToJson));
    page.insert(QStringLiteral("circles"), inFileOrder(items.circles, boxToJson<NotesCircleItem>));
    page.insert(QStringLiteral("rectangles"), inFileOrder(items.rectangles, boxToJson<NotesRectangleItem>));
    page.insert(QStringLiteral("freehandLines"), inFileOrder(items.freehandLines, lineToJson<NotesLineItem>));
    page.insert(QStringLiteral("polylines"), inFileOrder(items.polyLines, lineToJson<NotesPolyLineItem>));
    insertReview(page, document.review(row));
    return page;
}

QJsonObject notesToJson(const NotesDocument &document, qint32 major, qint32 minor, bool damaged)
{
    QJsonArray pages;
    // A document without pages gives "pages": []. writeNotesJson relies on this to build the frame
    // of its output.
    for (int row = 0; row < document.pageCount(); ++row)
        pages.append(pageToJson(document, row));
    return QJsonObject{
        {QStringLiteral("format"), QJsonArray{major, minor}},
        {QStringLiteral("damaged"), damaged},
        {QStringLiteral("pages"), pages},
    };
}

void writeNotesJson(const NotesDocument &document, qint32 major, qint32 minor, bool damaged,
                    const std::function<void(const QByteArray &)> &write)
{
    // The document without pages ends in the pages' empty list, "[\n    ]\n}\n"; each page goes
    // before that end as the whole document's text would have it: two levels in, comma-separated.
    const QByteArray empty = QJsonDocument(notesToJson(NotesDocument(), major, minor, damaged)).toJson();
    // The 8 bytes that close the empty list and the root object. They are cut off here and written
    // again after the last page.
    const QByteArray end("    ]\n}\n");
    write(empty.left(empty.size() - end.size()));
    // Pages sit two levels deep, inside the root object and inside the pages array, at 4 spaces
    // per level. Prefixing every line of a page's own JSON with 8 spaces puts its braces at 8 and
    // its keys at 12, as the whole document's text would.
    const QByteArray indent(8, ' ');
    for (int row = 0; row < document.pageCount(); ++row) {
        const QByteArray page = QJsonDocument(pageToJson(document, row)).toJson();
        QByteArray nested;
        // Roughly one and a half times the page text, to leave room for the added indentation
        // without growing the buffer line by line.
        nested.reserve(page.size() * 3 / 2);
        for (qsizetype at = 0; at < page.size();) {
            // The indented text ends with a newline, so each search finds one. line is the index
            // just past it, so the slice includes the newline.
            const qsizetype line = page.indexOf('\n', at) + 1;
            nested.append(indent).append(page.constData() + at, line - at);
            at = line;
        }
        // Drops the page's last newline so that the separator follows the closing brace: "
        // },\n" between pages and "        }\n" after the last one.
        nested.chop(1);
        nested.append(row + 1 < document.pageCount() ? ",\n" : "\n");
        write(nested);
    }
    write(end);
}

} // namespace NotesJson
