#include "io/notesreader.h"

#include "io/dsvlayer.h"
#include "io/fontstream.h"
#include "io/notesdocument.h"
#include "io/reviewtrailer.h"
#include "scene/notesarrow.h"
#include "scene/notescircleitem.h"
#include "scene/notesconstants.h"
#include "scene/noteslineitem.h"
#include "scene/notespictureitem.h"
#include "scene/notespolylineitem.h"
#include "scene/notesrectangleitem.h"
#include "scene/notesscene.h"
#include "scene/notestextdocument.h"
#include "scene/notestextitem.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QHash>
#include <QImageReader>
#include <QPainterPath>
#include <QtEndian>

#include <zlib.h>

#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

namespace {

using namespace NotesFile;
using namespace NotesFile::Record;

// Pictures are decoded only when shown. The checksums of the small critical chunks (header,
// palette, end) are tested here, so that a picture whose size or colours cannot be trusted makes
// the file count as damaged. The image data's checksums are left to the decoder when the picture
// is shown: a damaged picture body then shows as a damaged picture on its page, and the pages
// after it are kept instead of being cut off with it. png is a complete, walked PNG.
bool criticalChunksIntact(const QByteArray &png)
{
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        const char *type = png.constData() + at + 4;
        const qsizetype end = at + 8 + qsizetype(length);
        if (end + 4 > png.size())
            return false;
        const bool critical = type[0] >= 'A' && type[0] <= 'Z';
        if (critical && std::memcmp(type, "IDAT", 4) != 0 &&
            ::crc32(0, reinterpret_cast<const Bytef *>(type), uInt(4 + length)) !=
                qFromBigEndian<quint32>(png.constData() + end))
            return false;
        at = end + 4;
    }
    return true;
}

// Reads one notes file. Every read is checked; the first failure or impossible count ends the
// whole read, and the page being read is dropped with everything made for it.
class Reader
{
public:
    Reader(QDataStream &in, NotesDocument &document, const SceneFactory &createScene,
           const ReadOptions &options, ReadResult &result)
        : in(in)
        , device(in.device())
        , whole(wholeOf(device))
        , document(document)
        , createScene(createScene)
        , options(options)
        , result(result)
    {
    }

    void run();

private:
    // One page under construction; its scene is deleted unless the page completes.
    struct PageBuild
    {
        std::unique_ptr<NotesScene> scene;
        QString title;
        QString date;
        QString comment;
        QRectF viewRect;
        QList<DsvLayer> layers; // of all pictures, in file order
        bool hasLayerMap = false;
        // The keyed map of the only picture that brought layers: the page's map is the same.
        QVariantMap onlyPictureMap;
        int picturesWithLayers = 0;
        bool flattened = false; // rich text beyond the layout budget (see ReadResult)
    };

    // The bytes of the whole stream when they are all in memory (a buffer), else null.
    static const QByteArray *wholeOf(QIODevice *device)
    {
        const auto *buffer = qobject_cast<const QBuffer *>(device);
        return buffer ? &buffer->data() : nullptr;
    }
    // Copies n bytes found at pos into to without moving the read position; false past the end.
    bool peekAt(qint64 pos, char *to, qint64 n);
    // After the layer count of a picture: true, with the stream past them, when the records that
    // follow are the same bytes as the previous picture's (their layers and map are reused).
    bool sameRecordsAsBefore(qint64 count);

    bool ok() const { return in.status() == QDataStream::Ok; }
    qint64 remaining() const { return device->size() - device->pos(); }
    bool fail(QDataStream::Status status)
    {
        if (ok())
            in.setStatus(status);
        return false;
    }
    // count records of at least minBytes each must fit in what is left; negative counts read none.
    bool fits(qint64 count, qint64 minBytes)
    {
        return count <= remaining() / minBytes || fail(QDataStream::ReadPastEnd);
    }

