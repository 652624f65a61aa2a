// Damaged notes files: truncation at every byte, impossible counts, corrupt values. The reader
// must stop at once, keep the pages read completely before the damage, free everything it made
// for the page it was reading, and say that the file is damaged.

#include "notestestkit.h"

#include <QTest>

using namespace TestKit;

namespace {

// Two to the fortieth, a count far larger than any test file could hold records for, so no reader
// may try to allocate or loop that many times.
constexpr qint64 Huge = qint64(1) << 40;

// A scene factory that counts the scenes still alive.
struct CountingFactory
{
    // Goes up with each scene made and down when that scene emits destroyed; after a load it
    // equals the number of scenes nobody deleted.
    int alive = 0;
    int made = 0;

    NotesFile::SceneFactory factory()
    {
        // The lambda and the destroyed handler capture this, so the counter must outlive every
        // scene the reader makes with it.
        return [this] {
            auto *scene = new NotesScene;
            ++alive;
            ++made;
            QObject::connect(scene, &QObject::destroyed, [this] { --alive; });
            return scene;
        };
    }
};

NotesFile::ReadResult loadCounting(const QByteArray &bytes, PageModel &model, CountingFactory &counter)
{
    // QBuffer needs a non-const byte array, so the const input is copied; the buffer lives only
    // for this call.
    QByteArray copy(bytes);
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return NotesFile::readNotes(&buffer, model, counter.factory());
}

// A complete format 7 page holding one arrow.
void writeGoodPage(RawWriter &w, const QString &title)
{
    // Title, "d", an empty string and a rectangle, then the picture and text counts of 0 and an
    // arrow count of 1, followed by that arrow's line, colour and position.
    w << title << QStringLiteral("d") << QString() << QRectF() << qint64(0) << qint64(0) << qint64(1)
      << QLineF(0, 0, 5, 5) << QColor(Qt::red) << QPointF(1, 1);
    // The four remaining sections (circles, rectangles, freehand lines, polylines) are each
    // declared empty.
    for (int i = 0; i < 4; ++i)
        w << qint64(0);
}

QPainterPath simplePath()
{
    QPainterPath path(QPointF(0, 0));
    path.lineTo(3, 4);
    return path;
}

// The page records up to the count at `section` (0 pictures ... 6 polylines), which is `count`;
// the counts before it are 0. Padding follows so that some bytes remain.
QByteArray fileWithCount(int section, qint64 count)
{
    RawWriter w;
    // The header declares two pages, so the damaged second page is reported against a declared
    // count of 2.
    w << qint32(7) << qint32(0) << qint32(2);
    writeGoodPage(w, QStringLiteral("good"));
    // Only the page's strings and rectangle are written before the counts; the rest of the page is
    // the counts and padding below.
    w << QStringLiteral("bad") << QString() << QString() << QRectF();
    for (int i = 0; i < section; ++i)
        w << qint64(0);
    w << count;
    // With 256 zero bytes after the count, the reader does not hit end of file at once; it has to
    // notice that the announced records cannot be there.
    w.raw(QByteArray(256, '\0'));
    return w.bytes;
}

// A second page whose only item is described by `record` (raw bytes after the counts before it).
QByteArray fileWithRecord(int section, const QByteArray &record)
{
    RawWriter w;
    w << qint32(7) << qint32(0) << qint32(2);
    writeGoodPage(w, QStringLiteral("good"));
    w << QStringLiteral("bad") << QString() << QString() << QRectF();
    for (int i = 0; i < section; ++i)
        w << qint64(0);
    // The chosen section declares exactly one record, and every later section declares none, so a
    // reader that handles the record properly would finish the page.
    w << qint64(1);
    w.raw(record);
    for (int i = section + 1; i < 7; ++i)
        w << qint64(0);
    return w.bytes;
}

template <class... T> QByteArray encoded(const T &...values)
{
    // A C++17 fold expression streams each argument in order into one writer.
    RawWriter w;
    (w << ... << values);
    return w.bytes;
}

QByteArray pathBytes(const QList<QPair<qint32, QPointF>> &elements, qint32 cStart = 0,
                     qint32 fillRule = Qt::OddEvenFill)
{
    RawWriter w;
    // A path is written as its element count, then a type and two doubles per element, then the
    // subpath start and the fill rule.
    w << qint32(elements.size());
    for (const auto &element : elements)
        w << element.first << double(element.second.x()) << double(element.second.y());
    w << cStart << fillRule;
    return w.bytes;
}

QByteArray boxRecord(const QColor &color, qint32 style)
{
    // A rectangle record: the box, its colour, a width of 1, the pen style under test and a
    // position.
    return encoded(QRectF(0, 0, 4, 4), color, qint32(1), style, QPointF());
}

QByteArray lineRecord(const QByteArray &path)
{
    RawWriter w;
    w.raw(path);
    // The path is followed by a colour, width 1, a solid pen and a position, so any damage comes
    // from the path alone.
    w << QColor(Qt::red) << qint32(1) << qint32(Qt::SolidLine) << QPointF();
    return w.bytes;
}

// A format 5.0 sample with three pages; the offsets at which each page ends are recorded.
QByteArray olderSample(QList<qint64> &pageEnds)
{
    RawWriter w;
    // The header is two 32-bit fields, 8 bytes, with no page count after it, which is why a cut at
    // byte 8 counts as a file with no pages.
    w << qint32(5) << qint32(0);
    for (int page = 0; page < 3; ++page) {
        w << QStringLiteral("P%1").arg(page) << QStringLiteral("d") << QStringLiteral("c")
          << QRectF(0, 0, 5, 5) << qint32(1) << QPointF(page, page) << solidPixmap(3, 2, Qt::red) << qint32(1)
          << layer(QStringLiteral("Top"), page);
        // One text record per page, its font written by the writer's font helper, then its colour,
        // position, an angle of -90 and a final 0.
        w << qint32(1) << QStringLiteral("text");
        w.font(QFont(QStringLiteral("DejaVu Sans")));
        w << QColor(Qt::black) << QPointF() << double(-90) << qint32(0);
        w << qint32(1) << QLineF(0, 0, 1, 1) << QColor(Qt::blue) << QPointF();
        // No circles or rectangles, then one freehand path in green, width 2 and dotted, and no
        // polylines.
        w << qint32(0) << qint32(0) << qint32(1) << simplePath() << QColor(Qt::green) << qint32(2)
          << qint32(Qt::DotLine) << QPointF() << qint32(0);
        // The size after each page is that page's end offset, which the truncation test uses to
        // count the pages that lie wholly before a cut.
        pageEnds.append(w.bytes.size());
    }
    return w.bytes;
}

// The start of a text record: its text and the toolkit's part of its font, up to the tail of
// features and axes that the caller writes.
void textUpToFontTail(RawWriter &w)
{
    w << QStringLiteral("t");
    QByteArray font;
    // The font is streamed on its own stream at the file's stream version, so only the toolkit's
    // bytes are appended and the caller can add the feature and axis tail itself.
    QDataStream out(&font, QIODevice::WriteOnly);
    out.setVersion(NotesFile::StreamVersion);
    out << QFont(QStringLiteral("DejaVu Sans"));
    w.raw(font);
}

// The good page and then `pages` pages of `count` arrows, or of texts.
QByteArray crowdedFile(bool texts, int count, int pages)
{
    RawWriter w;
    // The page count is the crowded pages plus the good first page.
    w << qint32(7) << qint32(0) << qint32(pages + 1);
    writeGoodPage(w, QStringLiteral("good"));
    for (int page = 0; page < pages; ++page) {
        // Pictures are 0, and the text count is `count` only when texts are wanted; otherwise the
        // arrow count below carries it.
        w << QStringLiteral("crowded") << QString() << QString() << QRectF() << qint64(0)
          << qint64(texts ? count : 0);
        for (int i = 0; texts && i < count; ++i) {
            w << QStringLiteral("t");
            w.font(QFont(QStringLiteral("DejaVu Sans")));
            w << QColor(Qt::black) << QPointF(i, i) << double(0) << qint32(0);
        }
        w << qint64(texts ? 0 : count);
        for (int i = 0; !texts && i < count; ++i)
            w << QLineF(0, 0, 200, 100) << QColor(Qt::red) << QPointF(i, i);
        // Circles, rectangles, freehand lines and polylines are all empty.
        for (int i = 0; i < 4; ++i)
            w << qint64(0);
    }
    return w.bytes;
}

} // namespace

