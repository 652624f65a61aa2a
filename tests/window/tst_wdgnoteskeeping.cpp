// Notes that must not be lost: damaged files, failed saves, two editors on one file, files changed
// on disk, recovery copies after a crash.

#include "windowtesthelpers.h"

#include "io/notesdocument.h"
#include "io/notesguard.h"
#include "io/pagemodel.h"
#include "window/noteskeeper.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace WindowTest;

// Checks that WdgNotes and its keeper never lose notes. A truncated file is opened, and its
// readable pages are copied to a free name beside it while the file itself stays untouched. A
// failed save keeps the current name and pages. A second editor on a locked file, even through a
// link, is offered a view-only window. A save over a file changed on disk asks first, and
// autosaved recovery copies survive a crash. Dialogs are answered from ScriptedDialogs queues
// filled before the action that asks, and cleanup fails the case if a dialog came up without a
// queued answer. Each case gets fresh temp, settings and recovery folders, and a crash is
// simulated with fork and _exit.
class TestWdgNotesKeeping : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void damagedFileIsNeverOverwritten_data();
    void damagedFileIsNeverOverwritten();
    void failedSaveKeepsTarget_data();
    void failedSaveKeepsTarget();
    void pagesWithNowhereToGoAreRecovered_data();
    void pagesWithNowhereToGoAreRecovered();
    void secondEditorSeesTheLock_data();
    void secondEditorSeesTheLock();
    void plantedLockIsOfUnknownOwner_data();
    void plantedLockIsOfUnknownOwner();
    void saveAsOntoHeldFileIsRefused();
    void changedOnDisk_data();
    void changedOnDisk();
    void autosaveWritesAndSaveRemoves();
    void crashLeavesRecoveryCopy_data();
    void crashLeavesRecoveryCopy();

private:
    QString path(const QString &name) const { return tempDir->filePath(name); }
    // This is valid only between init and cleanup, while the guard exists.
    ScriptedDialogs &scripted() { return **dialogs; }
    // An edit-mode window with `pages` pages, each with an opaque picture.
    std::unique_ptr<WdgNotes> editorWithPages(int pages, const QString &file = QString());
    // Writes a notes file of `pages` pages.
    void writeFile(const QString &file, int pages);
    // Returns -1 when the file cannot be opened or is damaged, so a missing file and a truncated
    // one both compare as -1.
    static int pagesIn(const QString &file);
    // Gives an empty array when the file cannot be opened.
    static QByteArray bytesOf(const QString &file);
    // Runs `work` in a child process that ends without any of its destructors: a crash.
    static void inCrashingChild(const std::function<void()> &work);

    std::unique_ptr<ScriptedDialogs::Guard> dialogs;
    std::unique_ptr<QTemporaryDir> tempDir;
};

void TestWdgNotesKeeping::initTestCase()
{
    // In test mode, QStandardPaths resolves to test locations, so settings and the recovery folder
    // never touch the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Lorvane"));
    // A name of its own: test executables run side by side, and this one clears its settings and
    // recovery folder before every case.
    QCoreApplication::setApplicationName(QStringLiteral("Quillmark-keeping-test"));
}

void TestWdgNotesKeeping::init()
{
    // Recovery copies and settings left by the previous case are removed before a new dialog guard
    // and temp folder are made.
    QDir(NotesGuard::recoveryFolder()).removeRecursively();
    QSettings().clear();
    dialogs = std::make_unique<ScriptedDialogs::Guard>();
    tempDir = std::make_unique<QTemporaryDir>();
    QVERIFY(tempDir->isValid());
    // Each case starts with the same test picture on the clipboard.
    QGuiApplication::clipboard()->setImage(testPicture(Qt::darkGreen));
}

void TestWdgNotesKeeping::cleanup()
{
    // cleanup lists any dialog that came up without a queued answer. The guard is released before
    // the temp folder, which deletes every file the case wrote.
    QVERIFY2(scripted().unexpected.isEmpty(), qPrintable(scripted().unexpected.join(", ")));
    dialogs.reset();
    tempDir.reset();
}

std::unique_ptr<WdgNotes> TestWdgNotesKeeping::editorWithPages(int pages, const QString &file)
{
    // The 0 makes an edit-mode window; file names the notes file it opens and later saves to, if
    // any.
    auto window = std::make_unique<WdgNotes>(file, 0);
    for (int i = 0; i < pages; ++i)
        addPage(*window, scripted());
    return window;
}