    bool readColor(QColor &color);
    // A picture: empty png for a null picture; size from its header.
    bool readPicturePng(QByteArray &png, QSize &size);
    // Charges a picture of this size, found at byte start, against the file's budget of pixels.
    bool chargePixels(const QSize &size, qint64 start);
    // Charges the pictures rich text carries as data: URLs, which are decoded when it is laid out.
    bool chargeHtmlPictures(const QString &html, qint64 start);
    bool readPath(QPainterPath &path);
    bool readPenStyle(Qt::PenStyle &style);
    bool checkLayerColors();
    bool readLayers(qint64 count, QList<DsvLayer> &layers);
    bool readCount(bool wide, qint64 &count);
    // Admits one more item of the page whose record began at `start`, charging its memory against
    // the file's budget; false (reading stops) past the budget or the items a page may hold.
    bool admitItem(qint64 start, qint64 cost);

    // The review data after the last page of a format 7 file, when there is any.
    void readReviews();

    bool beginPage(PageBuild &page);
    void finishPage(PageBuild &page);
    bool readPage7();
    // false when reading ends: damage, or (stream still good) the null picture that ends a 4.x file.
    bool readOldPage();
    bool readPictures(PageBuild &page, bool wide);
    bool readPicture(PageBuild &page, bool wide);
    // The layers after a picture: as records, their list and, when they repeat, their map.
    struct PictureLayers
    {
        qint64 count = 0;
        QList<DsvLayer> layers;
        // The layer records of a current-format file as they stand, written back while the
        // picture keeps the map made of them (see LayerRecordsKey).
        QByteArray records;
        QVariantMap map;
    };
    bool readPictureLayers(PictureLayers &read, bool wide);
    void keepPictureLayers(PageBuild &page, NotesPictureItem *picture, PictureLayers &read);
    bool readTexts(PageBuild &page, bool wide, bool withRotation);
    bool readArrows(PageBuild &page, bool wide);
    bool readGeometry(QRectF &rect);
    bool readGeometry(QPainterPath &path) { return readPath(path); }
    template <class Shape> bool readShapeRecords(PageBuild &page, bool wide);
    // Circles, rectangles, freehand lines and polylines, in the order of the file.
    bool readShapes(PageBuild &page, bool wide)
    {
        return readShapeRecords<NotesCircleItem>(page, wide) &&
               readShapeRecords<NotesRectangleItem>(page, wide) &&
               readShapeRecords<NotesLineItem>(page, wide) && readShapeRecords<NotesPolyLineItem>(page, wide);
    }

    QDataStream &in;
    QIODevice *device;
    const QByteArray *whole;
    NotesDocument &document;
    const SceneFactory &createScene;
    const ReadOptions &options;
    ReadResult &result;
    qint64 version10 = 0; // major * 10 + minor (minor <= 0 adds nothing)
    // Pixels the pictures of this file may still claim (see run()).
    qint64 pixelsLeft = 0;
    // Memory the items of this file may still claim (see run()), and the items of the page read.
    qint64 itemBytesLeft = 0;
    qint64 pageItems = 0;
    // What the layout of this file's rich texts may still cost (see NotesTextDocument).
    qint64 layoutLeft = NotesTextDocument::MaxFileCost;
    // Keyed layer maps already made, by the layer records they were made of.
    static constexpr qsizetype MaxSharedLayerMaps = 256;
    QHash<QByteArray, QVariantMap> mapsByRecords;
    // The previous picture's layer records, what they were read as, and their map.
    struct KnownRecords
    {
        qint64 count = 0;
        QByteArray bytes;
        QList<DsvLayer> layers;
        QVariantMap map;
    } lastRecords;
};

bool Reader::peekAt(qint64 pos, char *to, qint64 n)
{
    if (whole) {
        if (pos < 0 || n > whole->size() - pos)
            return false;
        std::memcpy(to, whole->constData() + pos, size_t(n));
        return true;
    }
    return device->seek(pos) && device->peek(to, n) == n;
}

bool Reader::sameRecordsAsBefore(qint64 count)
{
    const qint64 pos = device->pos();
    const QByteArray &known = lastRecords.bytes;
    if (!whole || known.isEmpty() || count != lastRecords.count || known.size() > whole->size() - pos ||
        std::memcmp(whole->constData() + pos, known.constData(), size_t(known.size())) != 0)
        return false;
    return device->seek(pos + known.size());
}

bool Reader::readColor(QColor &color)
{
    if (remaining() < ColorBytes)
        return fail(QDataStream::ReadPastEnd);
    // Colour specs run from Invalid (0) to ExtendedRgb (5); anything else is not a colour.
    const QByteArray spec = device->peek(1);
    if (spec.size() != 1 || spec.at(0) < QColor::Invalid || spec.at(0) > QColor::ExtendedRgb)
        return fail(QDataStream::ReadCorruptData);
    in >> color;
    return ok();
}

