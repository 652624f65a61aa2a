/*
 * Turns a notes document into plain text lines that stay the same across a save and a read, so
 * that two versions can be compared line by line. noteLines writes each note's fields in a fixed
 * order, then its top-level drawings grouped by kind and sorted within each kind. text adds a
 * numbered heading to each note. The small helpers format numbers, points, boxes and strokes, and
 * oneLine keeps every value on a single line.
 */
#include "io/notesdifftext.h"

#include "io/notesdocument.h"
#include "io/notesreport.h"
#include "io/notessearch.h"
#include "scene/notesarrow.h"
#include "scene/notescircleitem.h"
#include "scene/noteslineitem.h"
#include "scene/notespictureitem.h"
#include "scene/notespolylineitem.h"
#include "scene/notesrectangleitem.h"
#include "scene/notestextitem.h"

#include <QCryptographicHash>
#include <QGraphicsPixmapItem>

namespace NotesDiffText {

namespace {

// For example 0.30000000000000004 becomes 30 after scaling and prints as 0.3, and 10.126 rounds to
// 1013 and prints as 10.13. With 12 significant digits, coordinates stay out of exponent form.
QString number(qreal value)
{
    // Rounded so that a value read back from the file never differs in its last digits.
    return QString::number(qRound64(value * 100) / 100.0, 'g', 12);
}

QString point(const QPointF &p)
{
    return number(p.x()) + QLatin1Char(' ') + number(p.y());
}

QString box(const QRectF &rect)
{
    return QStringLiteral("at %1 size %2 %3")
        .arg(point(rect.topLeft()), number(rect.width()), number(rect.height()));
}

// Backslashes are doubled first, so the \n written for a break can be told apart from a backslash
// followed by n in the text, which becomes \\n. \r\n is replaced before \n and \r, so a Windows
// break gives one \n, not two.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\\n"));
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\\n"));
    return text;
}

// The colour is written with its alpha (#AARRGGBB), so a change in transparency shows. The pen
// style is written as its enum number.
QString stroke(const QColor &color, int width, Qt::PenStyle style)
{
    return QStringLiteral("colour %1 width %2 style %3")
        .arg(color.name(QColor::HexArgb))
        .arg(width)
        .arg(int(style));
}

// The items of one kind sorted by their lines: their stacking order is not kept the same way
// through a save and a read, and the text must not change with it. Child items belong to their
// parents.
template <class Item, class Describe>
void addSorted(QStringList &lines, const QList<Item *> &items, Describe describe)
{
    // The scene's item list also holds children; skipping parented items keeps them from being
    // listed on their own.
    QStringList kind;
    for (const Item *item : items) {
        if (!item->parentItem())
            kind << describe(item);
    }
    // Sorting the finished lines makes the result independent of stacking order. Identical items
    // give identical lines, and both are kept.
    kind.sort();
    lines << kind;
}

QString pictureLine(const QGraphicsPixmapItem *item)
{
    const auto *picture = dynamic_cast<const NotesPictureItem *>(item);
    QByteArray png = picture ? picture->pngBytes() : QByteArray();
    QByteArray hash;
    // The stored PNG bytes are hashed when the item has them. Otherwise the pixels are hashed,
    // converted to one fixed format so the hash does not depend on how the pixmap holds them. Only
    // the first 16 hex digits (64 bits) are kept.
    if (!png.isEmpty()) {
        hash = QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex().left(16);
    } else {
        const QImage image = item->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        hash = QCryptographicHash::hash(QByteArrayView(image.constBits(), image.sizeInBytes()),
                                        QCryptographicHash::Sha256)
                   .toHex()
                   .left(16);
    }
    const QSize size = Notes::pictureSize(item);
    return QStringLiteral("picture at %1 size %2 %3 sha256 %4")
        .arg(point(item->pos()))
        .arg(size.width())
        .arg(size.height())
        .arg(QString::fromLatin1(hash));
}

template <class Line> QString pathLine(const char *kind, const Line *line)
{
    // The box is the path's bounding rectangle moved by the item's position, so it is in scene
    // coordinates. The count is of path elements, in which one curve takes several.
    return QStringLiteral("%1 %2 points %3 %4")
        .arg(QLatin1String(kind), box(line->path().boundingRect().translated(line->pos())))
        .arg(line->path().elementCount())
        .arg(stroke(line->color(), line->width(), line->style()));
}

template <class Box> QString boxLine(const char *kind, const Box *item)
{
    // The local rectangle is moved by the item's position, so equal shapes at different places
    // give different lines.
    return QStringLiteral("%1 %2 %3")
        .arg(QLatin1String(kind), box(item->rect().translated(item->pos())),
             stroke(item->color(), item->width(), item->style()));
}

} // namespace