class TestNotesFileDamage : public QObject
{
    Q_OBJECT

private slots:
    void truncatedFormat7Sample();
    void truncatedOlderSample();
    void hugeCounts_data();
    void hugeCounts();
    void hugeNestedCounts_data();
    void hugeNestedCounts();
    void hugePageCountKeepsPresentPages();
    void negativeCountsReadNothing();
    void corruptValues_data();
    void corruptValues();
    void messageNamesPagesRead();
    void crowdedPagesStopReading_data();
    void crowdedPagesStopReading();
};

void TestNotesFileDamage::truncatedFormat7Sample()
{
    // The golden file must be large enough for the byte-by-byte loop below to cover many cuts
    // inside records.
    const QByteArray golden = readFile(dataPath(QStringLiteral("sample-7.0.nts")));
    QVERIFY(golden.size() > 1000);

    // Where each page ends: the sizes of files holding the first k pages (the page count field has
    // the same size whatever its value).
    QList<qint64> pageEnds;
    {
        PageModel model;
        QVERIFY(!load(golden, model).damaged);
        {
            const NotesDocument::ProgramChanges restoring(model);
            // Loading changes row 1's title, so it is reset inside a ProgramChanges scope;
            // otherwise the saved size would differ from the golden file.
            model.item(1, Page::TitleColumn)->setText(QString()); // as it was before loading
        }
        QCOMPARE(saved(model).size(), golden.size());
        // Each save gives the size of a file holding the current pages; prepending as pages are
        // removed leaves the list in ascending page order.
        while (model.rowCount() > 0) {
            pageEnds.prepend(saved(model).size());
            model.removeLastPage();
        }
    }
    QCOMPARE(pageEnds.size(), 3);

    // Every prefix is tried, from the empty file up to the whole one.
    for (qint64 cut = 0; cut <= golden.size(); ++cut) {
        PageModel model;
        CountingFactory counter;
        const NotesFile::ReadResult result = loadCounting(golden.left(cut), model, counter);
        int whole = 0;
        // whole is the number of pages that end at or before the cut; for example, a cut exactly
        // at the first page's end gives 1.
        while (whole < pageEnds.size() && pageEnds.at(whole) <= cut)
            ++whole;
        const QByteArray where = QByteArray::number(cut);
        QVERIFY2(result.pagesRead == whole, where);
        QVERIFY2(model.rowCount() == whole, where);
        QVERIFY2(counter.alive == whole, where); // the scene of a dropped page is deleted
        // An empty file is not damage, and neither is the whole file; any other cut is, even one
        // at a page end, because the page count promises more pages.
        QVERIFY2(result.damaged == (cut > 0 && cut < golden.size()), where);
        QVERIFY2(result.message.isEmpty() == !result.damaged, where);
        for (int row = 0; row < model.rowCount(); ++row)
            QVERIFY2(model.scene(row) != nullptr, where);
    }
}