// A picture is a qint32 marker (0: null) followed by a whole PNG with no length in front. The PNG's
// chunks are walked first, each length checked against the bytes left, so that only a complete
// PNG of known size is taken and the stream continues right after it. The picture is not decoded
// here: its header gives its size, which is charged against the file's budget of pixels.
bool Reader::readPicturePng(QByteArray &png, QSize &size)
{
    qint32 marker = 0;
    in >> marker;
    if (!ok())
        return false;
    png.clear();
    size = QSize();
    if (marker == 0)
        return true;
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    const qint64 start = device->pos();
    const qint64 available = remaining();
    if (device->peek(8) != signature)
        return fail(available < 8 ? QDataStream::ReadPastEnd : QDataStream::ReadCorruptData);
    qint64 offset = 8;
    for (;;) {
        // Each chunk: quint32 data length, four-letter type, data, CRC.
        if (available - offset < 12)
            return fail(QDataStream::ReadPastEnd);
        char header[8];
        if (!peekAt(start + offset, header, 8))
            return fail(QDataStream::ReadPastEnd);
        const quint32 length = qFromBigEndian<quint32>(header);
        if (length > 0x7FFFFFFFu)
            return fail(QDataStream::ReadCorruptData);
        offset += 12 + qint64(length);
        if (offset > available)
            return fail(QDataStream::ReadPastEnd);
        // One picture is read in one piece; the stream reads at most 2 GiB at a time.
        if (offset > std::numeric_limits<int>::max())
            return fail(QDataStream::ReadCorruptData);
        if (std::memcmp(header + 4, "IEND", 4) == 0)
            break;
    }
    if (!device->seek(start))
        return fail(QDataStream::ReadCorruptData);
    png.resize(offset);
    if (in.readRawData(png.data(), int(offset)) != offset)
        return fail(QDataStream::ReadPastEnd);
    size = NotesPictureItem::pngSize(png);
    if (!size.isValid() || !criticalChunksIntact(png))
        return fail(QDataStream::ReadCorruptData);
    return chargePixels(size, start);
}

bool Reader::chargePixels(const QSize &size, qint64 start)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    if (size.width() > NotesPictureItem::MaxEdge || size.height() > NotesPictureItem::MaxEdge ||
        pixels > NotesPictureItem::MaxPixels || pixels > pixelsLeft) {
        result.message =
            QCoreApplication::translate("WdgNotes",
                                        "Reading stopped at byte %1 of %2: a picture of %3 x %4 pixels there "
                                        "is larger than this file can hold.")
                .arg(start)
                .arg(device->size())
                .arg(size.width())
                .arg(size.height());
        return fail(QDataStream::ReadCorruptData);
    }
    pixelsLeft -= pixels;
    return true;
}

bool Reader::chargeHtmlPictures(const QString &html, qint64 start)
{
    qsizetype at = 0;
    while ((at = html.indexOf(QLatin1String("data:"), at, Qt::CaseInsensitive)) >= 0) {
        const qsizetype comma = html.indexOf(QLatin1Char(','), at);
        if (comma < 0)
            break;
        qsizetype end = comma + 1;
        while (end < html.size() && !QStringLiteral("\"'<>) \t\r\n").contains(html.at(end)))
            ++end;
        const QStringView header = QStringView(html).mid(at, comma - at);
        const QByteArray payload = QStringView(html).mid(comma + 1, end - comma - 1).toLatin1();
        at = end;
        QByteArray bytes = header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)
                               ? QByteArray::fromBase64(payload)
                               : QByteArray::fromPercentEncoding(payload);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        QSize size = reader.size();
        // A format that does not say its size up front is decoded (the reader's own allocation
        // limit applies) to learn it.
        if (!size.isValid() && reader.canRead())
            size = reader.read().size();
        if (size.isValid() && !chargePixels(size, start))
            return false;
    }
    return true;
}

