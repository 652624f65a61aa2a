// Review data in the notes file: read from a kept file and kept through save and load, absent
// for documents without any; a hostile trailer costs the review data only. Edits stamp a note.

#include "base/clock.h"
#include "io/reviewcommand.h"
#include "notestestkit.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamWriter>
#include <QTest>

using namespace TestKit;

namespace {

const QDateTime Time(QDate(2024, 3, 5), QTime(9, 7, 0, 250), Qt::UTC);

QByteArray trailer(const QByteArray &payload, quint32 version = 1, qint64 length = -1)
{
    QByteArray head(8, 0);
    qToBigEndian<quint32>(version, head.data());
    qToBigEndian<quint32>(quint32(length < 0 ? payload.size() : length), head.data() + 4);
    return "QMREVIEW" + head + payload;
}

// The payload of two pages: the first with id, status 2 and key set to value, the second none.
QByteArray payload(const QString &key = {}, const QCborValue &value = {})
{
    QCborMap review{{QLatin1String("id"), QUuid::createUuid().toRfc4122()}, {QLatin1String("status"), 2}};
    if (!key.isEmpty())
        review[key] = value;
    return QCborValue(QCborMap{{QLatin1String("pages"), QCborArray{review, nullptr}}}).toCbor();
}

} // namespace

class TestNotesReviews : public QObject
{
    Q_OBJECT

private slots:
    void keptFile()
    {
        // Review data on pages 1 and 3 (replies, times, scale, an M): every value comes back as it
        // was written; a reader that stops after the pages reads the same pages.
        const QByteArray file = readFile(dataPath(QStringLiteral("reviews-7.0.nts")));
        const qsizetype at = file.indexOf("QMREVIEW");
        PageModel pages, pagesOnly;
        QVERIFY(!load(file, pages).damaged);
        QVERIFY(!load(file.left(at), pagesOnly).damaged);
        QVERIFY(saved(pages).endsWith(file.mid(at)));
        QCOMPARE(pages.review(0).replies.value(1).text, QString::fromUtf8("Moved the via; 0.2 mm now. äöü"));
        QVERIFY(!saved(pagesOnly).contains("QMREVIEW"));
        for (int row = 0; row < 3; ++row)
            pagesOnly.setReview(row, pages.review(row));
        QCOMPARE(saved(pagesOnly), saved(pages));
        PageModel again;
        QVERIFY(!load(saved(pages), again).damaged);
        QVERIFY(saved(again).endsWith(file.mid(at)));
    }

    void trailers_data()
    {
        QTest::addColumn<QByteArray>("tail"); // after the last of two pages
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<double>("mmPerUnit"); // of the first page's review as read; -1: none read
        QCborValue deep(1);
        for (int i = 0; i < 40; ++i)
            deep = QCborArray{deep};
        QTest::newRow("cut") << trailer(payload()).chopped(3) << true << -1.0;
        QTest::newRow("length beyond the bound") << trailer(payload(), 1, 0xFFFFFFF0) << true << -1.0;
        QTest::newRow("unknown version") << trailer(payload(), 2) << true << -1.0;
        QTest::newRow("status as text") << trailer(payload("status", QLatin1String("fixed"))) << true << -1.0;
        QTest::newRow("short id") << trailer(payload("id", QByteArray(15, 'x'))) << true << -1.0;
        QTest::newRow("nesting too deep") << trailer(payload("replies", deep)) << true << -1.0;
        QTest::newRow("text too long")
            << trailer(payload("author", QString(1100 * 1024, QLatin1Char('a')))) << true << -1.0;
        QTest::newRow("huge count") << trailer(QByteArray::fromHex("a1657061676573"
                                                                   "9b1000000000000000"))
                                    << true << -1.0;
        QTest::newRow("other bytes after the pages") << QByteArray("not a trailer") << false << -1.0;

        // Read: a newer program's keys are passed over; of a key given twice (as no map of the
        // toolkit writes it) the first counts.
        QByteArray twice;
        QCborStreamWriter out(&twice);
        out.startMap(1);
        out.append(QLatin1String("pages"));
        out.startArray(2);
        out.startMap(3);
        out.append(QLatin1String("id"));
        out.append(QUuid::createUuid().toRfc4122());
        for (const QCborValue &status : {QCborValue(2), QCborValue(QLatin1String("fixed"))}) {
            out.append(QLatin1String("status"));
            status.toCbor(out);
        }
        out.endMap();
        out.appendNull();
        out.endArray();
        out.endMap();
        QTest::newRow("a newer program's key")
            << trailer(payload("flags", QCborMap{{QLatin1String("x"), QCborArray{1, 2}}})) << false << 0.0;
        QTest::newRow("scale as an integer") << trailer(payload("mmPerUnit", 2)) << false << 2.0;
        QTest::newRow("a key given twice") << trailer(twice) << false << 0.0;
    }

    void trailers()
    {
        QFETCH(QByteArray, tail);
        QFETCH(bool, damaged);
        QFETCH(double, mmPerUnit);
        PageModel pages, read;
        pages.appendPage(QStringLiteral("A"));
        pages.appendPage(QStringLiteral("B"));
        QCOMPARE(load(saved(pages) + tail, read).damaged, damaged);
        QCOMPARE(read.pageCount(), 2);
        QCOMPARE(read.hasReviews(), mmPerUnit >= 0);
        if (mmPerUnit >= 0) {
            QCOMPARE(read.review(0).status, ReviewStatus::Fixed);
            QCOMPARE(read.review(0).mmPerUnit, mmPerUnit);
        }
    }

    void editsStamp_data()
    {
        QTest::addColumn<QString>("title"); // given to the untitled page; empty: named by a read
        QTest::addColumn<bool>("stamped");
        QTest::newRow("title typed") << "Via" << true;
        QTest::newRow("untitled page named after a read") << "" << false;
    }

    void editsStamp()
    {
        QFETCH(QString, title);
        QFETCH(bool, stamped);
        const Clock::ScopedFixedTime fixed(Time);
        PageModel pages, read;
        pages.appendPage(QString());
        pages.setTitle(0, title);
        load(saved(pages), read);
        QCOMPARE(read.review(0).modified == Time, stamped);
    }

    // A review step follows its note when the note is moved before it is undone or redone.
    void stepFollowsMovedNote()
    {
        PageModel pages;
        for (const char *title : {"A", "B", "C"})
            pages.appendPage(QString::fromLatin1(title));
        Review fixed = NotesDocument::newReview(QStringLiteral("R"));
        fixed.status = ReviewStatus::Fixed;
        ReviewCommand step(&pages, 0, Review(), fixed, QStringLiteral("Status"));
        step.redo();
        pages.movePage(0, 2);
        step.undo();
        QVERIFY(pages.review(2).isNull());
        step.redo();
        QCOMPARE(pages.review(2).status, ReviewStatus::Fixed);
    }
};

QTEST_MAIN(TestNotesReviews)
#include "tst_notesreviews.moc"
