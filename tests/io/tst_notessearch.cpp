// Finding notes by text in replies, by status and by assignee, and the cached search text
// following edits and moves of the pages.

#include "io/notesdocument.h"
#include "io/notessearch.h"
#include "scene/notesscene.h"

#include <QtTest>

// Holds a three-note document, rebuilt before each test, that both the direct search and the index
// query.
class TestNotesSearch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void filters_data();
    void filters();
    void indexFollowsEdits();

private:
    // Replaced in init(), so edits made by one test never reach the next.
    std::unique_ptr<NotesDocument> document;
};

// QtTest calls init() before every test function and data row, so each row starts from the same
// three notes.
void TestNotesSearch::init()
{
    // Alpha has no review data; Beta is a question to Dana with a reply; Gamma is fixed by Dana.
    document = std::make_unique<NotesDocument>();
    const QStringList titles{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    for (const QString &title : titles) {
        NotesDocument::Note note;
        note.title = title;
        if (title == QLatin1String("Alpha")) // paragraphs left unclosed, as editors write them
            note.comment = QStringLiteral("<p>pad 4<p>2 vias");
        note.scene = new NotesScene;
        document->appendPage(note);
    }
    Review beta = NotesDocument::newReview(QStringLiteral("Ann"));
    beta.status = ReviewStatus::Question;
    beta.assignee = QStringLiteral("Dana");
    // The mixed case here is matched by the lower- and upper-case query in the "reply text" row.
    beta.replies << ReviewReply{QStringLiteral("Dana"), QDateTime(), QStringLiteral("Please MOVE the via")};
    document->setReview(1, beta);
    Review gamma = NotesDocument::newReview(QStringLiteral("Ann"));
    gamma.status = ReviewStatus::Fixed;
    gamma.assignee = QStringLiteral("Dana");
    document->setReview(2, gamma);
}

void TestNotesSearch::filters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");   // empty: any
    QTest::addColumn<QString>("assignee"); // null: anyone; empty: nobody
    QTest::addColumn<QList<int>>("rows");

    QTest::newRow("reply text") << "move THE via"
                                << "" << QString() << QList<int>{1};
    // Alpha has no review yet still counts as open; Beta is a question and Gamma is fixed.
    QTest::newRow("open without review data") << ""
                                              << "open" << QString() << QList<int>{0};
    QTest::newRow("assignee") << ""
                              << ""
                              << "Dana" << QList<int>{1, 2};
    // An empty assignee matches only Alpha, the one note with no assignee.
    QTest::newRow("unassigned") << ""
                                << ""
                                << "" << QList<int>{0};
    // All three notes contain an "a", but only Gamma is fixed.
    QTest::newRow("text and status") << "a"
                                     << "fixed" << QString() << QList<int>{2};
    // Joined without a break, Alpha's paragraphs would read "pad 42 vias" and match; the empty
    // result shows they are kept apart.
    QTest::newRow("paragraphs kept apart") << "pad 42"
                                           << "" << QString() << QList<int>{};
}

void TestNotesSearch::filters()
{
    QFETCH(QString, text);
    QFETCH(QString, status);
    QFETCH(QString, assignee);
    QFETCH(QList<int>, rows);
    NotesFilter filter;
    filter.text = text;
    // Filtering by status is on only when a word was given and statusFromWord accepts it, writing
    // the status into the filter.
    filter.byStatus = !status.isEmpty() && NotesSearch::statusFromWord(status, &filter.status);
    // A null assignee means anyone and an empty one means nobody, so isNull() and not isEmpty()
    // decides this.
    filter.byAssignee = !assignee.isNull();
    filter.assignee = assignee;
    // The index is built before the query, and its result must equal the direct search.
    NotesSearchIndex index(document.get());
    QCOMPARE(NotesSearch::matchingRows(*document, filter), rows);
    QCOMPARE(index.matchingRows(filter), rows);
}

void TestNotesSearch::indexFollowsEdits()
{
    // After the rename and move the rows are [Zeta, Alpha, Beta]. The index must see the new title
    // at row 0 and Beta's reply, once at row 1, now at row 2.
    NotesSearchIndex index(document.get());
    NotesFilter zeta;
    zeta.text = QStringLiteral("zeta");
    QCOMPARE(index.matchingRows(zeta), QList<int>());
    document->setTitle(2, QStringLiteral("Zeta"));
    document->movePage(2, 0);
    QCOMPARE(index.matchingRows(zeta), QList<int>{0});
    NotesFilter please;
    please.text = QStringLiteral("please");
    QCOMPARE(index.matchingRows(please), QList<int>{2});
}

QTEST_MAIN(TestNotesSearch)
#include "tst_notessearch.moc"