// The toolkit's path reader trusts its element count and accepts any element sequence; the bytes
// are checked here first (count against what is left, element types, curve structure, start index,
// fill rule) and then handed to it, so it only ever sees a path it can draw.
bool Reader::readPath(QPainterPath &path)
{
    const qint64 start = device->pos();
    qint32 count = 0;
    in >> count;
    if (!ok())
        return false;
    if (count > 0) {
        if (count > (remaining() - 8) / PathElementBytes)
            return fail(QDataStream::ReadPastEnd);
        int curveData = 0; // CurveToData elements still owed to the last CurveTo
        for (qint32 i = 0; i < count; ++i) {
            qint32 type = -1;
            in >> type;
            if (!ok() || in.skipRawData(16) != 16)
                return fail(QDataStream::ReadPastEnd);
            bool valid = false;
            if (type < QPainterPath::MoveToElement || type > QPainterPath::CurveToDataElement)
                valid = false;
            else if (i == 0)
                valid = type == QPainterPath::MoveToElement;
            else if (curveData > 0)
                valid = type == QPainterPath::CurveToDataElement;
            else
                valid = type != QPainterPath::CurveToDataElement;
            if (!valid)
                return fail(QDataStream::ReadCorruptData);
            if (type == QPainterPath::CurveToElement)
                curveData = 2;
            else if (type == QPainterPath::CurveToDataElement)
                --curveData;
        }
        qint32 cStart = 0;
        qint32 fillRule = 0;
        in >> cStart >> fillRule;
        if (!ok())
            return false;
        if (curveData != 0 || cStart < 0 || cStart >= count ||
            (fillRule != Qt::OddEvenFill && fillRule != Qt::WindingFill))
            return fail(QDataStream::ReadCorruptData);
    } else if (count < 0) {
        // The toolkit reads no elements, then the start index and fill rule, and gives an empty path.
        if (remaining() < 8)
            return fail(QDataStream::ReadPastEnd);
    }
    if (!device->seek(start))
        return fail(QDataStream::ReadCorruptData);
    QPainterPath fresh; // 6.4's reader may append to a non-empty target
    in >> fresh;
    if (!ok())
        return false;
    // A path of one move is empty to the toolkit, which writes it as no path at all; a negative
    // count leaves a path of no elements that still holds the start index and fill rule read after
    // it, which the toolkit would write after a count of 0 and so put every later value out of step
    // (a file that read well would save damaged). Both are taken as the plain empty path.
    path = fresh.isEmpty() || fresh.elementCount() == 0 ? QPainterPath() : fresh;
    return true;
}

bool Reader::readPenStyle(Qt::PenStyle &style)
{
    qint32 value = 0;
    in >> value;
    if (!ok())
        return false;
    if (value < Qt::NoPen || value > Qt::CustomDashLine)
        return fail(QDataStream::ReadCorruptData);
    style = Qt::PenStyle(value);
    return true;
}

// A layer record holds eleven colours after its number and two strings. Their spec bytes are
// checked before the record is read, as readColor does for the annotation colours.
bool Reader::checkLayerColors()
{
    const qint64 start = device->pos();
    const qint64 available = remaining();
    const auto bytesAt = [&](qint64 offset, qint64 size) {
        return device->seek(start + offset) ? device->peek(size) : QByteArray();
    };
    QDataStream::Status status = QDataStream::Ok;
    qint64 offset = 4; // number
    for (int i = 0; i < 2 && status == QDataStream::Ok; ++i) {
        const QByteArray size = bytesAt(offset, 4);
        if (size.size() != 4) {
            status = QDataStream::ReadPastEnd;
            break;
        }
        const quint32 bytes = qFromBigEndian<quint32>(size.constData());
        offset += 4;
        if (bytes == 0xFFFFFFFFu)
            continue; // null string
        if ((bytes & 1u) != 0)
            status = QDataStream::ReadCorruptData;
        offset += bytes;
    }
    if (status == QDataStream::Ok) {
        const QByteArray colours = offset <= available ? bytesAt(offset, 11 * ColorBytes) : QByteArray();
        if (colours.size() != 11 * ColorBytes)
            status = QDataStream::ReadPastEnd;
        for (int i = 0; status == QDataStream::Ok && i < 11; ++i) {
            const char spec = colours.at(i * int(ColorBytes));
            if (spec < QColor::Invalid || spec > QColor::ExtendedRgb)
                status = QDataStream::ReadCorruptData;
        }
    }
    if (!device->seek(start) && status == QDataStream::Ok)
        status = QDataStream::ReadCorruptData;
    return status == QDataStream::Ok || fail(status);
}

