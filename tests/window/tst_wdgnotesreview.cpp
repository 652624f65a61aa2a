// The review conversation in the window: status, assignee and replies as undo steps, the
// signature of new notes, the viewer's read-only panel, and the status in the strip and exports.

#include "windowtesthelpers.h"

#include "base/clock.h"
#include "io/notesdocument.h"
#include "window/noteskeeper.h"
#include "window/workspacesettings.h"

#include <QComboBox>
#include <QDataWidgetMapper>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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
    void initTestCase();
    void init();
    void cleanup();

    void reviewSteps_data();
    void reviewSteps();
    void newNotesAreSigned_data();
    void newNotesAreSigned();
    void viewerIsReadOnly();
    void statusShown_data();
    void statusShown();

private:
    std::unique_ptr<WdgNotes> openStandalone(const QString &file, int viewOnly = 0);
    // What the panel shows: status, assignee and the reply thread as text.
    static QString shown(const WdgNotes &window);
    template <typename T> static T *child(const WdgNotes &window, const char *name)
    {
        return window.findChild<T *>(QLatin1String(name));
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDialogs::Guard> dialogs;
};

void TestWdgNotesReview::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Lorvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillmark-review-test"));
}

void TestWdgNotesReview::init()
{
    QSettings().clear();
    dir = std::make_unique<QTemporaryDir>();
    dialogs = std::make_unique<ScriptedDialogs::Guard>();
    QGuiApplication::clipboard()->clear();
}

void TestWdgNotesReview::cleanup()
{
    QVERIFY2((*dialogs)->unexpected.isEmpty(), qPrintable((*dialogs)->unexpected.join(", ")));
    dialogs.reset();
    dir.reset();
}

std::unique_ptr<WdgNotes> TestWdgNotesReview::openStandalone(const QString &file, int viewOnly)
{
    auto window = std::make_unique<WdgNotes>(file, viewOnly);
    window->setStandalone(true);
    window->resize(1000, 700);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("window not active");
    return window;
}

QString TestWdgNotesReview::shown(const WdgNotes &window)
{
    const auto *status = child<QComboBox>(window, "statusBox");
    const auto *assignee = child<QLineEdit>(window, "assigneeEdit");
    const auto *thread = child<QTextBrowser>(window, "replyThread");
    if (!status || !assignee || !thread)
        return QStringLiteral("no review panel");
    return QStringList{status->currentText(), assignee->text(), thread->toPlainText()}.join(QLatin1Char('|'));
}

void TestWdgNotesReview::reviewSteps_data()
{
    // Done on the second of two saved notes: "down" (the status box's Down key), "type:TEXT"
    // (into the assignee field), "tab" (leaves it), "reply:TEXT" (typed and sent with "Reply").
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("withoutReview"); // the note has no review data, as read from an older file
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("done"); // as the panel shows it
    QTest::newRow("status") << QStringList{"down"} << false << 1 << "Question||";
    QTest::newRow("status twice") << QStringList{"down", "down"} << false << 2 << "Fixed||";
    QTest::newRow("assignee typing is one step") << QStringList{"type:Anna"} << false << 1 << "Open|Anna|";
    QTest::newRow("assignee typed again after leaving")
        << QStringList{"type:Anna", "tab", "type:-Lee"} << false << 2 << "Open|Anna-Lee|";
    QTest::newRow("reply") << QStringList{"reply:Clearance is fine"} << false << 1
                           << "Open||Rita Reviewer %1\nClearance is fine";
    QTest::newRow("status of a note without review data") << QStringList{"down"} << true << 1 << "Question||";
    QTest::newRow("reply to a note without review data")
        << QStringList{"reply:Why?"} << true << 1 << "Open||Rita Reviewer %1\nWhy?";
}

