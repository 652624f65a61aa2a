// Reports of a review: the CSV row of a note field by field, and what of a note the HTML page
// shows as text however it is written.

#include "io/notesreport.h"
#include "notestestkit.h"

#include <QTextDocument>
#include <QtTest>

// Data-driven tests: each `*_data` slot adds columns and named rows, and QtTest runs the slot of
// the same name once per row.
class TestNotesReport : public QObject
{
    Q_OBJECT

private slots:
    void csvRow_data();
    void csvRow();
    void htmlKeepsTextAsText_data();
    void htmlKeepsTextAsText();
};

// Each row gives one note's title, comment, view rect and whether it carries a review, plus the
// CSV line expected for it.
void TestNotesReport::csvRow_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QRectF>("viewRect");
    QTest::addColumn<bool>("reviewed");
    QTest::addColumn<QString>("row");
    // The board coordinates are the view rect's centre: QRectF(0, 0, 10, 20) gives 0 + 10/2 = 5
    // and 0 + 20/2 = 10. The comment's paragraph markup is dropped, leaving plain "move it".
    QTest::newRow("plain") << "Via"
                           << "<p>move it</p>" << QRectF(0, 0, 10, 20) << false
                           << "1,,Via,Open,,,01.02.2024 10:30,,5,10,move it,0,";
    // A null QRectF leaves both board columns empty.
    QTest::newRow("no view") << "Via"
                             << "" << QRectF() << false << "1,,Via,Open,,,01.02.2024 10:30,,,,,0,";
    // A field with a comma or quote is wrapped in quotes, and each inner quote is doubled.
    QTest::newRow("quote and comma") << "Say \"hi\", ok"
                                     << "" << QRectF() << false
                                     << "1,,\"Say \"\"hi\"\", ok\",Open,,,01.02.2024 10:30,,,,,0,";
    // Two paragraphs become one field with a newline between them, so the field is quoted.
    QTest::newRow("lines") << "A"
                           << "<p>one</p><p>two</p>" << QRectF() << false
                           << "1,,A,Open,,,01.02.2024 10:30,,,,\"one\ntwo\",0,";
    // A leading '=' gets an apostrophe in front, so the field is read as text and not as a
    // formula.
    QTest::newRow("formula") << "=HYPERLINK(\"x\")"
                             << "" << QRectF() << false
                             << "1,,\"'=HYPERLINK(\"\"x\"\")\",Open,,,01.02.2024 10:30,,,,,0,";
    // Here Created and Modified come from the review times, not the page date. QRectF(-4, 2, 2, 2)
    // centres at (-3, 3). Replies counts 2, and Last reply is the final reply as "author, time:
    // text".
    QTest::newRow("reviewed")
        << "A"
        << "" << QRectF(-4, 2, 2, 2) << true
        << "1,00000000-0000-0000-0000-000000000001,A,Fixed,ann,bob,2024-03-01T10:00:00Z,"
           "2024-03-02T11:00:00Z,-3,3,,2,\"bob, 2024-03-02T11:00:00Z: done, see rev C\"";
}

void TestNotesReport::csvRow()
{
    QFETCH(QString, title);
    QFETCH(QString, comment);
    QFETCH(QRectF, viewRect);
    QFETCH(bool, reviewed);
    QFETCH(QString, row);
    // One page at row 0, numbered 1 in the first CSV column.
    TestKit::PageModel document;
    document.appendPage(title, QStringLiteral("01.02.2024 10:30"), comment, viewRect);
    if (reviewed) {
        Review review;
        review.id = QUuid(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
        review.status = ReviewStatus::Fixed;
        review.author = QStringLiteral("ann");
        review.assignee = QStringLiteral("bob");
        review.created = QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);
        review.modified = QDateTime(QDate(2024, 3, 2), QTime(11, 0), Qt::UTC);
        review.replies = {{QStringLiteral("ann"), review.created, QStringLiteral("why?")},
                          {QStringLiteral("bob"), review.modified, QStringLiteral("done, see rev C")}};
        document.setReview(0, review);
    }
    const QByteArray bytes = NotesReport::csv(document);
    QCOMPARE(bytes.left(3), QByteArray("\xEF\xBB\xBF")); // spreadsheet programs read UTF-8 only so
    // Rows end with CRLF, so the split leaves an empty last entry after the data row.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines, (QStringList{QStringLiteral("Number,Id,Title,Status,Author,Assignee,Created,Modified,"
                                                "Board X,Board Y,Comment,Replies,Last reply"),
                                 row, QString()}));
}

// Each string holds markup, an attribute break-out, an already escaped entity, or %1/%2
// placeholders with a non-ASCII sign; each must be shown exactly as typed.
void TestNotesReport::htmlKeepsTextAsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("script") << "<script>alert(1)</script>";
    QTest::newRow("attribute") << "\"><img src=\"http://example.com/x.png\">";
    QTest::newRow("entity") << "R&amp;D <b>bold</b>";
    QTest::newRow("placeholder") << "%1 %2 \u00b5m";
}

void TestNotesReport::htmlKeepsTextAsText()
{
    QFETCH(QString, text);
    TestKit::PageModel document;
    // The comment is HTML, so the escaped text makes its rendering read as the text itself.
    QGraphicsScene *scene = document.appendPage(text, text, text.toHtmlEscaped());
    TestKit::addPicture(scene, TestKit::solidPixmap(40, 30, Qt::darkGreen), QPointF(), {}, false);
    Review review = NotesDocument::newReview(text);
    review.assignee = text;
    review.replies = {{text, review.created, text}};
    document.setReview(0, review);
    const QString html = QString::fromUtf8(NotesReport::html(document, text));

    // What a browser shows: every text as typed (title, heading, date, comment, author, assignee,
    // reply), and nothing that fetches or runs; the picture travels inside the page.
    QTextDocument shown;
    shown.setHtml(html);
    // Eight copies: title, heading, date, comment, review author, assignee, and the reply's author
    // and text. Raw markup would be consumed by the parser and lower the count.
    QCOMPARE(shown.toPlainText().count(text), 8);
    QCOMPARE(html.count(QStringLiteral("src=\"data:image/png;base64,")), 1);
    QVERIFY(!html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    QVERIFY(!html.contains(QStringLiteral("src=\"http")));
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestNotesReport)
#include "tst_notesreport.moc"
