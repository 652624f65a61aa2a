// The review panel: status, assignee, replies and drawings as undo steps on signed notes, the
// viewer's read-only panel, and the status in the page strip and the image set.

#include "windowtesthelpers.h"

#include "base/clock.h"
#include "io/notesdocument.h"
#include "window/noteskeeper.h"

#include <QComboBox>
#include <QDataWidgetMapper>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUndoStack>

using namespace WindowTest;

class TestWdgNotesReview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup()
    {
        QVERIFY2((*dialogs)->unexpected.isEmpty(), qPrintable((*dialogs)->unexpected.join(',')));
    }
    void reviewSteps_data();
    void reviewSteps();
    void statusShown_data();
    void statusShown();

private:
    // A standalone window with `pages` new notes signed "Rita R." through "Reviewer name", saved;
    // a viewer of the saved file instead when viewOnly.
    void open(int pages, int viewOnly = 0);
    template <typename T> T *child(const char *name) { return window->findChild<T *>(QLatin1String(name)); }

    QTemporaryDir dir;
    std::unique_ptr<ScriptedDialogs::Guard> dialogs;
    std::unique_ptr<WdgNotes> window;
};

void TestWdgNotesReview::init()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmark-review-test"));
    QSettings().clear();
    window.reset();
    dialogs.reset(); // a guard restores what it replaced: the old one goes first
    dialogs = std::make_unique<ScriptedDialogs::Guard>();
}

void TestWdgNotesReview::open(int pages, int viewOnly)
{
    const QString file = dir.filePath(QStringLiteral("review.nts"));
    for (int mode : {0, viewOnly}) {
        window = std::make_unique<WdgNotes>(mode ? file : QString(), mode);
        window->setStandalone(true);
        window->resize(1000, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        if (mode)
            return;
        (*dialogs)->texts.enqueue(QStringLiteral("Rita R."));
        for (QToolButton *b : window->findChildren<QToolButton *>())
            if (b->defaultAction() && b->defaultAction() == action(*window, "reviewerNameAction"))
                QTest::mouseClick(b, Qt::LeftButton);
        for (int i = 0; i < pages; ++i)
            addPicturePage(*window, **dialogs);
        QVERIFY(window->saveNotes(file));
        if (!viewOnly)
            return;
    }
}

void TestWdgNotesReview::reviewSteps_data()
{
    // On the second of two saved notes: "down" on the status box, "type:" into the assignee field,
    // "tab" out of it, "reply:" typed and sent with "Reply", "draw" a rectangle on the page.
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("withoutReview"); // the note has no review data, as from an older file
    QTest::addColumn<int>("viewOnly");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("done"); // as the panel shows it: status|assignee|thread
    QTest::newRow("status") << QStringList{"down"} << false << 0 << 1 << "Question||";
    QTest::newRow("status twice") << QStringList{"down", "down"} << false << 0 << 2 << "Fixed||";
    QTest::newRow("assignee typing") << QStringList{"type:Anna"} << false << 0 << 1 << "Open|Anna|";
    QTest::newRow("assignee typed again after leaving")
        << QStringList{"type:Anna", "tab", "type:-Lee"} << false << 0 << 2 << "Open|Anna-Lee|";
    QTest::newRow("reply") << QStringList{"reply:Clearance ok"} << false << 0 << 1
                           << "Open||Rita R. 04.03.2026 10:20\nClearance ok";
    QTest::newRow("drawing") << QStringList{"draw"} << false << 0 << 1 << "Open||";
    QTest::newRow("note without review data")
        << QStringList{"down", "reply:Why?"} << true << 0 << 2 << "Question||Rita R. 04.03.2026 10:20\nWhy?";
    QTest::newRow("viewer") << QStringList{"down", "type:Anna"} << true << 1 << 0 << "Open||";
}

void TestWdgNotesReview::reviewSteps()
{
    QFETCH(QStringList, actions);
    QFETCH(bool, withoutReview);
    QFETCH(int, viewOnly);
    QFETCH(int, steps);
    QFETCH(QString, done);

    const QDateTime made(QDate(2026, 3, 4), QTime(9, 0));
    auto fixed = std::make_unique<Clock::ScopedFixedTime>(made);
    open(2, viewOnly);
    QVERIFY(child<QWidget>("reviewPanel"));
    NotesDocument *document = window->document();
    const Review signedNote = document->review(0);
    QVERIFY(viewOnly ||
            (!signedNote.id.isNull() && signedNote.author == "Rita R." && signedNote.created == made));
    window->mapper()->setCurrentIndex(1);
    if (withoutReview)
        document->setReview(1, Review());
    const auto shown = [this] {
        return child<QComboBox>("statusBox")->currentText() + '|' + child<QLineEdit>("assigneeEdit")->text() +
               '|' + child<QTextBrowser>("replyThread")->toPlainText();
    };
    const QString before = shown();
    fixed.reset(); // each guard restores the source it replaced
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 20));
    fixed = std::make_unique<Clock::ScopedFixedTime>(now);

    for (const QString &act : std::as_const(actions)) {
        const QString kind = act.section(':', 0, 0);
        if (kind == "draw") {
            clickAction(*window, "addRectangleAction");
            drag(window->view(), visiblePoint(window->view(), 0.2, 0.2),
                 visiblePoint(window->view(), 0.5, 0.5));
            continue;
        }
        auto *target = child<QWidget>(kind == "down"    ? "statusBox"
                                      : kind == "reply" ? "replyEdit"
                                                        : "assigneeEdit");
        target->setFocus();
        if (kind == "down" || kind == "tab")
            QTest::keyClick(target, kind == "tab" ? Qt::Key_Tab : Qt::Key_Down);
        else
            QTest::keyClicks(target, act.section(':', 1));
        if (kind == "reply")
            QTest::mouseClick(child<QPushButton>("replyButton"), Qt::LeftButton);
    }
    QCOMPARE(window->undoHistory()->count(), steps);
    QCOMPARE(shown(), done);
    if (viewOnly)
        return;
    const Review review = document->review(1);
    QCOMPARE(review.modified, now.toUTC());
    QVERIFY(window->notesKeeper()->hasUnsavedChanges());

    // Undone from another page, the steps show their note again.
    click(*window, QStringLiteral("First Note"));
    window->view()->setFocus();
    for (int i = 0; i < steps; ++i)
        QTest::keyClick(window->view(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window->mapper()->currentIndex(), 1);
    QCOMPARE(shown(), before);
    QCOMPARE(document->review(1).isNull(), withoutReview);
    QVERIFY(!window->notesKeeper()->hasUnsavedChanges());
    for (int i = 0; i < steps; ++i)
        QTest::keySequence(window->view(), action(*window, "redoAction")->shortcut());
    QCOMPARE(shown(), done);
    QCOMPARE(document->review(1).id, review.id);
}