void TestWdgNotesKeeping::writeFile(const QString &file, int pages)
{
    auto window = editorWithPages(pages);
    QVERIFY(window->saveNotes(file));
}

int TestWdgNotesKeeping::pagesIn(const QString &file)
{
    NotesDocument document;
    const NotesFile::ReadResult r = NotesFile::loadNotesFile(file, document, &WdgNotes::createPageScene);
    // A partly read, damaged file counts as -1 here, not as the number of pages read.
    return r.opened && !r.damaged ? r.pagesRead : -1;
}

QByteArray TestWdgNotesKeeping::bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestWdgNotesKeeping::inCrashingChild(const std::function<void()> &work)
{
    // The child runs on a copy of the process, and _exit skips destructors and exit handlers.
    // Windows, locks and recovery copies are left as a crashed editor would leave them.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    // Waiting for the child means whatever it wrote is on disk before the parent checks it.
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void TestWdgNotesKeeping::damagedFileIsNeverOverwritten_data()
{
    QTest::addColumn<QString>("takenBy"); // what holds the first beside name
    QTest::newRow("beside name free") << "";
    QTest::newRow("beside name taken") << "file";
    QTest::newRow("beside name a link to nothing") << "link";
}

// Writes three pages, cuts the last quarter off the file (for example 400 bytes become 300), and
// opens it in an editor.
void TestWdgNotesKeeping::damagedFileIsNeverOverwritten()
{
    QFETCH(QString, takenBy);
    const bool nameTaken = !takenBy.isEmpty();
    const QString file = path("review.nts");
    writeFile(file, 3);
    QByteArray damaged = bytesOf(file);
    damaged.chop(damaged.size() / 4);
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(damaged);
    out.close();
    const QString taken = path("review.recovered.nts");
    // The link points at a relative name that does not exist, so the beside name is taken by a
    // dangling link.
    if (takenBy == QLatin1String("link")) {
        QVERIFY(QFile::link(QStringLiteral("elsewhere.nts"), taken));
    } else if (nameTaken) {
        QFile other(taken);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("someone's file");
    }
    // If the first beside name is taken by a file or a dangling link, the copy must go to the "-2"
    // name instead.
    const QString expected = nameTaken ? path("review.recovered-2.nts") : taken;

    // This queues the one answer, for the message that says where the readable pages were copied.
    scripted().answers.enqueue(QMessageBox::Ok);
    int pagesRead = 0;
    {
        WdgNotes window(file, 0);
        pagesRead = window.model()->rowCount();
        // A truncated file still yields at least one page, but not all three.
        QVERIFY(pagesRead >= 1 && pagesRead < 3);
        QVERIFY2(scripted().asked.last().text.contains(QDir::toNativeSeparators(expected)),
                 qPrintable(scripted().asked.last().text));
    }
    // After the window closes, the damaged file is byte for byte unchanged, and the beside copy
    // holds exactly the pages the window showed.
    QCOMPARE(bytesOf(file), damaged);
    QCOMPARE(pagesIn(expected), pagesRead);
    if (takenBy == QLatin1String("file"))
        QCOMPARE(bytesOf(taken), QByteArray("someone's file"));
    // The window did not write through the dangling link and create its target.
    QVERIFY(!QFile::exists(path("elsewhere.nts")));
}

void TestWdgNotesKeeping::failedSaveKeepsTarget_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("save as") << "Save Notes as...";
    QTest::newRow("clear all, yes") << "Clear all Notes";
}

void TestWdgNotesKeeping::failedSaveKeepsTarget()
{
    QFETCH(QString, button);
    const QString file = path("kept.nts");
    const QString bad = path("no-such-dir/elsewhere.nts");
    {
        auto window = editorWithPages(2, file);
        if (button == QLatin1String("Clear all Notes"))
            scripted().answers.enqueue(QMessageBox::Yes);
        // The chosen name lies in a folder that does not exist, so the save fails and a warning is
        // shown.
        scripted().fileNames.enqueue(bad);
        scripted().answers.enqueue(QMessageBox::Ok); // the failure is reported
        click(*window, button);
        QCOMPARE(scripted().asked.last().title, QString("WARNING"));
        // After the failure the window keeps kept.nts as its file and still has both pages.
        QCOMPARE(window->currentNotesFileName(), file);
        QCOMPARE(window->model()->rowCount(), 2);
    }
    // The close-save went where the pages belong.
    QCOMPARE(pagesIn(file), 2);
}

