// The review data of the notes in the notes file: kept through save and load, absent from files of
// documents without any, read from a kept file, and a hostile trailer costing the review data only.
// Edits of a note stamp its review data; the program's own changes do not.

#include "base/clock.h"
#include "common/pagesdescription.h"
#include "notestestkit.h"

#include <QCborArray>
#include <QCborMap>
#include <QTest>
#include <QtEndian>

using namespace TestKit;

namespace {

const QByteArray Magic("QMREVIEW");
const QDateTime Time = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 0, 250), Qt::UTC);

Review fullReview(int n)
{
    Review review;
    review.id = QUuid::createUuid();
    review.status = ReviewStatus(n % 5);
    review.verdictLetter = n == 3 ? QStringLiteral("M") : QString();
    review.author = QStringLiteral("Ada %1").arg(n);
    review.assignee = QStringLiteral("Layout ü");
    review.created = Time;
    review.modified = Time.addSecs(60 * n);
    review.replies = {{QStringLiteral("Bo"), Time.addSecs(5), QStringLiteral("Moved.\nDone")},
                      {QStringLiteral("Ada"), QDateTime(), QString()}};
    review.mmPerUnit = 0.125 * n;
    return review;
}

// The bytes of a trailer around a payload; length -1: the payload's.
QByteArray trailer(const QByteArray &payload, quint32 version = 1, qint64 length = -1)
{
    char numbers[8];
    qToBigEndian<quint32>(version, numbers);
    qToBigEndian<quint32>(quint32(length < 0 ? payload.size() : length), numbers + 4);
    return Magic + QByteArray(numbers, 8) + payload;
}

QByteArray pagesPayload(const QCborArray &pages)
{
    return QCborValue(QCborMap{{QStringLiteral("pages"), pages}}).toCbor();
}

QCborMap reviewMap(const QCborValue &id = QUuid::createUuid().toRfc4122(), const QCborValue &status = 2)
{
    return QCborMap{{QStringLiteral("id"), id}, {QStringLiteral("status"), status}};
}

QCborValue nested(int depth)
{
    QCborValue value(1);
    for (int i = 0; i < depth; ++i)
        value = QCborArray{value};
    return value;
}

} // namespace

class TestNotesReviews : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void keptFile();
    void hostileTrailer_data();
    void hostileTrailer();
    void editsStamp_data();
    void editsStamp();
};

void TestNotesReviews::roundTrip_data()
{
    QTest::addColumn<QList<int>>("reviewed"); // rows of three pages that carry review data
    QTest::newRow("none") << QList<int>{};
    QTest::newRow("first") << QList<int>{0};
    QTest::newRow("middle") << QList<int>{1};
    QTest::newRow("all") << QList<int>{0, 1, 2};
}

void TestNotesReviews::roundTrip()
{
    QFETCH(QList<int>, reviewed);
    PageModel pages;
    for (int row = 0; row < 3; ++row) {
        pages.appendPage(QStringLiteral("Page %1").arg(row), QStringLiteral("01.02.2024 10:30"),
                         QStringLiteral("<p>c</p>"), QRectF(row, 2, 30, 40));
        if (reviewed.contains(row))
            pages.setReview(row, fullReview(row + 1));
    }
    const QByteArray bytes = saved(pages);
    QCOMPARE(bytes.contains(Magic), !reviewed.isEmpty());

    PageModel read;
    const NotesFile::ReadResult result = load(bytes, read);
    QVERIFY2(!result.damaged, qPrintable(result.message));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(read.review(row), pages.review(row));
    QCOMPARE(saved(read), bytes);
}

void TestNotesReviews::keptFile()
{
    // Written with review data on pages 1 and 3; an older program reads its pages and stops.
    const QByteArray file = readFile(dataPath(QStringLiteral("reviews-7.0.nts")));
    const qsizetype at = file.indexOf(Magic);
    QVERIFY(at > 0);
    PageModel pages;
    const NotesFile::ReadResult result = load(file, pages);
    QVERIFY2(!result.damaged, qPrintable(result.message));
    QCOMPARE(pages.pageCount(), 3);

    Review first;
    first.id = QUuid(QStringLiteral("6f1c2a9e-3b4d-4e5f-8a7b-1c2d3e4f5a6b"));
    first.status = ReviewStatus::Fixed;
    first.author = QStringLiteral("Ada Reviewer");
    first.assignee = QStringLiteral("Layout team");
    const QDateTime made(QDate(2024, 3, 5), QTime(9, 7), Qt::UTC);
    first.created = made;
    first.modified = made.addSecs(3600);
    first.replies = {
        {QStringLiteral("Ada Reviewer"), made.addSecs(60), QStringLiteral("Clearance too small at U1.")},
        {QStringLiteral("Bo Designer"), made.addSecs(3600),
         QStringLiteral("Moved the via; 0.2 mm now. \u00e4\u00f6\u00fc")}};
    first.mmPerUnit = 0.25;
    QCOMPARE(pages.review(0), first);
    QVERIFY(pages.review(1).isNull());
    QCOMPARE(pages.review(2).verdictLetter, QStringLiteral("M"));
    QVERIFY(saved(pages).endsWith(file.mid(at)));

    // Without its trailer the file is the same pages, as a reader that stops after them sees it.
    PageModel pagesOnly;
    QVERIFY(!load(file.left(at), pagesOnly).damaged);
    QVERIFY(!pagesOnly.hasReviews());
    for (int row = 0; row < pages.pageCount(); ++row)
        pages.setReview(row, Review());
    QCOMPARE(PagesDescription::pages(pagesOnly), PagesDescription::pages(pages));
}

