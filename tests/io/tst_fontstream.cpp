// Fonts in the stream form of newer toolkits: the toolkit part, then the features and axes maps.

#include "io/fontstream.h"
#include "io/notesfile.h"

#include <QBuffer>
#include <QDataStream>
#include <QTest>
#include <QtEndian>

namespace {

// Spaces in the text only group the digits; they are stripped before decoding.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Each property is set explicitly, so that it shows up in the byte layout that toolkitPartLayout
// checks.
QFont fixedFont()
{
    QFont font(QStringLiteral("A"));
    font.setPointSizeF(12);
    font.setStyleHint(QFont::Courier, QFont::PreferAntialias);
    font.setWeight(QFont::Bold);
    font.setItalic(true);
    font.setUnderline(true);
    font.setKerning(false);
    font.setFixedPitch(false);
    font.setStretch(QFont::SemiExpanded);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    font.setWordSpacing(2);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setCapitalization(QFont::SmallCaps);
    return font;
}

// Runs the program's writer, FontStream::write, at stream version 23 unless told otherwise; tail
// is the raw bytes that follow the toolkit part.
QByteArray written(const QFont &font, const QByteArray &tail = QByteArray(), int version = 23,
                   QDataStream::FloatingPointPrecision precision = QDataStream::DoublePrecision)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(version);
    out.setFloatingPointPrecision(precision);
    FontStream::write(out, font, tail);
    return bytes;
}

// Uses the toolkit's own QFont operator<< as the reference for the part before the maps: written()
// of a font with no tail equals these bytes plus eight zero bytes.
QByteArray toolkitBytes(const QFont &font,
                        QDataStream::FloatingPointPrecision precision = QDataStream::DoublePrecision)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(23);
    out.setFloatingPointPrecision(precision);
    out << font;
    return bytes;
}

// Holds what one FontStream::read leaves behind; consumed is the buffer position afterwards, so
// tests can tell where the reader stopped.
struct Read
{
    bool ok = false;
    QDataStream::Status status = QDataStream::Ok;
    QFont font;
    QByteArray tail;
    qint64 consumed = 0;
};

Read readBack(const QByteArray &bytes, int version = 23,
              QDataStream::FloatingPointPrecision precision = QDataStream::DoublePrecision)
{
    // QBuffer needs a non-const byte array, hence the copy.
    QByteArray copy(bytes);
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in.setVersion(version);
    in.setFloatingPointPrecision(precision);
    Read result;
    result.ok = FontStream::read(in, result.font, result.tail);
    result.status = in.status();
    result.consumed = buffer.pos();
    return result;
}

// Two features (kern = 0, liga = 1) and one axis (wght = 550.0), as a newer toolkit writes them.
QByteArray featureTail()
{
    return hex("00000002 6B65726E 00000000 6C696761 00000001"
               "00000001 77676874 4081300000000000");
}

} // namespace

class TestFontStream : public QObject
{
    Q_OBJECT

private slots:
    void toolkitPartLayout();
    void defaultFontEndsWithEightZeroBytes();
    void tailSurvivesReadAndWrite_data();
    void tailSurvivesReadAndWrite();
    void emptyTailIsReturnedEmpty();
    void emptyFamiliesListRoundTrips();
    void damagedRecords_data();
    void damagedRecords();
    void everyTruncationFails();
};

void TestFontStream::toolkitPartLayout()
{
    // family "A", null style name, point size 12.0, pixel size -1, style hint Courier (2),
    // strategy PreferAntialias (0x80), weight 700, bits italic|underline (0x03), stretch 112,
    // extended bits absolute spacing (0x02), letter spacing 1.5 and word spacing 2 in 1/64,
    // no hinting (1), small caps (3), families {"A"}, then the empty features and axes maps.
    const QByteArray expected = hex("00000002 0041  FFFFFFFF  4028000000000000  FFFFFFFF  02  0080  02BC  03"
                                    "0070  02  00000060  00000080  01  03  00000001 00000002 0041"
                                    "00000000 00000000");
    // Compared as spaced hex, so a failure shows the bytes that differ.
    QCOMPARE(written(fixedFont()).toHex(' '), expected.toHex(' '));
}

void TestFontStream::defaultFontEndsWithEightZeroBytes()
{
    const QFont font;
    const QByteArray bytes = written(font);
    // Two zero counts of four bytes each: an empty features map and an empty axes map.
    QCOMPARE(bytes.right(8), QByteArray(8, '\0'));
    QCOMPARE(bytes.chopped(8), toolkitBytes(font));
    // Older stream versions get only the maps they know.
    QCOMPARE(written(font, featureTail(), 21), toolkitBytes(font) + QByteArray(4, '\0'));
}

void TestFontStream::tailSurvivesReadAndWrite_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("precision");
    QTest::newRow("features and axes") << featureTail() << int(QDataStream::DoublePrecision);
    QTest::newRow("features only") << hex("00000001 6B65726E 00000001 00000000")
                                   << int(QDataStream::DoublePrecision);
    QTest::newRow("axes only") << hex("00000000 00000001 77647468 4059000000000000")
                               << int(QDataStream::DoublePrecision);
    QTest::newRow("single-precision axis")
        << hex("00000000 00000001 77676874 44098000") << int(QDataStream::SinglePrecision);
}