void TestNotesFileDamage::truncatedOlderSample()
{
    QList<qint64> pageEnds;
    const QByteArray sample = olderSample(pageEnds);
    for (qint64 cut = 0; cut <= sample.size(); ++cut) {
        PageModel model;
        CountingFactory counter;
        const NotesFile::ReadResult result = loadCounting(sample.left(cut), model, counter);
        int whole = 0;
        while (whole < pageEnds.size() && pageEnds.at(whole) <= cut)
            ++whole;
        // Older files have no page count: a cut between pages looks like a shorter file.
        const bool between = cut == 0 || cut == 8 || pageEnds.contains(cut);
        const QByteArray where = QByteArray::number(cut);
        QVERIFY2(result.pagesRead == whole, where);
        QVERIFY2(counter.alive == whole, where);
        QVERIFY2(result.damaged == !between, where);
    }
    PageModel model;
    QVERIFY(!load(sample, model).damaged);
    QCOMPARE(model.rowCount(), 3);
    // The last page's layer map must come back as the layer written for page 2, so the older layer
    // record is read into the current form.
    QCOMPARE(model.sceneItem(2)->data(Page::LayerMapRole).toMap(),
             layerListToMap({layer(QStringLiteral("Top"), 2)}));
}

void TestNotesFileDamage::hugeCounts_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<qint64>("count");
    const char *names[] = {"pictures",   "texts",          "arrows",   "circles",
                           "rectangles", "freehand lines", "polylines"};
    for (int section = 0; section < 7; ++section) {
        // Each section gets three counts: 2^40, the largest qint64, and a small 16 that still
        // announces more records than the padding holds.
        QTest::addRow("%s 2^40", names[section]) << section << Huge;
        QTest::addRow("%s max", names[section]) << section << std::numeric_limits<qint64>::max();
        QTest::addRow("%s 16 in 256 bytes", names[section]) << section << qint64(16);
    }
}