bool Reader::readLayers(qint64 count, QList<DsvLayer> &layers)
{
    if (!fits(count, LayerMin))
        return false;
    for (qint64 i = 0; i < count; ++i) {
        if (!checkLayerColors())
            return false;
        DsvLayer layer;
        in >> layer;
        if (!ok())
            return false;
        layers.append(layer);
    }
    return true;
}

bool Reader::readCount(bool wide, qint64 &count)
{
    if (wide) {
        in >> count;
    } else {
        qint32 narrow = 0;
        in >> narrow;
        count = narrow;
    }
    return ok();
}

bool Reader::admitItem(qint64 start, qint64 cost)
{
    // What the record held is in memory too, mostly several times over (path, text, picture bytes).
    cost += 4 * (device->pos() - start);
    if (++pageItems <= MaxItemsPerPage && cost <= itemBytesLeft) {
        itemBytesLeft -= cost;
        return true;
    }
    const QString at = QString::number(start);
    const QString size = QString::number(device->size());
    result.message =
        pageItems > MaxItemsPerPage
            ? QCoreApplication::translate("WdgNotes", "Reading stopped at byte %1 of %2: the page there "
                                                      "holds more than %3 drawings and pictures.")
                  .arg(at, size, QString::number(MaxItemsPerPage))
            : QCoreApplication::translate("WdgNotes", "Reading stopped at byte %1 of %2: there are more "
                                                      "drawings there than a file of this size can hold.")
                  .arg(at, size);
    return fail(QDataStream::ReadCorruptData);
}

bool Reader::beginPage(PageBuild &page)
{
    pageItems = 0;
    page.scene.reset(createScene ? createScene() : nullptr);
    if (!page.scene)
        return fail(QDataStream::ReadCorruptData);
    const qint64 start = device->pos();
    in >> page.title >> page.date >> page.comment;
    if (!ok() || !chargeHtmlPictures(page.comment, start))
        return false;
    page.flattened = !NotesTextDocument::withinBudget(page.comment);
    return true;
}

void Reader::finishPage(PageBuild &page)
{
    NotesDocument::Note note;
    note.title = page.title;
    note.date = page.date;
    note.comment = page.comment;
    note.hasViewRect = true;
    note.viewRect = page.viewRect;
    note.hasLayerMap = page.hasLayerMap;
    if (page.hasLayerMap)
        note.layerMap = page.picturesWithLayers == 1 ? page.onlyPictureMap : layerListToMap(page.layers);
    note.scene = page.scene.release(); // the document owns it now
    const int row = document.appendPage(note);
    if (result.firstRow < 0)
        result.firstRow = row;
    if (page.title.isEmpty())
        result.untitledRows.append(row);
    ++result.pagesRead;
    if (page.flattened)
        result.flattenedPages.append(result.pagesRead);
    if (options.progress)
        options.progress(device->pos(), device->size());
}

bool Reader::readPictures(PageBuild &page, bool wide)
{
    qint64 count = 0;
    in >> page.viewRect;
    if (!ok() || !readCount(wide, count) || !fits(count, pictureMin(wide)))
        return false;
    for (qint64 i = 0; i < count; ++i) {
        if (!readPicture(page, wide))
            return false;
    }
    return true;
}

bool Reader::readPicture(PageBuild &page, bool wide)
{
    QPointF pos;
    QByteArray png;
    QSize size;
    PictureLayers read;
    const qint64 start = device->pos();
    in >> pos;
    if (!ok() || !readPicturePng(png, size) || !admitItem(start, ItemCost) || !readCount(wide, read.count))
        return false;
    if (!readPictureLayers(read, wide))
        return false;

    auto *picture = new NotesPictureItem(png, size);
    picture->setZValue(PictureZ);
    picture->setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsMovable);
    // Format 7 says per picture whether it carries layers; older files mark every picture.
    picture->setData(PictureHasLayersKey, !wide || read.count > 0);
    // The picture keeps its own layers also when it comes from an older file, so that saving in
    // the current format, which stores layers per picture, does not lose them.
    if (!read.layers.isEmpty())
        keepPictureLayers(page, picture, read);
    // The page's own map collects every picture's layers, so the host link and the result export
    // find them for pages of every format. Older files keep the map whenever a count is not 0.
    page.layers.append(read.layers);
    if (wide ? read.count > 0 : read.count != 0)
        page.hasLayerMap = true;
    picture->setPos(pos);
    page.scene->addItem(picture);
    return true;
}