void TestFontStream::tailSurvivesReadAndWrite()
{
    QFETCH(QByteArray, tail);
    QFETCH(int, precision);
    const auto mode = QDataStream::FloatingPointPrecision(precision);
    // Two extra bytes after the record show that the reader stops at the end of the axes map and
    // leaves what follows unread.
    const QByteArray file = toolkitBytes(fixedFont(), mode) + tail + hex("CAFE");
    const Read read = readBack(file, 23, mode);
    QVERIFY(read.ok);
    QCOMPARE(read.font, fixedFont());
    QCOMPARE(read.tail, tail);
    QCOMPARE(read.consumed, file.size() - 2);
    // Writing the read font and tail again gives the record byte for byte, without the two extra
    // bytes.
    QCOMPARE(written(read.font, read.tail, 23, mode), file.chopped(2));
}

void TestFontStream::emptyTailIsReturnedEmpty()
{
    const Read read = readBack(written(fixedFont()));
    QVERIFY(read.ok);
    // Empty maps come back as an empty tail, not as eight zero bytes.
    QVERIFY(read.tail.isEmpty());
}

void TestFontStream::emptyFamiliesListRoundTrips()
{
    // A file may hold a font whose families list is empty. The toolkit cannot write such a font
    // itself (it takes the first family as the family); it is written with an empty family and
    // list, and reads back the same.
    const QByteArray part = toolkitBytes(fixedFont());
    // Dropping the last 10 bytes removes the families list (count 1, length 2, 'A'). A zero count
    // takes its place, followed by the two empty maps.
    const QByteArray file = part.chopped(10) + hex("00000000") + QByteArray(8, '\0');
    const Read read = readBack(file);
    QVERIFY(read.ok);
    QVERIFY(read.font.families().isEmpty());
    const QByteArray again = written(read.font, read.tail);
    // The null family takes 4 bytes where the file's 'A' took 6, so the rest lines up from offsets
    // 4 and 6.
    QCOMPARE(again.left(4), hex("FFFFFFFF")); // a null family
    QCOMPARE(again.mid(4), file.mid(6));
    const Read second = readBack(again);
    QVERIFY(second.ok);
    QCOMPARE(second.font, read.font);
}

void TestFontStream::damagedRecords_data()
{
    const QByteArray part = toolkitBytes(fixedFont());
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    // Each row ends in a record the reader must refuse, and status is the stream status it must
    // leave behind. Values that can never be valid give corrupt data; counts and lengths beyond
    // the bytes left give read past end.
    QTest::newRow("feature tag 0") << part + hex("00000001 00000000 00000001 00000000")
                                   << int(QDataStream::ReadCorruptData);
    QTest::newRow("axis tag 0") << part + hex("00000000 00000001 00000000 4059000000000000")
                                << int(QDataStream::ReadCorruptData);
    QTest::newRow("feature count 2^31")
        << part + hex("80000000 6B65726E 00000001 00000000") << int(QDataStream::ReadPastEnd);
    QTest::newRow("axis count too large")
        << part + hex("00000000 00000002 77676874 4059000000000000") << int(QDataStream::ReadPastEnd);
    QTest::newRow("families count 2^30") << part.chopped(10) + hex("40000000 00000002 0041 00000000 00000000")
                                         << int(QDataStream::ReadPastEnd);
    QTest::newRow("families null count")
        << part.chopped(10) + hex("FFFFFFFF 00000000 00000000") << int(QDataStream::ReadCorruptData);
    // A string's byte length must be even, since each character takes two bytes; 3 cannot be.
    QTest::newRow("odd family length")
        << hex("00000003 004100") + part.mid(6) << int(QDataStream::ReadCorruptData);
    // part.mid(6) skips the original family (length 2 and 'A').
    QTest::newRow("family longer than the rest")
        << hex("7FFFFFFE 0041") + part.mid(6) << int(QDataStream::ReadPastEnd);
    // Sizes the toolkit's setters never give: a large negative one makes a text's layout run for minutes.
    const auto withSizes = [&part](double point, qint32 pixel) {
        QByteArray bytes = part;
        qsizetype at = 0;
        // Walks over the family and the style name; a length of 0xFFFFFFFF marks a null string
        // with no bytes. For fixedFont that is 6 + 4 bytes, so the point size is overwritten at
        // offset 10 and the pixel size at 18.
        for (int i = 0; i < 2; ++i) { // family and style name
            const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
            at += 4 + (length == 0xFFFFFFFFu ? 0 : qsizetype(length));
        }
        qToBigEndian(point, bytes.data() + at);
        qToBigEndian(pixel, bytes.data() + at + 8);
        // The empty features and axes maps complete the record, so only the sizes are wrong.
        return bytes + hex("00000000 00000000");
    };
    QTest::newRow("negative pixel size") << withSizes(-1, -30000000) << int(QDataStream::ReadCorruptData);
    QTest::newRow("negative point size") << withSizes(-3e7, -1) << int(QDataStream::ReadCorruptData);
}

void TestFontStream::damagedRecords()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    const Read read = readBack(bytes);
    QVERIFY(!read.ok);
    QCOMPARE(int(read.status), status);
}

void TestFontStream::everyTruncationFails()
{
    const QByteArray file = toolkitBytes(fixedFont()) + featureTail();
    // Every prefix, from no bytes up to one byte short of the whole, must fail with a non-Ok
    // status rather than yield a font.
    for (int size = 0; size < file.size(); ++size) {
        const Read read = readBack(file.left(size));
        QVERIFY2(!read.ok, qPrintable(QString::number(size)));
        QVERIFY(read.status != QDataStream::Ok);
    }
    // The full record reads, so each failure above comes from the truncation alone.
    QVERIFY(readBack(file).ok);
}

QTEST_MAIN(TestFontStream)
#include "tst_fontstream.moc"
