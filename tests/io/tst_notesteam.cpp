// A review shared by a team: three versions merged note by note, the text form a diff compares,
// the CSV row of a note field by field and what of a note the HTML report shows as text.

#include "io/notesmerge.h"
#include "io/notesreport.h"
#include "notesnotation.h"
#include "scene/notesarrow.h"

#include <QTextDocument>
#include <QtTest>

class TestNotesTeam : public QObject
{
    Q_OBJECT

private slots:
    void merge_data();
    void merge();
    void diffText_data();
    void diffText();
    void csvRow_data();
    void csvRow();
    void htmlKeepsTextAsText_data();
    void htmlKeepsTextAsText();
};

void TestNotesTeam::merge_data()
{
    // base | ours | theirs | merged, notes as NotesNotation writes them.
    QTest::addColumn<QString>("versions");
    QTest::newRow("added ours") << "1/A/x/O/ | 1/A/x/O/;2/B/y/O/ | 1/A/x/O/ | A/x/O/;B/y/O/";
    QTest::newRow("added both") << "1/A/x/O/ | 1/A/x/O/;2/B/y/O/ | 1/A/x/O/;3/C/z/Q/ | A/x/O/;B/y/O/;C/z/Q/";
    QTest::newRow("changed ours") << "1/A/x/O/ | 1/A/x2/O/ | 1/A/x/O/ | A/x2/O/";
    QTest::newRow("changed theirs") << "1/A/x/O/ | 1/A/x/O/ | 1/A/x/F/ | A/x/F/";
    QTest::newRow("replies") << "1/A/x/O/ann0 | 1/A/x/O/ann0,ann2 | 1/A/x/F/bob1 | A/x/F/ann0,bob1,ann2";
    QTest::newRow("both changed")
        << "1/A/x/O/ | 1/A/x1/O/ann1 | 1/A/x2/O/bob2 | A/x1/O/ann1,bob2;A (conflict copy)/x2/Q/bob2";
    QTest::newRow("both alike") << "1/A/x/O/ | 1/A/x/F/ | 1/A/x/F/ | A/x/F/";
    QTest::newRow("removed theirs") << "1/A/x/O/;2/B/y/O/ | 1/A/x/O/;2/B/y/O/ | 1/A/x/O/ | A/x/O/";
    QTest::newRow("removed, changed") << "1/A/x/O/;2/B/y/O/ | 1/A/x/O/;2/B/y2/O/ | 1/A/x/O/ | A/x/O/;B/y2/O/";
    QTest::newRow("removed, replied")
        << "1/A/x/O/;2/B/y/O/ | 1/A/x/O/ | 1/A/x/O/;2/B/y/O/bob1 | A/x/O/;B/y/O/bob1";
    // Older files: no ids; an edit gives a note one, and each side its own.
    QTest::newRow("no ids")
        << "-/A/x//;-/B/y// | 5/A/x2/O/;-/B/y// | 6/A/x/O/bob1;-/B/y// | A/x2/O/bob1;B/y/O/";
    QTest::newRow("no ids, added alike") << " | -/A/x// | -/A/x// | A/x/O/";
    QTest::newRow("no ids, titles alike")
        << "-/A/x//;-/A/y// | -/A/x//;7/A/y2/O/ | -/A/x//;-/A/y// | A/x/O/;A/y2/O/";
}

void TestNotesTeam::merge()
{
    QFETCH(QString, versions);
    const QStringList v = versions.split(QLatin1Char('|'));
    TestKit::PageModel documents[3];
    for (int i = 0; i < 3; ++i)
        NotesNotation::fill(documents[i], v[i].trimmed());
    TestKit::PageModel result;
    const int copies = NotesMerge::merge(documents[0], documents[1], documents[2], result).conflictCopies;
    QCOMPARE(NotesNotation::described(result), v[3].trimmed());
    QCOMPARE(copies, int(v[3].count(QStringLiteral("(conflict copy)"))));
}

void TestNotesTeam::diffText_data()
{
    // before | after | the lines that change
    QTest::addColumn<QString>("versions");
    QTest::newRow("title") << "1/A/x/O/ann1 | 1/B/x/O/ann1 | -title A +title B";
    QTest::newRow("comment") << "1/A/x/O/ann1 | 1/A/y/O/ann1 | -comment x +comment y";
    QTest::newRow("reply") << "1/A/x/O/ann1 | 1/A/x/O/ann1,bob7 | +reply bob 2024-03-01T09:07:00Z: r";
    QTest::newRow("status") << "1/A/x/O/ann1 | 1/A/x/F/ann1 | -status Open +status Fixed";
}