bool Reader::readPictureLayers(PictureLayers &read, bool wide)
{
    const qint64 recordsStart = device->pos();
    if (wide && read.count > 0 && sameRecordsAsBefore(read.count)) {
        read.layers = lastRecords.layers;
        read.records = lastRecords.bytes;
        read.map = lastRecords.map;
    } else if (read.count > 0 && !readLayers(read.count, read.layers)) {
        return false;
    } else if (wide && !read.layers.isEmpty()) {
        const qint64 recordsEnd = device->pos();
        if (!device->seek(recordsStart))
            return fail(QDataStream::ReadCorruptData);
        read.records = device->read(recordsEnd - recordsStart);
        if (read.records.size() != recordsEnd - recordsStart)
            return fail(QDataStream::ReadPastEnd);
    }
    return true;
}

void Reader::keepPictureLayers(PageBuild &page, NotesPictureItem *picture, PictureLayers &read)
{
    // The pictures of one review mostly show the same layer table: pictures whose records are
    // the same bytes share one map.
    const auto known = !read.map.isEmpty() || read.records.isEmpty() ? mapsByRecords.cend()
                                                                     : mapsByRecords.constFind(read.records);
    if (known != mapsByRecords.cend()) {
        read.map = *known;
    } else if (read.map.isEmpty()) {
        read.map = layerListToMap(read.layers);
        if (!read.records.isEmpty() && mapsByRecords.size() < MaxSharedLayerMaps)
            mapsByRecords.insert(read.records, read.map);
    }
    if (!read.records.isEmpty())
        lastRecords = {read.count, read.records, read.layers, read.map};
    picture->setData(PictureLayersKey, read.map);
    if (!read.records.isEmpty())
        picture->setData(LayerRecordsKey, QVariantList{read.map, read.count, read.records});
    page.onlyPictureMap = read.map;
    ++page.picturesWithLayers;
}

bool Reader::readTexts(PageBuild &page, bool wide, bool withRotation)
{
    qint64 count = 0;
    if (!readCount(wide, count) || !fits(count, withRotation ? TextMin : TextMinOld))
        return false;
    for (qint64 i = 0; i < count; ++i) {
        QString text;
        QFont font;
        QByteArray fontTail;
        QColor color;
        QPointF pos;
        double rotation = 0;
        qint32 flag = 0;
        const qint64 start = device->pos();
        in >> text;
        if (!ok() || !chargeHtmlPictures(text, start) || !FontStream::read(in, font, fontTail) ||
            !readColor(color))
            return false;
        in >> pos;
        if (withRotation)
            in >> rotation >> flag;
        if (!ok() || !admitItem(start, TextItemCost))
            return false;

        auto *item = new NotesTextItem;
        item->setFont(font);
        item->setDefaultTextColor(color);
        if (flag != 0) {
            // The item keeps the font it was saved with: the new document starts from it.
            auto *document = new NotesTextDocument(item);
            document->setDefaultFont(font);
            // The file's texts share one layout budget; texts past it are shown flattened.
            const qint64 cost = NotesTextDocument::layoutCost(text);
            const bool layOut = cost <= layoutLeft;
            if (layOut)
                layoutLeft -= cost;
            if (!document->setNotesHtml(text, layOut))
                page.flattened = true;
            item->setDocument(document);
            item->setTextInteractionFlags(Qt::TextSelectableByMouse);
        } else {
            item->setPlainText(text);
        }
        if (!fontTail.isEmpty())
            item->setData(FontTailKey, QVariantList{QVariant::fromValue(item->font()), fontTail});
        item->setRotation(rotation);
        item->setPos(pos);
        if (flag == 0)
            item->setTextInteractionFlags(Qt::TextEditable);
        page.scene->addItem(item);
    }
    return true;
}