void TestNotesFileDamage::hugeCounts()
{
    QFETCH(int, section);
    QFETCH(qint64, count);
    PageModel model;
    CountingFactory counter;
    const NotesFile::ReadResult result = loadCounting(fileWithCount(section, count), model, counter);
    QVERIFY(result.damaged);
    QCOMPARE(result.pagesDeclared, 2);
    QCOMPARE(result.pagesRead, 1);
    QCOMPARE(model.title(0), QStringLiteral("good"));
    // The factory is called for the good page and for the bad one; only the good page's scene must
    // still be alive afterwards.
    QCOMPARE(counter.made, 2);
    QCOMPARE(counter.alive, 1);
}

void TestNotesFileDamage::hugeNestedCounts_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QByteArray>("record");
    RawWriter layers;
    // A picture record whose layer count is 2^40, followed by 512 zero bytes.
    layers << QPointF() << QPixmap() << Huge;
    layers.raw(QByteArray(512, '\0'));
    QTest::newRow("layers 2^40") << 0 << layers.bytes;

    // The path declares 0x7FFFFFFF elements but carries a single move-to at the origin.
    QByteArray path = encoded(qint32(0x7FFFFFFF), qint32(0), 0.0, 0.0);
    path += QByteArray(512, '\0');
    QTest::newRow("path elements 2^31-1") << 5 << path;

    RawWriter features;
    textUpToFontTail(features);
    // 0x80000000 does not fit in a signed 32-bit count, so it also tests how the reader treats an
    // unsigned count above that range.
    features << quint32(0x80000000u);
    features.raw(QByteArray(512, '\0'));
    QTest::newRow("font features 2^31") << 1 << features.bytes;
}

void TestNotesFileDamage::hugeNestedCounts()
{
    QFETCH(int, section);
    QFETCH(QByteArray, record);
    PageModel model;
    CountingFactory counter;
    const NotesFile::ReadResult result = loadCounting(fileWithRecord(section, record), model, counter);
    QVERIFY(result.damaged);
    QCOMPARE(result.pagesRead, 1);
    QCOMPARE(counter.alive, 1);
}

void TestNotesFileDamage::hugePageCountKeepsPresentPages()
{
    RawWriter w;
    // A page count of 0x7FFFFFFF with only two pages present: both are kept and reported, and the
    // missing rest is damage.
    w << qint32(7) << qint32(0) << qint32(0x7FFFFFFF);
    writeGoodPage(w, QStringLiteral("one"));
    writeGoodPage(w, QStringLiteral("two"));
    PageModel model;
    const NotesFile::ReadResult result = load(w.bytes, model);
    QVERIFY(result.damaged);
    QCOMPARE(result.pagesDeclared, 0x7FFFFFFF);
    QCOMPARE(result.pagesRead, 2);
    QCOMPARE(model.title(1), QStringLiteral("two"));
}

void TestNotesFileDamage::negativeCountsReadNothing()
{
    // Negative counts read no records and are not damage; the values that follow are read on.
    RawWriter w;
    // Counts of -5 pictures, -1 texts, 1 arrow with its record, -1 circles and three zeros; only
    // the arrow should become an item.
    w << qint32(7) << qint32(0) << qint32(1) << QStringLiteral("neg") << QString() << QString() << QRectF()
      << qint64(-5) << qint64(-1) << qint64(1) << QLineF(0, 0, 1, 1) << QColor(Qt::red) << QPointF()
      << qint64(-1) << qint64(0) << qint64(0) << qint64(0);
    PageModel model;
    const NotesFile::ReadResult result = load(w.bytes, model);
    QVERIFY(!result.damaged);
    QCOMPARE(result.pagesRead, 1);
    QCOMPARE(model.scene(0)->items().size(), 1);

    RawWriter negativePages;
    // A negative page count gives an empty, undamaged result.
    negativePages << qint32(7) << qint32(0) << qint32(-3);
    PageModel none;
    const NotesFile::ReadResult empty = load(negativePages.bytes, none);
    QVERIFY(!empty.damaged);
    QCOMPARE(empty.pagesRead, 0);
}