void TestWdgNotesReview::statusShown_data()
{
    QTest::addColumn<int>("status"); // -1: the note has no review data
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("label"); // the strip's status, and the status box's for a letter
    QTest::addColumn<QString>("title"); // title_1.txt of the image set
    QTest::newRow("no review data") << -1 << QString() << QString() << "Note-0";
    QTest::newRow("open") << int(ReviewStatus::Open) << QString() << "Open"
                          << "Note-0 [Open]";
    QTest::newRow("rejected") << int(ReviewStatus::Rejected) << QString() << "Rejected"
                              << "Note-0 [Rejected]";
    QTest::newRow("verdict letter") << int(ReviewStatus::Open) << "M"
                                    << "M|M"
                                    << "Note-0 [M]";
}

void TestWdgNotesReview::statusShown()
{
    QFETCH(int, status);
    QFETCH(QString, letter);
    QFETCH(QString, label);
    QFETCH(QString, title);

    open(1);
    Review review = status < 0 ? Review() : window->document()->review(0);
    review.status = ReviewStatus(std::max(status, 0));
    review.verdictLetter = letter;
    window->document()->setReview(0, review);
    const auto *strip = child<QLabel>("reviewStatusLabel");
    QVERIFY(strip);
    QString seen = strip->isVisible() ? strip->text() : QString();
    if (!letter.isEmpty())
        seen += '|' + child<QComboBox>("statusBox")->currentText();
    QCOMPARE(seen, label);

    (*dialogs)->fileNames.enqueue(dir.path());
    click(*window, QStringLiteral("Save Images"));
    QFile written(dir.filePath(QStringLiteral("title_1.txt")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLatin1(written.readAll()), title);
}

QTEST_MAIN(TestWdgNotesReview)
#include "tst_wdgnotesreview.moc"