bool Reader::readArrows(PageBuild &page, bool wide)
{
    qint64 count = 0;
    if (!readCount(wide, count) || !fits(count, ArrowMin))
        return false;
    for (qint64 i = 0; i < count; ++i) {
        QLineF line;
        QColor color;
        QPointF pos;
        const qint64 start = device->pos();
        in >> line;
        if (!ok() || !readColor(color))
            return false;
        in >> pos;
        if (!ok() || !admitItem(start, ItemCost))
            return false;
        page.scene->addItem(new NotesArrow(line, color, pos));
    }
    return true;
}

bool Reader::readGeometry(QRectF &rect)
{
    in >> rect;
    return ok();
}

template <class Shape> bool Reader::readShapeRecords(PageBuild &page, bool wide)
{
    qint64 count = 0;
    if (!readCount(wide, count) || !fits(count, isBox<Shape> ? BoxMin : PathRecordMin))
        return false;
    for (qint64 i = 0; i < count; ++i) {
        std::conditional_t<isBox<Shape>, QRectF, QPainterPath> geometry;
        QColor color;
        qint32 width = 0;
        Qt::PenStyle style = Qt::SolidLine;
        QPointF pos;
        const qint64 start = device->pos();
        if (!readGeometry(geometry) || !readColor(color))
            return false;
        in >> width;
        if (!ok() || !readPenStyle(style))
            return false;
        in >> pos;
        if (!ok() || !admitItem(start, ItemCost))
            return false;
        auto *item = new Shape(geometry, color, width, style);
        item->setPos(pos);
        page.scene->addItem(item);
    }
    return true;
}

bool Reader::readPage7()
{
    PageBuild page;
    if (!beginPage(page))
        return false;
    if (!readPictures(page, true) || !readTexts(page, true, true) || !readArrows(page, true) ||
        !readShapes(page, true))
        return false;
    finishPage(page);
    return true;
}

bool Reader::readOldPage()
{
    PageBuild page;
    if (!beginPage(page))
        return false;

    if (result.major == 4 && result.minor <= 4) {
        QByteArray png;
        QSize size;
        const qint64 start = device->pos();
        if (!readPicturePng(png, size))
            return false;
        if (png.isEmpty()) {
            // These files end with a null picture; the page it starts is not one.
            return false;
        }
        qint32 layerCount = 0;
        in >> page.viewRect >> layerCount;
        if (!ok())
            return false;
        QList<DsvLayer> discarded;
        if (!admitItem(start, ItemCost) || (layerCount > 0 && !readLayers(layerCount, discarded)))
            return false;
        auto *picture = new NotesPictureItem(png, size);
        picture->setZValue(PictureZ);
        picture->setTransformOriginPoint(picture->boundingRect().center());
        picture->setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsMovable);
        picture->setData(PictureHasLayersKey, true);
        page.scene->addItem(picture);
    } else if (version10 > 44 && !readPictures(page, false)) {
        return false;
    }

    const bool rich = version10 > 37;
    if (!readTexts(page, false, rich) || !readArrows(page, false))
        return false;
    if (rich && !readShapes(page, false))
        return false;
    finishPage(page);
    return true;
}

void Reader::readReviews()
{
    // Bytes after the pages that are no trailer are left alone, as format 7 readers always did; a
    // trailer cut short within its magic still counts as one.
    const qint64 start = device->pos();
    const qint64 left = remaining();
    const QByteArray head = device->peek(qMin(left, Trailer::MagicBytes));
    if (left == 0 || !QByteArray::fromRawData(Trailer::Magic, Trailer::MagicBytes).startsWith(head))
        return;
    // Damage here costs the review data only: the pages read stay.
    const auto damaged = [&](QDataStream::Status status, const QString &why) {
        result.message =
            QCoreApplication::translate("WdgNotes", "Reading stopped at byte %1 of %2: the review "
                                                    "data after the last page was not read (%3).")
                .arg(start)
                .arg(device->size())
                .arg(why);
        fail(status);
    };
    const QString cut = QCoreApplication::translate("WdgNotes", "it ends early");
    if (left < Trailer::HeaderBytes)
        return damaged(QDataStream::ReadPastEnd, cut);
    quint32 version = 0;
    quint32 length = 0;
    in.skipRawData(int(Trailer::MagicBytes));
    in >> version >> length;
    if (!ok())
        return damaged(QDataStream::ReadPastEnd, cut);
    if (version != Trailer::Version)
        return damaged(QDataStream::ReadCorruptData,
                       QCoreApplication::translate("WdgNotes", "its version %1 is not known").arg(version));
    if (length > Trailer::MaxPayloadBytes)
        return damaged(QDataStream::ReadCorruptData,
                       QCoreApplication::translate("WdgNotes", "it is larger than it may be"));
    if (qint64(length) > remaining())
        return damaged(QDataStream::ReadPastEnd, cut);
    const QByteArray payload = device->read(length);
    QList<Review> reviews;
    QString why;
    if (payload.size() != qint64(length) || !ReviewTrailer::decode(payload, result.pagesRead, reviews, &why))
        return damaged(QDataStream::ReadCorruptData, why);
    for (int i = 0; i < reviews.size(); ++i) {
        if (!reviews.at(i).isNull())
            document.setReview(result.firstRow + i, reviews.at(i));
    }
}