void TestNotesFileDamage::corruptValues_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QByteArray>("record");

    QByteArray badColor = boxRecord(QColor(Qt::red), Qt::SolidLine);
    // A QRectF streams as four doubles, 32 bytes, so byte 32 is the spec byte of the colour that
    // follows.
    badColor[32] = 9; // colour spec byte after the rectangle
    QTest::newRow("colour spec 9") << 3 << badColor;
    // 42 and -1 both lie outside Qt::PenStyle.
    QTest::newRow("pen style 42") << 4 << boxRecord(QColor(Qt::red), 42);
    QTest::newRow("pen style -1") << 3 << boxRecord(QColor(Qt::red), -1);

    using E = QPair<qint32, QPointF>;
    // Element types follow QPainterPath's ElementType numbering, 0 move-to, 1 line-to, 2 curve-to,
    // 3 curve data, so a path starting with type 1 has no start point.
    QTest::newRow("path starts with a line") << 5 << lineRecord(pathBytes({E(1, {0, 0}), E(1, {1, 1})}));
    QTest::newRow("curve without its data")
        << 6 << lineRecord(pathBytes({E(0, {0, 0}), E(2, {1, 1}), E(3, {2, 2})}));
    QTest::newRow("curve data alone") << 6 << lineRecord(pathBytes({E(0, {0, 0}), E(3, {1, 1})}));
    QTest::newRow("element type 7") << 5 << lineRecord(pathBytes({E(0, {0, 0}), E(7, {1, 1})}));
    // A subpath start of 2 points past the two elements written.
    QTest::newRow("subpath start out of range")
        << 5 << lineRecord(pathBytes({E(0, {0, 0}), E(1, {1, 1})}, 2));
    // Qt::FillRule has only the values 0 and 1.
    QTest::newRow("fill rule 5") << 5 << lineRecord(pathBytes({E(0, {0, 0}), E(1, {1, 1})}, 0, 5));

    RawWriter notPng;
    notPng << QPointF() << qint32(1);
    // The 39 is the exact length of the text, so the record stays aligned and only the picture
    // bytes are invalid.
    notPng.raw(QByteArray("this is not a picture at all, only text", 39));
    notPng << qint64(0);
    QTest::newRow("picture that is not a PNG") << 0 << notPng.bytes;

    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        solidPixmap(4, 4, Qt::red).save(&buffer, "PNG");
    }
    QByteArray hugeChunk = png;
    // A PNG starts with an 8-byte signature, so bytes 8 to 11 are the first chunk's length;
    // 0x7FFFFFF0 claims far more data than the file has.
    hugeChunk.replace(8, 4, QByteArray::fromHex("7FFFFFF0")); // the IHDR length
    RawWriter longChunk;
    longChunk << QPointF() << qint32(1);
    longChunk.raw(hugeChunk);
    longChunk << qint64(0);
    QTest::newRow("PNG chunk longer than the file") << 0 << longChunk.bytes;

    QByteArray badCrc = png;
    // 8 signature bytes, a 4-byte length, a 4-byte type and 13 bytes of IHDR data put the IHDR
    // checksum at byte 29.
    badCrc[29] = char(badCrc[29] ^ 0x55); // inside the IHDR checksum; libpng reports it on stderr
    RawWriter brokenPng;
    brokenPng << QPointF() << qint32(1);
    brokenPng.raw(badCrc);
    brokenPng << qint64(0);
    QTest::newRow("PNG with a broken checksum") << 0 << brokenPng.bytes;

    QByteArray badLayer = encoded(layer(QStringLiteral("Top"), 1));
    // With the fields in that order, the offset works out to byte 73, past five colours of 11
    // bytes each: one spec byte and five 16-bit fields.
    badLayer[4 + 4 + 6 + 4 + 5 * 11] = 9; // spec of the sixth colour (number, name, comment first)
    RawWriter layerColour;
    layerColour << QPointF() << QPixmap() << qint64(1);
    layerColour.raw(badLayer);
    QTest::newRow("layer colour spec 9") << 0 << layerColour.bytes;

    QByteArray oddName = encoded(layer(QStringLiteral("Top"), 1));
    // Byte 7 is the low byte of the big-endian name length; an odd byte count cannot hold whole
    // UTF-16 characters.
    oddName[7] = 5; // name length
    RawWriter layerName;
    layerName << QPointF() << QPixmap() << qint64(1);
    layerName.raw(oddName);
    QTest::newRow("layer name of odd length") << 0 << layerName.bytes;

    RawWriter tagZero;
    textUpToFontTail(tagZero);
    // One feature with tag 0, then a zero; the colour, position, angle and flag after it complete
    // the text record.
    tagZero << quint32(1) << quint32(0) << quint32(1) << quint32(0);
    tagZero << QColor(Qt::black) << QPointF() << double(0) << qint32(1);
    QTest::newRow("font feature tag 0") << 1 << tagZero.bytes;
}

