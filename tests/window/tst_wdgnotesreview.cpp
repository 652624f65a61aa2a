// The review panel: its undo steps, signed notes, the viewer, the status in the strip and exports.

#include "windowtesthelpers.h"

#include "base/clock.h"
#include "io/notesdocument.h"
#include "io/notesrender.h"
#include "window/noteskeeper.h"

#include <QComboBox>
#include <QDataWidgetMapper>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QUndoStack>

using namespace WindowTest;

// Each data row runs on the same object, so every row writes the same review.nts in the one
// temporary directory and replaces the window left by the row before.
class TestWdgNotesReview : public QObject
{
    Q_OBJECT

private slots:
    void reviewSteps_data();
    void reviewSteps();
    void longThreadShowsItsEnd();

private:
    template <typename T> T *child(const char *name) { return window->findChild<T *>(QLatin1String(name)); }

    QTemporaryDir dir;
    std::unique_ptr<WdgNotes> window;
};

// Every row starts from the same file of two notes and differs only in the second note's review
// data, whether it is reopened in a viewer and the edits tried on it; steps is the expected count
// of the undo history, which is 0 for the viewer rows.
void TestWdgNotesReview::reviewSteps_data()
{
    // Done on the second of two saved notes: "NAME:keys" typed into the panel's field of that
    // name (a reply is sent with "Reply"), or "draw" a rectangle on the page.
    QTest::addColumn<QString>("note"); // "signed" (made here), "none" (no review data), or a verdict letter
    QTest::addColumn<int>("viewOnly");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("done"); // strip|status box|assignee|thread, then the PDF page's title
    // The header the thread shows above each reply: the signing name, then the clock time set just
    // before the actions run, then a newline.
    const QString reply = QStringLiteral("Rita R. 04.03.2026 10:20\n");
    QTest::newRow("status") << "signed" << 0 << QStringList{"statusBox:Q"} << 1
                            << "Question|Question|||Note-1 [Question]";
    QTest::newRow("assignee typing") << "signed" << 0 << QStringList{"assigneeEdit:Anna"} << 1
                                     << "Open|Open|Anna||Note-1 [Open]";
    // The Tab in the first keys moves focus out of the field, so the second typing opens a new
    // undo step: two steps, and the two texts joined give "Anna-Lee".
    QTest::newRow("assignee typed again after leaving")
        << "signed" << 0 << QStringList{"assigneeEdit:Anna\t", "assigneeEdit:-Lee"} << 2
        << "Open|Open|Anna-Lee||Note-1 [Open]";
    QTest::newRow("reply") << "signed" << 0 << QStringList{"replyEdit:Clearance ok"} << 1
                           << "Open|Open||" + reply + "Clearance ok|Note-1 [Open]";
    QTest::newRow("drawing") << "signed" << 0 << QStringList{"draw"} << 1 << "Open|Open|||Note-1 [Open]";
    QTest::newRow("verdict letter changed")
        << "M" << 0 << QStringList{"statusBox:O"} << 1 << "Open|Open|||Note-1 [Open]";
    QTest::newRow("note without review data") << "none" << 0 << QStringList{"statusBox:F", "replyEdit:Why?"}
                                              << 2 << "Fixed|Fixed||" + reply + "Why?|Note-1 [Fixed]";
    // A viewer takes no edit: the letter stays in the strip, the box and the title, and the
    // history stays empty.
    QTest::newRow("viewer, letter") << "M" << 1 << QStringList{"statusBox:O", "assigneeEdit:Anna"} << 0
                                    << "M|M|||Note-1 [M]";
    // Without review data the strip is hidden, so its part of the expected string is empty, while
    // the box still reads "Open" and the title gets no bracket.
    QTest::newRow("viewer, no review data")
        << "none" << 1 << QStringList{"statusBox:Q"} << 0 << "|Open|||Note-1";
}