void TestWdgNotesKeeping::pagesWithNowhereToGoAreRecovered_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::newRow("no file name") << false;
    QTest::newRow("close-save fails") << true;
}

void TestWdgNotesKeeping::pagesWithNowhereToGoAreRecovered()
{
    QFETCH(bool, withFile);
    // In the second row the window's file lies in "gone"; in the first it has no file name at all.
    QVERIFY(QDir(tempDir->path()).mkpath("gone"));
    const QString file = withFile ? path("gone/notes.nts") : QString();
    QString recovery;
    {
        auto window = editorWithPages(2, file);
        // The recovery path is read while the window lives, and the copy written there on
        // destruction is checked afterwards.
        recovery = window->notesKeeper()->recoveryFile();
        // The folder vanishes under the window (a network drive going away).
        QVERIFY(QDir(path("gone")).removeRecursively());
    }
    // In test mode this is the test location for application data, so the copy lands outside the
    // temp folder.
    QVERIFY(recovery.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    QCOMPARE(pagesIn(recovery), 2);
}

void TestWdgNotesKeeping::secondEditorSeesTheLock_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("link"); // how the second editor reaches the file
    QTest::newRow("not opened") << int(QMessageBox::No) << QString();
    QTest::newRow("view-only") << int(QMessageBox::Yes) << QString();
    QTest::newRow("symbolic link") << int(QMessageBox::Yes) << QStringLiteral("symbolic");
    QTest::newRow("hard link") << int(QMessageBox::No) << QStringLiteral("hard");
}

void TestWdgNotesKeeping::secondEditorSeesTheLock()
{
    QFETCH(int, answer);
    QFETCH(QString, link);
    const QString file = path("shared.nts");
    writeFile(file, 2);
    const QByteArray before = bytesOf(file);
    QDir().mkdir(path("other"));
    // The second editor opens the same path, or a symbolic or hard link to it placed in another
    // folder.
    const QString other = link.isEmpty() ? file : path("other/linked.nts");
    if (link == QLatin1String("symbolic"))
        QVERIFY(QFile::link(file, other));
    else if (!link.isEmpty())
        QCOMPARE(::link(qPrintable(file), qPrintable(other)), 0);

    // The first window holds the file's lock for the whole case.
    WdgNotes first(file, 0);
    QCOMPARE(first.model()->rowCount(), 2);
    // This queues the answer to the second window's lock question: Yes opens the file view-only,
    // and No opens nothing.
    scripted().answers.enqueue(QMessageBox::StandardButton(answer));
    {
        WdgNotes second(other, 0);
        const QString text = scripted().asked.last().text;
        // Both windows run in this process, so the message must name this process's pid as the
        // holder.
        QVERIFY2(text.contains(QStringLiteral("process %1 on").arg(QCoreApplication::applicationPid())),
                 qPrintable(text));
        QCOMPARE(second.isViewOnly(), answer == QMessageBox::Yes);
        // With Yes, the second window shows the two pages and keeps the file name; with No, it has
        // no pages and an empty name.
        QCOMPARE(second.model()->rowCount(), answer == QMessageBox::Yes ? 2 : 0);
        QVERIFY(second.currentNotesFileName().isEmpty() == (answer == QMessageBox::No));
    }
    // The second window wrote nothing and left the first one's lock alone.
    QCOMPARE(bytesOf(file), before);
    // The lock file is still there after the second window is destroyed.
    QVERIFY(QFile::exists(NotesGuard::NotesLock::lockFileFor(file)));
}

void TestWdgNotesKeeping::plantedLockIsOfUnknownOwner_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("link to an endless device") << QStringLiteral("/dev/zero");
    QTest::newRow("FIFO") << QStringLiteral("fifo");
    QTest::newRow("folder") << QStringLiteral("folder");
}