void TestNotesTeam::diffText()
{
    QFETCH(QString, versions);
    const QStringList v = versions.split(QLatin1Char('|'));
    TestKit::PageModel documents[2];
    NotesNotation::fill(documents[0], v[0].trimmed());
    NotesNotation::fill(documents[1], v[1].trimmed());
    for (TestKit::PageModel &document : documents)
        document.scene(0)->addItem(new NotesArrow(QLineF(10, 20, 30, 40.5), Qt::red, QPointF(1, 1)));
    TestKit::PageModel reread; // a diff compares two saves
    TestKit::load(TestKit::saved(documents[0]), reread);
    QCOMPARE(NotesDiffText::text(reread), NotesDiffText::text(documents[0]));
    const QStringList was = NotesDiffText::text(documents[0]).split(QLatin1Char('\n'));
    const QStringList now = NotesDiffText::text(documents[1]).split(QLatin1Char('\n'));
    QStringList changes;
    for (int side = 0; side < 2; ++side)
        for (const QString &line : side ? now : was)
            if (!(side ? was : now).contains(line))
                changes << QLatin1Char("-+"[side]) + line.trimmed();
    QCOMPARE(changes.join(QLatin1Char(' ')), v[2].trimmed());
}

void TestNotesTeam::csvRow_data()
{
    // note (as NotesNotation writes it) | its row; a row with board coordinates has a view
    QTest::addColumn<QString>("note");
    QTest::newRow("plain") << "-/Via/<p>move it</p>// | 1,,Via,Open,,,01.02.2024 10:30,,-3,12,move it,0,";
    QTest::newRow("quote, comma")
        << "-/Say \"hi\", ok/// | 1,,\"Say \"\"hi\"\", ok\",Open,,,01.02.2024 10:30,,,,,0,";
    QTest::newRow("lines") << "-/A/<p>one<p>two// | 1,,A,Open,,,01.02.2024 10:30,,,,\"one\ntwo\",0,";
    QTest::newRow("formula") << "-/=SUM(A1)/// | 1,,'=SUM(A1),Open,,,01.02.2024 10:30,,,,,0,";
    QTest::newRow("reviewed") << "1/A//F/ann1,bob2 | 1,00000000-0000-0000-0000-000000000001,A,Fixed,,,"
                                 "01.02.2024 10:30,,,,,2,\"bob, 2024-03-01T09:02:00Z: r\"";
}

void TestNotesTeam::csvRow()
{
    QFETCH(QString, note);
    const QStringList v = note.split(QStringLiteral(" | "));
    TestKit::PageModel document;
    NotesNotation::fill(document, v[0]);
    const NotesDocument::ProgramChanges host(document); // a view from the host is no edit
    if (v[1].contains(QStringLiteral(",-3,12,")))
        document.setViewRect(0, QRectF(-4, 2, 2, 20));
    const QByteArray bytes = NotesReport::csv(document);
    QCOMPARE(bytes.left(3), QByteArray("\xEF\xBB\xBF")); // spreadsheet programs read UTF-8 only so
    QCOMPARE(QString::fromUtf8(bytes.mid(3)),
             QStringLiteral("Number,Id,Title,Status,Author,Assignee,Created,Modified,Board X,Board Y,Comment,"
                            "Replies,Last reply\r\n") +
                 v[1] + QStringLiteral("\r\n"));
}

void TestNotesTeam::htmlKeepsTextAsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("script") << "<script>alert(1)</script>";
    QTest::newRow("attribute") << "\"><img src=\"http://example.com/x.png\">";
    QTest::newRow("entity, placeholder") << "R&amp;D <b>%1</b> %2 \u00b5m";
}

void TestNotesTeam::htmlKeepsTextAsText()
{
    QFETCH(QString, text);
    TestKit::PageModel document;
    QGraphicsScene *scene = document.appendPage(text, text, text.toHtmlEscaped());
    TestKit::addPicture(scene, TestKit::solidPixmap(40, 30, Qt::darkGreen), QPointF(), {}, false);
    Review review = NotesDocument::newReview(text);
    review.assignee = text;
    review.replies = {{text, review.created, text}};
    document.setReview(0, review);
    const QString html = QString::fromUtf8(NotesReport::html(document, text));
    // What a browser shows: every text as typed (heading, title, date, comment, author, assignee,
    // reply author and text), and nothing that fetches or runs; the picture travels in the page.
    QTextDocument shown;
    shown.setHtml(html);
    QCOMPARE(shown.toPlainText().count(text), 8);
    QCOMPARE(html.count(QStringLiteral("src=\"data:image/png;base64,")), 1);
    QVERIFY(!html.contains(QStringLiteral("<script"), Qt::CaseInsensitive) &&
            !html.contains(QStringLiteral("src=\"http")));
}

QTEST_MAIN(TestNotesTeam)
#include "tst_notesteam.moc"