void TestNotesFileDamage::corruptValues()
{
    QFETCH(int, section);
    QFETCH(QByteArray, record);
    PageModel model;
    CountingFactory counter;
    const NotesFile::ReadResult result = loadCounting(fileWithRecord(section, record), model, counter);
    QVERIFY(result.damaged);
    QCOMPARE(result.pagesRead, 1);
    QCOMPARE(model.rowCount(), 1);
    // Whatever the corrupt value, the good page and its scene stay, and the bad page's scene is
    // freed.
    QCOMPARE(counter.alive, 1);
}

void TestNotesFileDamage::messageNamesPagesRead()
{
    PageModel model;
    const QByteArray bytes = fileWithCount(2, Huge);
    const NotesFile::ReadResult result = load(bytes, model);
    QVERIFY(result.damaged);
    // The 12-byte header is read without trouble, so the stop offset must lie past it.
    QVERIFY(result.damageOffset > 12);
    QCOMPARE(result.message,
             QStringLiteral("Reading stopped at byte %1 of %2: the file ends before the data it "
                            "announces.")
                 .arg(result.damageOffset)
                 .arg(bytes.size()));

    QByteArray corrupt = fileWithRecord(4, boxRecord(QColor(Qt::red), 42));
    // The same model is reused; only the message's wording for an invalid value is checked here.
    const NotesFile::ReadResult invalid = load(corrupt, model);
    QVERIFY(invalid.message.endsWith(QLatin1String("a value there is not valid.")));
}

void TestNotesFileDamage::crowdedPagesStopReading_data()
{
    QTest::addColumn<bool>("texts");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("stop"); // why reading stops; empty when the file reads whole
    // 500 drawings on one page is the limit that still reads whole; 501 arrows stops reading.
    QTest::newRow("a full page") << false << 500 << 1 << QString();
    QTest::newRow("one arrow too many") << false << 501 << 1 << QStringLiteral("more than 500 drawings");
    // Eight pages of 500 texts announce more drawings than a file of that size can hold, so
    // reading stops somewhere among the crowded pages.
    QTest::newRow("texts beyond the file's share")
        << true << 500 << 8 << QStringLiteral("more drawings there than a file of this size can hold");
}

void TestNotesFileDamage::crowdedPagesStopReading()
{
    QFETCH(bool, texts);
    QFETCH(int, count);
    QFETCH(int, pages);
    QFETCH(QString, stop);
    PageModel model;
    const NotesFile::ReadResult result = load(crowdedFile(texts, count, pages), model);
    // An empty stop string is contained in any message, so the second test alone then requires
    // that no damage is reported.
    QVERIFY2(result.message.contains(stop) && result.damaged != stop.isEmpty(), qPrintable(result.message));
    // The pages before the crowded one are kept.
    QVERIFY(stop.isEmpty() ? result.pagesRead == pages + 1
                           : result.pagesRead >= 1 && result.pagesRead <= pages);
}

QTEST_MAIN(TestNotesFileDamage)
#include "tst_notesfiledamage.moc"