// Such a lock was read without end or blocked in open: no window came up.
void TestWdgNotesKeeping::plantedLockIsOfUnknownOwner()
{
    QFETCH(QString, planted);
    const QString file = path("planted.nts");
    writeFile(file, 1);
    const QString lock = NotesGuard::NotesLock::lockFileFor(file);
    // The lock path is replaced by a FIFO, a folder, or a symbolic link to /dev/zero, none of
    // which is a lock file the window can read.
    if (planted == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(qPrintable(lock), 0600), 0);
    else if (planted == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(lock));
    else
        QVERIFY(QFile::link(planted, lock));

    // Yes accepts the offer to open the file view-only.
    scripted().answers.enqueue(QMessageBox::Yes);
    WdgNotes window(file, 0);
    QVERIFY2(scripted().asked.last().text.contains(QStringLiteral("unknown owner")),
             qPrintable(scripted().asked.last().text));
    // The one page is shown, read-only.
    QVERIFY(window.isViewOnly() && window.model()->rowCount() == 1);
}

void TestWdgNotesKeeping::saveAsOntoHeldFileIsRefused()
{
    const QString held = path("held.nts");
    const QString mine = path("mine.nts");
    writeFile(held, 1);
    const QByteArray before = bytesOf(held);
    // holder keeps held.nts locked while another window tries to save onto it.
    WdgNotes holder(held, 0);
    {
        auto window = editorWithPages(3, mine);
        // The save-as dialog returns the held file, and Ok answers the refusal message.
        scripted().fileNames.enqueue(held);
        scripted().answers.enqueue(QMessageBox::Ok);
        click(*window, "Save Notes as...");
        QVERIFY(scripted().asked.last().text.contains(QStringLiteral("being edited")));
        // The window keeps its own file name.
        QCOMPARE(window->currentNotesFileName(), mine);
    }
    // The held file is unchanged, and the refused window's close-save went to mine.nts with its
    // three pages.
    QCOMPARE(bytesOf(held), before);
    QCOMPARE(pagesIn(mine), 3);
}

void TestWdgNotesKeeping::changedOnDisk_data()
{
    // filePages and otherPages are the page counts expected in the file and in the second name
    // after the window is gone; -1 means the file is missing or unreadable.
    QTest::addColumn<int>("answer"); // NoButton: the window is closed instead of saving
    QTest::addColumn<int>("filePages");
    QTest::addColumn<int>("otherPages");
    QTest::newRow("overwrite") << int(QMessageBox::Yes) << 2 << -1;
    QTest::newRow("another name") << int(QMessageBox::Save) << 1 << 2;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << 1 << -1;
    QTest::newRow("quiet save on close") << int(QMessageBox::NoButton) << 1 << 2;
}

void TestWdgNotesKeeping::changedOnDisk()
{
    QFETCH(int, answer);
    QFETCH(int, filePages);
    QFETCH(int, otherPages);
    const QString file = path("review.nts");
    // When the window just closes, its pages are expected at the beside name; otherwise other.nts
    // is the name given when Save is answered.
    const QString other = answer == QMessageBox::NoButton ? path("review.recovered.nts") : path("other.nts");
    writeFile(file, 2);
    {
        WdgNotes window(file, 0);
        // Another reviewer saves a one-page version of the file meanwhile.
        QTest::qWait(20);
        // The child writes a one-page file over the one the window loaded, then ends without
        // destructors.
        inCrashingChild([&] {
            WdgNotes intruder(QString(), 0);
            addPage(intruder, scripted());
            NotesFile::saveNotesFile(file, *intruder.document());
            intruder.clearAllNotes();
        });
        if (answer != QMessageBox::NoButton) {
            // The queues hold, in order: the file chosen in save-as, the answer to the
            // changed-on-disk question, and for Save the other name.
            scripted().fileNames.enqueue(file);
            scripted().answers.enqueue(QMessageBox::StandardButton(answer));
            if (answer == QMessageBox::Save)
                scripted().fileNames.enqueue(other);
            const int before = scripted().asked.size();
            click(window, "Save Notes as...");
            // The checked question is the one right after the first dialog the click brought up.
            QVERIFY(scripted().asked.at(before + 1).text.contains(QStringLiteral("changed on disk")));
            QCOMPARE(window.currentNotesFileName(), answer == QMessageBox::Save ? other : file);
            // Whatever was answered, closing later must not undo the choice.
            window.clearAllNotes();
        }
    }
    // Overwrite gives 2 pages in the file and no other.nts. Another name gives 1 and 2. Cancel
    // gives 1 and no other.nts. A quiet close leaves the file's one page and puts the window's 2
    // pages at review.recovered.nts.
    QCOMPARE(pagesIn(file), filePages);
    QCOMPARE(pagesIn(other), otherPages);
}