void TestWdgNotesReview::reviewSteps()
{
    QFETCH(QStringList, actions);
    QFETCH(bool, withoutReview);
    QFETCH(int, steps);
    QFETCH(QString, done);

    ScriptedDialogs &scripted = **dialogs;
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 20));
    const Clock::ScopedFixedTime fixed(now);
    done = done.arg(now.toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    QSettings().setValue(QStringLiteral("review/name"), QStringLiteral("Rita Reviewer"));
    auto window = openStandalone(QString());
    QVERIFY(window->findChild<QWidget *>(QStringLiteral("reviewPanel")));
    addPicturePage(*window, scripted);
    addPicturePage(*window, scripted);
    NotesDocument *document = window->document();
    if (withoutReview)
        document->setReview(1, Review());
    scripted.fileNames.enqueue(dir->filePath(QStringLiteral("review.nts")));
    click(*window, QStringLiteral("Save Notes as..."));
    QVERIFY(!window->notesKeeper()->hasUnsavedChanges());
    const QString before = shown(*window);

    for (const QString &act : std::as_const(actions)) {
        if (act == "down") {
            auto *box = child<QComboBox>(*window, "statusBox");
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Down);
        } else if (act.startsWith("type:")) {
            auto *edit = child<QLineEdit>(*window, "assigneeEdit");
            edit->setFocus();
            QTest::keyClicks(edit, act.mid(5));
        } else if (act == "tab") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else if (act.startsWith("reply:")) {
            QTest::keyClicks(child<QPlainTextEdit>(*window, "replyEdit"), act.mid(6));
            QTest::mouseClick(child<QPushButton>(*window, "replyButton"), Qt::LeftButton);
        }
    }
    QCOMPARE(window->undoHistory()->count(), steps);
    QCOMPARE(shown(*window), done);
    const Review review = document->review(1);
    QVERIFY(!review.id.isNull());
    QCOMPARE(review.modified, now.toUTC());
    QVERIFY(window->notesKeeper()->hasUnsavedChanges());

    // Undone from another page, the steps show their note again.
    click(*window, QStringLiteral("First Note"));
    for (int i = 0; i < steps; ++i) {
        window->view()->setFocus();
        QTest::keyClick(window->view(), Qt::Key_Z, Qt::ControlModifier);
    }
    QCOMPARE(window->mapper()->currentIndex(), 1);
    QCOMPARE(shown(*window), before);
    QCOMPARE(document->review(1).isNull(), withoutReview);
    QVERIFY(!window->notesKeeper()->hasUnsavedChanges());
    for (int i = 0; i < steps; ++i) {
        window->view()->setFocus();
        QTest::keySequence(window->view(), action(*window, "redoAction")->shortcut());
    }
    QCOMPARE(shown(*window), done);
    QCOMPARE(document->review(1).id, review.id);
    window->clearAllNotes();
}

void TestWdgNotesReview::newNotesAreSigned_data()
{
    QTest::addColumn<QString>("path"); // "clipboard", "empty" (New Note without a picture), "image file"
    QTest::addColumn<QString>("name"); // answer to "Reviewer name"; a null string cancels
    QTest::addColumn<bool>("drawn");   // a rectangle drawn on the new note afterwards
    QTest::newRow("picture from the clipboard") << "clipboard"
                                                << "Rita Reviewer" << false;
    QTest::newRow("empty note") << "empty"
                                << "Rita Reviewer" << false;
    QTest::newRow("dropped image file") << "image file"
                                        << "Rita Reviewer" << false;
    QTest::newRow("name not set: the system's") << "clipboard" << QString() << false;
    QTest::newRow("drawing stamps the note") << "clipboard"
                                             << "Rita Reviewer" << true;
}

void TestWdgNotesReview::newNotesAreSigned()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(bool, drawn);

    ScriptedDialogs &scripted = **dialogs;
    const QDateTime made(QDate(2026, 3, 4), QTime(9, 0));
    auto fixed = std::make_unique<Clock::ScopedFixedTime>(made);
    auto window = openStandalone(QString());
    scripted.texts.enqueue(name);
    QAction *nameAction = action(*window, "reviewerNameAction");
    QVERIFY(nameAction);
    const QList<QToolButton *> buttons = window->findChildren<QToolButton *>();
    for (QToolButton *b : buttons) {
        if (b->defaultAction() == nameAction)
            QTest::mouseClick(b, Qt::LeftButton);
    }
    QCOMPARE(scripted.texts.size(), 0);
    if (path == "image file") {
        const QString file = dir->filePath(QStringLiteral("board.png"));
        testPicture().save(file);
        QVERIFY(window->addImagePages({file}).isEmpty());
    } else {
        if (path == "clipboard")
            QGuiApplication::clipboard()->setImage(testPicture(Qt::darkCyan, QSize(1600, 1200)));
        addPage(*window, scripted);
    }
    fixed.reset(); // each guard restores the source it replaced
    fixed = std::make_unique<Clock::ScopedFixedTime>(made.addSecs(60));
    if (drawn) {
        clickAction(*window, "addRectangleAction");
        drag(window->view(), visiblePoint(window->view(), 0.2, 0.2), visiblePoint(window->view(), 0.5, 0.5));
    }

    const QString author = name.isNull() ? WorkspaceSettings::systemUserName() : name;
    const Review review = window->document()->review(0);
    QVERIFY(!review.id.isNull());
    QCOMPARE(review.author, author);
    QCOMPARE(review.created, made.toUTC());
    QCOMPARE(review.modified, (drawn ? made.addSecs(60) : made).toUTC());
    QCOMPARE(child<QLabel>(*window, "authorLabel")->text(), author); // shown beside the comment
    window->clearAllNotes();
}

