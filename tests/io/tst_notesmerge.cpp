// Three versions of a review merged note by note, and the text form the merge and a diff compare.

#include "io/notesmerge.h"
#include "notesnotation.h"
#include "scene/notesarrow.h"

#include <QtTest>

class TestNotesMerge : public QObject
{
    Q_OBJECT

private slots:
    void merge_data();
    void merge();
    void diffTextShowsOneChange_data();
    void diffTextShowsOneChange();
};

// Each row gives the three inputs in the notation NotesNotation::fill reads, with notes split by
// ';' and fields by '/', and the expected result as NotesNotation::described writes it, which in
// every row here leaves out the first field.
void TestNotesMerge::merge_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("merged");
    QTest::addColumn<int>("conflicts");
    const QString a = QStringLiteral("1/A/x/O/");
    QTest::newRow("added ours") << a << a + ";2/B/y/O/" << a << "A/x/O/;B/y/O/" << 0;
    QTest::newRow("added both") << a << a + ";2/B/y/O/" << a + ";3/C/z/Q/"
                                << "A/x/O/;B/y/O/;C/z/Q/" << 0;
    QTest::newRow("changed ours") << a << "1/A/x2/O/" << a << "A/x2/O/" << 0;
    QTest::newRow("changed theirs") << a << a << "1/A/x/F/"
                                    << "A/x/F/" << 0;
    QTest::newRow("replies joined") << "1/A/x/O/ann0"
                                    << "1/A/x/O/ann0,ann2"
                                    << "1/A/x/F/ann0,bob1"
                                    << "A/x/F/ann0,bob1,ann2" << 0;
    // Both sides changed one note differently: the merged note keeps our text with the replies of
    // both sides joined, their version becomes a second note titled as a conflict copy, and the
    // count of copies is 1.
    QTest::newRow("both changed") << a << "1/A/x1/O/ann1"
                                  << "1/A/x2/O/bob2"
                                  << "A/x1/O/ann1,bob2;A (conflict copy)/x2/Q/bob2" << 1;
    // The same change made on both sides merges into one note and counts no conflict.
    QTest::newRow("both changed alike") << a << "1/A/x/F/"
                                        << "1/A/x/F/"
                                        << "A/x/F/" << 0;
    QTest::newRow("removed theirs") << a + ";2/B/y/O/" << a + ";2/B/y/O/" << a << "A/x/O/" << 0;
    QTest::newRow("removed theirs, changed ours")
        << a + ";2/B/y/O/" << a + ";2/B/y2/O/" << a << "A/x/O/;B/y2/O/" << 0;
    // A note removed on our side but replied to on theirs is kept, with that reply.
    QTest::newRow("removed ours, replied theirs") << a + ";2/B/y/O/" << a << a + ";2/B/y/O/bob1"
                                                  << "A/x/O/;B/y/O/bob1" << 0;
    // Older files: no ids; an edit gives a note one, and each side its own.
    QTest::newRow("no ids") << "-/A/x//;-/B/y//"
                            << "5/A/x2/O/;-/B/y//"
                            << "6/A/x/O/bob1;-/B/y//"
                            << "A/x2/O/bob1;B/y/O/" << 0;
    // With an empty base, the same id-less note added on both sides comes out once.
    QTest::newRow("no ids, added alike") << ""
                                         << "-/A/x//"
                                         << "-/A/x//"
                                         << "A/x/O/" << 0;
}

void TestNotesMerge::merge()
{
    QFETCH(QString, base);
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(QString, merged);
    QFETCH(int, conflicts);
    // Index 0 is the base, 1 ours and 2 theirs, the order NotesMerge::merge takes them in.
    TestKit::PageModel documents[3];
    NotesNotation::fill(documents[0], base);
    NotesNotation::fill(documents[1], ours);
    NotesNotation::fill(documents[2], theirs);
    TestKit::PageModel result;
    const int copies = NotesMerge::merge(documents[0], documents[1], documents[2], result).conflictCopies;
    // The count is appended to both strings, so one comparison checks the described pages and the
    // conflict copies together.
    QCOMPARE(NotesNotation::described(result) + QStringLiteral(" %1").arg(copies),
             merged + QStringLiteral(" %1").arg(conflicts));
}

// Each row names an edit by number (0 title, 1 arrow, 2 reply, 3 status) and the trimmed lines the
// diff text loses and gains for it; an empty string means no line.
void TestNotesMerge::diffTextShowsOneChange_data()
{
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("added");
    QTest::newRow("title") << 0 << "title A"
                           << "title B";
    // Moving the arrow by 5.5 along x shifts both ends, 10 to 15.5 and 30 to 35.5, within the one
    // line that describes it.
    QTest::newRow("arrow moved") << 1 << "arrow from 10 20 to 30 40 colour #ffff0000"
                                 << "arrow from 15.5 20 to 35.5 40 colour #ffff0000";
    // The reply line gives its time in UTC and its body's newline as \n, so the whole reply stays
    // on a single line.
    QTest::newRow("reply") << 2 << ""
                           << "reply bob 2024-03-01T09:07:00Z: r\\nok";
    QTest::newRow("status") << 3 << "status Open"
                            << "status Fixed";
}

void TestNotesMerge::diffTextShowsOneChange()
{
    QFETCH(int, edit);
    QFETCH(QString, removed);
    QFETCH(QString, added);
    TestKit::PageModel document;
    NotesNotation::fill(document, QStringLiteral("1/A/x/O/ann1"));
    document.scene(0)->addItem(new NotesArrow(QLineF(10, 20, 30, 40), Qt::red, QPointF()));
    const QString before = NotesDiffText::text(document);
    // If the text changed on a save and a reload, lines from the round trip alone would show up
    // next to the edit's own.
    TestKit::PageModel reread;
    TestKit::load(TestKit::saved(document), reread);
    QCOMPARE(NotesDiffText::text(reread), before); // what a diff of two saves compares

    // The review is copied and written back for every row, so rows 0 and 1 pass it through
    // setReview unchanged.
    Review review = document.review(0);
    if (edit == 0)
        document.setTitle(0, QStringLiteral("B"));
    if (edit == 1)
        document.items(0).arrows.constFirst()->moveBy(5.5, 0);
    if (edit == 2)
        review.replies << ReviewReply{QStringLiteral("bob"),
                                      QDateTime(QDate(2024, 3, 1), QTime(9, 7), Qt::UTC),
                                      QStringLiteral("r\nok")};
    if (edit == 3)
        review.status = ReviewStatus::Fixed;
    document.setReview(0, review);
    // Lines are matched by membership rather than position, so a line that only moved is neither
    // gone nor came.
    const QStringList was = before.split(QLatin1Char('\n'));
    const QStringList now = NotesDiffText::text(document).split(QLatin1Char('\n'));
    QStringList gone;
    QStringList came;
    for (const QString &line : was)
        if (!now.contains(line))
            gone << line.trimmed();
    for (const QString &line : now)
        if (!was.contains(line))
            came << line.trimmed();
    // For the status row, gone holds "status Open" and came holds "status Fixed", which join to
    // "status Open -> status Fixed".
    QCOMPARE(gone.join(QLatin1Char('|')) + QStringLiteral(" -> ") + came.join(QLatin1Char('|')),
             removed + QStringLiteral(" -> ") + added);
}

QTEST_MAIN(TestNotesMerge)
#include "tst_notesmerge.moc"