void TestWdgNotesKeeping::autosaveWritesAndSaveRemoves()
{
    const QString file = path("busy.nts");
    auto window = editorWithPages(1, file);
    // An empty name saves to the window's current file, leaving nothing unsaved.
    QVERIFY(window->saveNotes(QString()));
    const QString copy = window->notesKeeper()->recoveryFile();
    // The short interval lets the keeper run several times within the waits below.
    window->notesKeeper()->setAutosaveInterval(20);
    QTest::qWait(100);
    QVERIFY2(!QFile::exists(copy), "nothing unsaved, nothing copied");

    addPage(*window, scripted());
    // QTRY waits until the autosave has written the copy with both pages.
    QTRY_VERIFY(QFile::exists(copy));
    QTRY_COMPARE(pagesIn(copy), 2);
    // Autosave writes only the recovery copy and leaves the notes file at one page.
    QCOMPARE(pagesIn(file), 1);

    QVERIFY(window->saveNotes(QString()));
    // A successful save removes the recovery copy.
    QVERIFY(!QFile::exists(copy));
}

void TestWdgNotesKeeping::crashLeavesRecoveryCopy_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("pagesShown");
    QTest::addColumn<bool>("copyKeptBeside");
    QTest::newRow("restore") << int(QMessageBox::Yes) << 3 << false;
    QTest::newRow("keep both") << int(QMessageBox::No) << 1 << true;
    QTest::newRow("discard") << int(QMessageBox::Discard) << 1 << false;
}

void TestWdgNotesKeeping::crashLeavesRecoveryCopy()
{
    QFETCH(int, answer);
    QFETCH(int, pagesShown);
    QFETCH(bool, copyKeptBeside);
    const QString file = path("crash.nts");
    writeFile(file, 1);
    // This is where the keeper writes its recovery copy for crash.nts.
    const QString copy = NotesGuard::recoveryFileFor(file);

    // An editor draws two more pages, its autosave runs, then the process dies holding the lock.
    inCrashingChild([&] {
        // The window is made with new and never deleted, so its lock is still held when the child
        // calls _exit.
        auto *window = new WdgNotes(file, 0);
        addPage(*window, scripted());
        addPage(*window, scripted());
        window->notesKeeper()->writeRecoveryCopy(true);
    });
    // The copy holds the file's one page plus the two added in the child.
    QCOMPARE(pagesIn(copy), 3);
    QVERIFY(QFile::exists(NotesGuard::NotesLock::lockFileFor(file)));

    // The dead editor's lock is taken over without a word; the copy is offered.
    scripted().answers.enqueue(QMessageBox::StandardButton(answer));
    const int before = scripted().asked.size();
    {
        WdgNotes window(file, 0);
        // Exactly one dialog comes up, the recovery offer; there is no lock question.
        QCOMPARE(scripted().asked.size(), before + 1);
        QCOMPARE(window.model()->rowCount(), pagesShown);
        // Restore shows 3 pages and keeps the copy until the save on close. Keep both shows 1 page
        // and moves the copy beside the file as crash.recovered.nts. Discard shows 1 page and
        // deletes the copy.
        QCOMPARE(QFile::exists(copy), answer == QMessageBox::Yes);
        QCOMPARE(pagesIn(path("crash.recovered.nts")), copyKeptBeside ? 3 : -1);
        QLockFile probe(NotesGuard::NotesLock::lockFileFor(file));
        // tryLock fails because the new window took over the dead editor's lock.
        QVERIFY(!probe.tryLock(0));
    }
    // Restored pages are saved on close and the copy goes with that save.
    QCOMPARE(pagesIn(file), pagesShown);
    // In every row the copy is gone once the window has closed.
    QVERIFY(!QFile::exists(copy));
}

QTEST_MAIN(TestWdgNotesKeeping)
#include "tst_wdgnoteskeeping.moc"