QStringList noteLines(const NotesDocument &document, int row)
{
    const Review review = document.review(row);
    QStringList lines;
    // A note without a review shows id -, so the id line is always present.
    lines << QStringLiteral("id %1").arg(review.isNull() ? QStringLiteral("-")
                                                         : review.id.toString(QUuid::WithoutBraces));
    lines << QStringLiteral("title %1").arg(oneLine(document.title(row)));
    lines << QStringLiteral("date %1").arg(oneLine(document.date(row)));
    lines << QStringLiteral("status %1").arg(NotesReport::statusText(review));
    lines << QStringLiteral("author %1").arg(oneLine(review.author));
    lines << QStringLiteral("assignee %1").arg(oneLine(review.assignee));
    const QRectF view = document.viewRect(row);
    // A view rectangle that is set but null is also written as none.
    lines << (document.hasViewRect(row) && !view.isNull()
                  ? QStringLiteral("view %1 %2 %3")
                        .arg(point(view.topLeft()), number(view.width()), number(view.height()))
                  : QStringLiteral("view none"));
    const QString comment = NotesSearch::plainText(document.comment(row));
    // Each line of the comment's plain text becomes its own comment line, so editing one line
    // changes one line of output. An empty comment still gives one empty comment line.
    for (const QString &line : comment.split(QLatin1Char('\n')))
        lines << QStringLiteral("comment %1").arg(oneLine(line));
    // Replies keep their stored order. Their times are in UTC, so the text does not depend on the
    // machine's time zone.
    for (const ReviewReply &reply : review.replies)
        lines << QStringLiteral("reply %1 %2: %3")
                     .arg(oneLine(reply.author), reply.time.toUTC().toString(Qt::ISODate),
                          oneLine(reply.text));

    const NotesDocument::PageItems items = document.items(row);
    // The kinds always follow in this order, each sorted on its own.
    addSorted(lines, items.pictures, pictureLine);
    addSorted(lines, items.texts, [](const NotesTextItem *text) {
        return QStringLiteral("text at %1 rotation %2 colour %3: %4")
            .arg(point(text->pos()), number(text->rotation()), text->defaultTextColor().name(QColor::HexArgb),
                 oneLine(text->toPlainText()));
    });
    addSorted(lines, items.arrows, [](const NotesArrow *arrow) {
        const QLineF line = arrow->line().translated(arrow->pos());
        return QStringLiteral("arrow from %1 to %2 colour %3")
            .arg(point(line.p1()), point(line.p2()), arrow->color().name(QColor::HexArgb));
    });
    addSorted(lines, items.circles, [](const NotesCircleItem *item) { return boxLine("circle", item); });
    addSorted(lines, items.rectangles,
              [](const NotesRectangleItem *item) { return boxLine("rectangle", item); });
    addSorted(lines, items.freehandLines,
              [](const NotesLineItem *item) { return pathLine("freehand", item); });
    addSorted(lines, items.polyLines,
              [](const NotesPolyLineItem *item) { return pathLine("polyline", item); });
    return lines;
}

QString text(const NotesDocument &document)
{
    QString result;
    for (int row = 0; row < document.pageCount(); ++row) {
        // Headings count notes from 1, while rows count from 0.
        result += QStringLiteral("note %1\n").arg(row + 1);
        for (const QString &line : noteLines(document, row))
            result += QStringLiteral("  ") + line + QLatin1Char('\n');
    }
    return result;
}

} // namespace NotesDiffText