void TestNotesReviews::hostileTrailer_data()
{
    QTest::addColumn<QByteArray>("tail"); // after the two pages; empty: the valid trailer cut
    QTest::addColumn<int>("cut");         // bytes of the valid trailer kept when tail is empty
    QTest::addColumn<bool>("damaged");

    const QCborArray two{reviewMap(), QCborValue(nullptr)};
    const QByteArray valid = trailer(pagesPayload(two));
    QTest::newRow("cut in the magic") << QByteArray() << 5 << true;
    QTest::newRow("cut in the header") << QByteArray() << 12 << true;
    QTest::newRow("cut in the payload") << QByteArray() << int(valid.size() - 3) << true;
    QTest::newRow("length past the end") << trailer(pagesPayload(two), 1, 4096) << 0 << true;
    QTest::newRow("length beyond the bound") << trailer(pagesPayload(two), 1, 0xFFFFFFF0) << 0 << true;
    QTest::newRow("unknown version") << trailer(pagesPayload(two), 2) << 0 << true;
    QTest::newRow("no CBOR") << trailer(QByteArray(20, '\xff')) << 0 << true;
    QTest::newRow("no page list") << trailer(QCborValue(QCborArray{1}).toCbor()) << 0 << true;
    QTest::newRow("one page of two") << trailer(pagesPayload({reviewMap()})) << 0 << true;
    QTest::newRow("status as text") << trailer(pagesPayload({reviewMap(QUuid::createUuid().toRfc4122(),
                                                                       QStringLiteral("fixed")),
                                                             nullptr}))
                                    << 0 << true;
    QTest::newRow("status out of range")
        << trailer(pagesPayload({reviewMap(QUuid::createUuid().toRfc4122(), 9), nullptr})) << 0 << true;
    QTest::newRow("short id") << trailer(pagesPayload({reviewMap(QByteArray(15, 'x')), nullptr})) << 0
                              << true;
    QCborMap badReplies = reviewMap();
    badReplies.insert(QStringLiteral("replies"), QCborArray{QStringLiteral("text, no reply")});
    QTest::newRow("reply of another type") << trailer(pagesPayload({badReplies, nullptr})) << 0 << true;
    QCborMap deep = reviewMap();
    deep.insert(QStringLiteral("replies"), nested(40));
    QTest::newRow("nesting too deep") << trailer(pagesPayload({deep, nullptr})) << 0 << true;
    QCborMap longText = reviewMap();
    longText.insert(QStringLiteral("author"), QString(1100 * 1024, QLatin1Char('a')));
    QTest::newRow("text too long") << trailer(pagesPayload({longText, nullptr})) << 0 << true;
    // map {"pages": array of 2^60 entries}, then nothing
    QTest::newRow("huge count") << trailer(QByteArray::fromHex("a1657061676573"
                                                               "9b1000000000000000"))
                                << 0 << true;
    QTest::newRow("other bytes after the pages") << QByteArray("not a trailer") << 0 << false;
}

void TestNotesReviews::hostileTrailer()
{
    QFETCH(QByteArray, tail);
    QFETCH(int, cut);
    QFETCH(bool, damaged);
    PageModel pages;
    pages.appendPage(QStringLiteral("A"));
    pages.appendPage(QStringLiteral("B"));
    pages.setReview(0, fullReview(1));
    QByteArray bytes = saved(pages);
    const qsizetype at = bytes.indexOf(Magic);
    bytes = tail.isEmpty() ? bytes.left(at + cut) : bytes.left(at) + tail;

    PageModel read;
    const NotesFile::ReadResult result = load(bytes, read);
    QCOMPARE(result.damaged, damaged);
    QCOMPARE(read.pageCount(), 2);
    QVERIFY(!read.hasReviews());
    QCOMPARE(result.message.contains(QLatin1String("review data")), damaged);
}

void TestNotesReviews::editsStamp_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("stamped");
    QTest::newRow("title") << "title" << true;
    QTest::newRow("date") << "date" << true;
    QTest::newRow("comment") << "comment" << true;
    QTest::newRow("view rectangle") << "view" << true;
    QTest::newRow("layer map") << "layers" << true;
    QTest::newRow("title written back unchanged") << "same title" << false;
    QTest::newRow("untitled page named after a read") << "named" << false;
}

void TestNotesReviews::editsStamp()
{
    QFETCH(QString, change);
    QFETCH(bool, stamped);
    const Clock::ScopedFixedTime fixed(Time);
    PageModel pages;
    pages.appendPage(QString());
    if (change == "title")
        pages.setTitle(0, QStringLiteral("Via"));
    else if (change == "date")
        pages.setDate(0, QStringLiteral("02.02.2024 10:30"));
    else if (change == "comment")
        pages.setComment(0, QStringLiteral("<p>too close</p>"));
    else if (change == "view")
        pages.setViewRect(0, QRectF(1, 2, 3, 4));
    else if (change == "layers")
        pages.setLayerMap(0, layerListToMap({layer(QStringLiteral("Wiring1"), 1)}));
    else if (change == "same title")
        pages.setTitle(0, QString());
    else {
        const QByteArray bytes = saved(pages);
        pages.clearPages();
        load(bytes, pages); // names the page "Note1"
    }
    const Review review = pages.review(0);
    QCOMPARE(!review.isNull() && review.modified == Time, stamped);
    QCOMPARE(saved(pages).contains(Magic), stamped);
}

QTEST_MAIN(TestNotesReviews)
#include "tst_notesreviews.moc"