// Signs and saves two notes, sets the second note's review data from the row, applies the row's
// edits, and then checks the history count, the panel and the PDF title; in edit mode it also
// undoes every step from the first note and redoes them.
void TestWdgNotesReview::reviewSteps()
{
    QFETCH(QString, note);
    QFETCH(int, viewOnly);
    QFETCH(QStringList, actions);
    QFETCH(int, steps);
    QFETCH(QString, done);

    // Clearing the test-mode settings keeps a value stored by an earlier row or run from changing
    // how the window starts.
    QStandardPaths::setTestModeEnabled(true);
    QSettings().clear();
    ScriptedDialogs::Guard dialogs;
    // The guard is declared after the dialog guard, so it runs first and the window is gone before
    // scripted dialogs stop answering.
    const auto closed = qScopeGuard([this] { window.reset(); }); // before the dialogs go
    const QDateTime made(QDate(2026, 3, 4), QTime(9, 0));
    // The fixed clock makes a note's creation time equal to made, which is checked below; it is
    // held in a unique_ptr so it can be swapped for a later time.
    auto fixed = std::make_unique<Clock::ScopedFixedTime>(made);
    // Two notes signed through "Reviewer name", saved, and opened again in a viewer when asked.
    const QString file = dir.filePath(QStringLiteral("review.nts"));
    // With viewOnly 0 the list is {0, 0}: a second edit window repeats the signing and saving and
    // is the one tested. With 1, the second pass opens the saved file in a viewer and leaves the
    // loop at the break.
    for (int mode : {0, viewOnly}) {
        window = std::make_unique<WdgNotes>(mode ? file : QString(), mode);
        window->setStandalone(true);
        window->resize(1000, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()) && child<QWidget>("reviewPanel"));
        if (mode)
            break;
        // The queued text answers the name dialog that the "reviewerNameAction" button opens; each
        // tool button bound to that action is clicked.
        dialogs->texts.enqueue(QStringLiteral("Rita R."));
        for (QToolButton *b : window->findChildren<QToolButton *>())
            if (b->defaultAction() && b->defaultAction() == action(*window, "reviewerNameAction"))
                QTest::mouseClick(b, Qt::LeftButton);
        addPicturePage(*window, *dialogs);
        addPicturePage(*window, *dialogs);
        // The first note, added after the name was set, must carry a review with an id, that name
        // as author and the fixed creation time.
        const Review signedNote = window->document()->review(0);
        QVERIFY(!signedNote.id.isNull() && signedNote.author == "Rita R." && signedNote.created == made);
        QVERIFY(window->saveNotes(file));
    }
    NotesDocument *document = window->document();
    // "none" leaves an empty Review; any other value gets a fresh signed one, and a one-character
    // value becomes its verdict letter, so "signed" has no letter.
    Review review = note == "none" ? Review() : NotesDocument::newReview(QStringLiteral("Rita R."));
    review.verdictLetter = note.size() == 1 ? note : QString();
    document->setReview(1, review);
    // Moving the mapper to row 1 makes the panel show the second note.
    window->mapper()->setCurrentIndex(1);
    // Joins strip, status box, assignee and thread with '|'; a hidden strip counts as empty text.
    const auto shown = [this] {
        const QLabel *strip = child<QLabel>("reviewStatusLabel");
        return QStringList{
            strip->isVisible() ? strip->text() : QString(), child<QComboBox>("statusBox")->currentText(),
            child<QLineEdit>("assigneeEdit")->text(), child<QTextBrowser>("replyThread")->toPlainText()}
            .join('|');
    };
    // Taken before any edit, for comparison once every step has been undone.
    const QString before = shown();
    fixed.reset(); // each guard restores the source it replaced
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 20));
    // The reply header in the expected text and the modified check further down both need this
    // later time.
    fixed = std::make_unique<Clock::ScopedFixedTime>(now);

    for (const QString &act : std::as_const(actions)) {
        if (act == "draw") {
            clickAction(*window, "addRectangleAction");
            drag(window->view(), visiblePoint(window->view(), 0.2, 0.2),
                 visiblePoint(window->view(), 0.5, 0.5));
            continue;
        }
        // The part before ':' is the child's object name, the rest is typed as keys.
        auto *target = child<QWidget>(qPrintable(act.section(':', 0, 0)));
        target->setFocus();
        QTest::keyClicks(target, act.section(':', 1));
        // Typing in the reply field only drafts the reply; the button sends it.
        if (target == child<QWidget>("replyEdit"))
            QTest::mouseClick(child<QPushButton>("replyButton"), Qt::LeftButton);
    }
    QCOMPARE(window->undoHistory()->count(), steps);
    // The last field is the title that NotesRender gives the second page in a PDF header.
    QCOMPARE(shown() + '|' + NotesRender::headerTitle(NotesRender::pageAt(*document, 1)), done);
    if (viewOnly)
        return;
    // Kept so that the id after redo can be compared with it.
    const QUuid id = document->review(1).id;
    QVERIFY(!id.isNull() && document->review(1).modified == now &&
            window->notesKeeper()->hasUnsavedChanges());

    // Undone from another note, the steps show their note again.
    click(*window, QStringLiteral("First Note"));
    // Undo runs from the view while the first note is shown, so it has to bring note 1 back
    // itself, as the mapper check below requires.
    window->view()->setFocus();
    for (int i = 0; i < steps; ++i)
        QTest::keyClick(window->view(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window->mapper()->currentIndex(), 1);
    QCOMPARE(shown(), before);
    // Undoing everything returns a note without review data to a null review, and leaves the other
    // rows' reviews in place.
    QCOMPARE(document->review(1).isNull(), note == "none");
    QVERIFY(!window->notesKeeper()->hasUnsavedChanges());
    for (int i = 0; i < steps; ++i)
        QTest::keySequence(window->view(), action(*window, "redoAction")->shortcut());
    // Redo must restore the same id, not sign a new one; section(0, -2) drops the PDF title from
    // the expected text.
    QCOMPARE(shown() + '|' + document->review(1).id.toString(),
             done.section('|', 0, -2) + '|' + id.toString());
    QVERIFY(dialogs->unexpected.isEmpty());
}

// A file may carry more replies than anyone writes: the thread lays out the latest, each cut short.
void TestWdgNotesReview::longThreadShowsItsEnd()
{
    ScriptedDialogs::Guard dialogs;
    const auto closed = qScopeGuard([this] { window.reset(); });
    // An empty path in mode 0 gives an edit window with no file.
    window = std::make_unique<WdgNotes>(QString(), 0);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    addPicturePage(*window, *dialogs);
    Review review = NotesDocument::newReview(QStringLiteral("R"));
    // 250 replies: 50 are hidden and the 200 latest, "reply 50" to "reply 249", are laid out.
    for (int i = 0; i < 250; ++i)
        review.replies.append({QStringLiteral("R"), review.created, QStringLiteral("reply %1").arg(i)});
    // The last reply grows by 100000 characters, so the thread stays below 20000 characters only
    // if that reply is shortened.
    review.replies.last().text += QString(100000, QLatin1Char('x'));
    // The thread is read right after setReview with no mapper move, so the panel must follow a
    // change to the shown note's review.
    window->document()->setReview(0, review);
    const QString thread = child<QTextBrowser>("replyThread")->toPlainText();
    QVERIFY2(thread.startsWith("50 earlier replies not shown") && thread.contains("reply 200") &&
                 !thread.contains("reply 49") && thread.size() < 20000,
             qPrintable(thread.left(80)));
}

QTEST_MAIN(TestWdgNotesReview)
#include "tst_wdgnotesreview.moc"
