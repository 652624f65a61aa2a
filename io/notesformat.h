#pragma once

// The ".nts" notes file's numbers: the version written, the stream version, the item data keys
// private to the file, and the smallest stream form of each record, which the reader uses to
// reject counts that cannot fit in what is left.
//
// Format 7.0 is written; formats 7 and later and the older formats (major below 7) are read.
// Every value goes through QDataStream at stream version 23 (big-endian). Fonts carry the
// features/axes tail of newer toolkits; a font's tail read from a file is kept on its text item
// (see FontTailKey) and written again as long as the item keeps that font.

#include <QtGlobal>

#include <type_traits>

class NotesCircleItem;
class NotesRectangleItem;

namespace NotesFile {

// Version written into new files (the window's fileVersionMajor / fileVersionMinor).
inline constexpr qint32 FormatMajor = 7;
inline constexpr qint32 FormatMinor = 0;
// QDataStream version used on both sides (Qt_6_10 in newer toolkits).
inline constexpr int StreamVersion = 23;

// Item data key under which a text item read from a file keeps the features/axes tail of its
// font, together with the font it belongs to (a QVariantList {QFont, QByteArray}). The writer
// uses the tail only while the item's font still equals that font; a font chosen later gets
// empty maps. Private to the notes file; nothing else reads it.
inline constexpr int FontTailKey = 0x4E54; // "NT"

// Item data key under which a picture read from a current-format file keeps its layer records as
// they stand, with the keyed map made of them and their count (a QVariantList {QVariantMap,
// qint64, QByteArray}). The writer copies the records while the picture's PictureLayersKey map is
// still that same map (not a copy with changes, not a new one): a save of an unchanged review
// converts no layers. Private to the notes file.
inline constexpr int LayerRecordsKey = 0x4E4C; // "NL"

// Sizes and limits of the records inside a file.
namespace Record {

// Smallest stream form of each value, used to reject counts that cannot fit in what is left.
constexpr qint64 StringMin = 4;   // null string: its length code only
constexpr qint64 ColorBytes = 11; // qint8 spec, five quint16
constexpr qint64 PointBytes = 16;
constexpr qint64 RectBytes = 32;
constexpr qint64 LineBytes = 32;
constexpr qint64 PixmapMin = 4; // null marker
constexpr qint64 PathMin = 4;   // empty path: element count 0
// number, two strings, eleven colours, fifteen qint32, eleven bool bytes.
constexpr qint64 LayerMin = 4 + 2 * StringMin + 11 * ColorBytes + 15 * 4 + 11;
// family, style name, 31 fixed bytes, families count, both tag-map counts (stream version 23).
constexpr qint64 FontMin = 2 * StringMin + 31 + 4 + 8;

// Counts inside a page are qint64 ("wide") in format 7 and qint32 in older formats.
constexpr qint64 pictureMin(bool wide)
{
    return PointBytes + PixmapMin + (wide ? 8 : 4);
}
constexpr qint64 TextMinOld = StringMin + FontMin + ColorBytes + PointBytes;
constexpr qint64 TextMin = TextMinOld + 8 + 4;
constexpr qint64 ArrowMin = LineBytes + ColorBytes + PointBytes;
constexpr qint64 BoxMin = RectBytes + ColorBytes + 4 + 4 + PointBytes;
constexpr qint64 PathRecordMin = PathMin + ColorBytes + 4 + 4 + PointBytes;
constexpr qint64 PageMin7 = 3 * StringMin + RectBytes + 7 * 8;

// Every repaint and click walks and paints all items of the page shown: a page of more than this
// many (drawings and pictures; a large antialiased arrow takes about 0.1 ms to paint) could no
// longer be paged through or clicked in without waiting. Reviews put dozens on a page.
constexpr qint64 MaxItemsPerPage = 500;
// Memory an item takes beyond its record: a text item keeps a whole text document with its layout,
// a drawing or picture little more than its own object.
constexpr qint64 TextItemCost = 24 * 1024;
constexpr qint64 ItemCost = 2 * 1024;

// QPainterPath element: qint32 type, two doubles; after the elements qint32 cStart and fill rule.
constexpr qint64 PathElementBytes = 4 + 8 + 8;

// Circles and rectangles are stored by their rectangle, freehand lines and polylines by their path;
// the rest of their records is the same.
template <class Shape>
constexpr bool isBox = std::is_same_v<Shape, NotesCircleItem> || std::is_same_v<Shape, NotesRectangleItem>;

} // namespace Record

// The review data of the notes (io/review.h), which the page records have no room for, follows the
// last page of a format 7 file: magic, quint32 version, quint32 payload length, then a CBOR map
// {"pages": [one entry per page in file order: null or the note's review]}. Readers of format 7
// stop after the announced pages and never see it; a document without review data writes none.
namespace Trailer {

inline constexpr char Magic[] = "QMREVIEW";
inline constexpr qint64 MagicBytes = 8;
inline constexpr quint32 Version = 1;
inline constexpr qint64 HeaderBytes = MagicBytes + 4 + 4;

// Bounds of what a reader takes from a file: the payload, its values, every text in it, and the
// nesting (map of pages, page list, review, reply list, reply).
// Every value of the payload is one element; a decoded element takes about 16 bytes.
inline constexpr quint32 MaxPayloadBytes = 16 * 1024 * 1024;
inline constexpr qint64 MaxElements = 1024 * 1024;
inline constexpr qint64 MaxTextBytes = 1024 * 1024;
inline constexpr int MaxDepth = 5;

} // namespace Trailer

} // namespace NotesFile