void TestWdgNotesReview::viewerIsReadOnly()
{
    ScriptedDialogs &scripted = **dialogs;
    const QString file = dir->filePath(QStringLiteral("viewed.nts"));
    {
        auto editor = openStandalone(QString());
        addPicturePage(*editor, scripted);
        QVERIFY(editor->saveNotes(file));
        editor->clearAllNotes();
    }
    auto viewer = openStandalone(file, 1);
    QVERIFY(viewer->findChild<QWidget *>(QStringLiteral("reviewPanel")));
    Review review = NotesDocument::newReview(QStringLiteral("Rita Reviewer"));
    review.status = ReviewStatus::Fixed;
    review.assignee = QStringLiteral("Lee");
    review.replies.append({QStringLiteral("Lee"), review.created, QStringLiteral("Moved the via")});
    viewer->document()->setReview(0, review);
    const QString before = shown(*viewer);

    auto *box = child<QComboBox>(*viewer, "statusBox");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    auto *assignee = child<QLineEdit>(*viewer, "assigneeEdit");
    assignee->setFocus();
    QTest::keyClicks(assignee, QStringLiteral("x"));

    QVERIFY(before.startsWith(QLatin1String("Fixed|Lee|Lee ")) &&
            before.endsWith(QLatin1String("Moved the via")));
    QCOMPARE(shown(*viewer), before);
    QCOMPARE(viewer->document()->review(0), review);
    QVERIFY(!child<QPlainTextEdit>(*viewer, "replyEdit")->isVisible());
}

void TestWdgNotesReview::statusShown_data()
{
    QTest::addColumn<int>("status"); // ReviewStatus; -1: the note has no review data
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("label"); // the strip's status; empty: none shown
    QTest::addColumn<QString>("title"); // title_1.txt of the image set
    QTest::newRow("no review data") << -1 << QString() << QString() << "Note-0";
    QTest::newRow("open") << int(ReviewStatus::Open) << QString() << "Open"
                          << "Note-0 [Open]";
    QTest::newRow("rejected") << int(ReviewStatus::Rejected) << QString() << "Rejected"
                              << "Note-0 [Rejected]";
    QTest::newRow("verdict letter") << int(ReviewStatus::Open) << "M"
                                    << "M"
                                    << "Note-0 [M]";
}

void TestWdgNotesReview::statusShown()
{
    QFETCH(int, status);
    QFETCH(QString, letter);
    QFETCH(QString, label);
    QFETCH(QString, title);

    ScriptedDialogs &scripted = **dialogs;
    auto window = openStandalone(QString());
    addPicturePage(*window, scripted);
    Review review;
    if (status >= 0) {
        review = NotesDocument::newReview(QStringLiteral("Rita Reviewer"));
        review.status = ReviewStatus(status);
        review.verdictLetter = letter;
    }
    window->document()->setReview(0, review);

    auto *strip = child<QLabel>(*window, "reviewStatusLabel");
    QVERIFY(strip);
    QCOMPARE(strip->isVisible() ? strip->text() : QString(), label);
    if (!letter.isEmpty())
        QCOMPARE(child<QComboBox>(*window, "statusBox")->currentText(), letter);

    scripted.fileNames.enqueue(dir->path());
    click(*window, QStringLiteral("Save Images"));
    QFile written(dir->filePath(QStringLiteral("title_1.txt")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLatin1(written.readAll()), title);
    window->clearAllNotes();
}

QTEST_MAIN(TestWdgNotesReview)
#include "tst_wdgnotesreview.moc"