void Reader::run()
{
    if (device->size() == 0) {
        // An empty file is an empty notes file of version 0.0.
        return;
    }
    // Pictures are decoded only when shown, but a file must not be able to claim more pixels than a
    // real review of its size could hold: a fixed allowance (dozens of full-screen pictures) plus
    // 128 pixels a byte, far more than board pictures compress to, far less than a flat picture
    // made to fill memory does.
    pixelsLeft = qint64(128) * 1024 * 1024 + 128 * device->size();
    // The same for the memory of the items: a fixed allowance plus 16 bytes a byte, so that the
    // window showing a file of any size stays within a small multiple of it.
    itemBytesLeft = qint64(64) * 1024 * 1024 + 16 * device->size();
    in >> result.major >> result.minor;
    if (!ok())
        return;
    version10 = qint64(result.major) * 10 + qMax<qint32>(result.minor, 0);

    if (result.major >= 7) {
        qint32 pages = 0;
        in >> pages;
        if (!ok())
            return;
        result.pagesDeclared = pages;
        // The loop is bounded by the bytes, not by the count: every page needs PageMin7 of them.
        for (qint32 i = 0; i < pages; ++i) {
            if (remaining() < PageMin7) {
                fail(QDataStream::ReadPastEnd);
                return;
            }
            if (!readPage7())
                return;
        }
        readReviews();
        return;
    }
    while (!in.atEnd()) {
        if (!readOldPage())
            return;
    }
}

// Why and where reading stopped; the caller says how many pages were read.
QString damageMessage(QDataStream::Status status, qint64 offset, qint64 size, const ReadResult &result)
{
    if (status == QDataStream::ReadPastEnd) {
        return QCoreApplication::translate(
                   "WdgNotes", "Reading stopped at byte %1 of %2: the file ends before the data it "
                               "announces.")
            .arg(offset)
            .arg(size);
    }
    if (status != QDataStream::Ok) {
        return QCoreApplication::translate("WdgNotes",
                                           "Reading stopped at byte %1 of %2: a value there is not valid.")
            .arg(offset)
            .arg(size);
    }
    return QCoreApplication::translate("WdgNotes", "The file announces %1 pages but holds %2.")
        .arg(result.pagesDeclared)
        .arg(result.pagesRead);
}

} // namespace

namespace NotesFile {

ReadResult readNotes(QIODevice *device, NotesDocument &document, const SceneFactory &createScene,
                     const ReadOptions &options)
{
    ReadResult result;
    if (device == nullptr || !device->isReadable())
        return result;
    result.opened = true;

    // The checks against the bytes left need a random-access device.
    QBuffer buffer;
    QIODevice *source = device;
    if (device->isSequential()) {
        buffer.setData(device->readAll());
        buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        source = &buffer;
    }
    QDataStream in(source);
    in.setVersion(StreamVersion);
    Reader(in, document, createScene, options, result).run();
    if (in.status() != QDataStream::Ok || result.pagesDeclared > result.pagesRead) {
        result.damaged = true;
        result.damageOffset = source->pos();
        if (result.message.isEmpty())
            result.message = damageMessage(in.status(), result.damageOffset, source->size(), result);
    }
    return result;
}

} // namespace NotesFile
