// The page list beside the notes, driven as a user does: clicks and keys on the list, typing in
// the search field, moving notes in the editor and undoing it; on the sample review's five notes.

#include "io/notesdocument.h"
#include "io/notesfile.h"
#include "window/notespagelist.h"
#include "window/wdgnotes.h"
#include "window/windowtesthelpers.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QDataWidgetMapper>
#include <QLineEdit>
#include <QListView>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Titles of all pages in document order; the tests compare these lists to check order before and
// after moves, saves and undo.
QStringList titles(const NotesDocument &document)
{
    QStringList all;
    for (int row = 0; row < document.pageCount(); ++row)
        all << document.title(row);
    return all;
}

} // namespace

class TestNotesPageList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void listFollowsThePages();
    void jumps_data();
    void jumps();
    void search_data();
    void search();
    void reorderAndUndo_data();
    void reorderAndUndo();
    void shownStateIsRemembered();
    void listKeepsClearOfThePage_data();
    void listKeepsClearOfThePage();

private:
    // The sample in a window, shown and active; in edit mode on a copy, which it saves on close.
    std::unique_ptr<WdgNotes> open(bool edit);
    // First page list anywhere under the window, or null when there is none.
    NotesPageList *panel(const WdgNotes &window) { return window.findChild<NotesPageList *>(); }

    std::unique_ptr<ScriptedDialogs::Guard> dialogs;
    QTemporaryDir tempDir;
};

void TestNotesPageList::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Clearing the settings once makes the first test start from the list's default shown state,
    // visible.
    QSettings().clear();
}

void TestNotesPageList::init()
{
    dialogs = std::make_unique<ScriptedDialogs::Guard>();
}

std::unique_ptr<WdgNotes> TestNotesPageList::open(bool edit)
{
    // Read-only windows open the sample itself; edit mode works on a copy, so saving never touches
    // the sample.
    QString file = QStringLiteral(QUILL_SAMPLE_FILE);
    if (edit) {
        file = tempDir.filePath(QStringLiteral("copy.nts"));
        // QFile::copy does not overwrite, so a copy left by an earlier test is removed first.
        QFile::remove(file);
        QFile::copy(QStringLiteral(QUILL_SAMPLE_FILE), file);
        // Owner read and write are set so the copy can be saved even when the sample's file is
        // read-only.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
    // Second argument 0 opens for editing, 1 for viewing only.
    auto window = std::make_unique<WdgNotes>(file, edit ? 0 : 1);
    window->resize(1400, 900);
    window->show();
    window->activateWindow();
    // Null when the window never becomes active; every caller verifies the pointer before use.
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

void TestNotesPageList::listFollowsThePages()
{
    const auto window = open(false);
    QVERIFY(window && panel(*window));
    QListView *list = panel(*window)->listView();
    // The sample has five notes, and with no search all five are listed.
    QCOMPARE(panel(*window)->countText(), QStringLiteral("5 of 5 notes"));
    QStringList listed;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        listed << list->model()->index(row, 0).data().toString();
    // The list shows exactly the document's titles, in the same order.
    QCOMPARE(listed, titles(*window->document()));
    // The current note is highlighted and follows paging.
    window->mapper()->toLast();
    // toLast on five notes moves to row 4, and the list's current row must follow.
    QCOMPARE(list->currentIndex().row(), 4);
    QVERIFY(list->selectionModel()->isSelected(list->currentIndex()));
}

void TestNotesPageList::jumps_data()
{
    QTest::addColumn<int>("clicked"); // row clicked first, -1 for none
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("shown");

    // Rows: clicked row, keys sent to the list after it, and the page the window must then show;
    // e.g. a click on 4, Up and Enter shows 3.
    QTest::newRow("click") << 3 << QList<int>{} << 3;
    QTest::newRow("arrow down twice") << -1 << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2;
    QTest::newRow("click, arrow up, Enter") << 4 << QList<int>{Qt::Key_Up, Qt::Key_Return} << 3;
    QTest::newRow("end, then home") << 2 << QList<int>{Qt::Key_End, Qt::Key_Home} << 0;
}

void TestNotesPageList::jumps()
{
    QFETCH(int, clicked);
    QFETCH(QList<int>, keys);
    QFETCH(int, shown);
    const auto window = open(false);
    QVERIFY(window && panel(*window));
    QListView *list = panel(*window)->listView();
    list->setFocus();
    // With -1 no click is made, so keys start from the note the window opened on; two Downs then
    // reaching row 2 means it opened on row 0.
    if (clicked >= 0)
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(clicked, 0)).center());
    for (int key : keys)
        QTest::keyClick(list, Qt::Key(key));
    QCOMPARE(window->mapper()->currentIndex(), shown);
    // The view must show the scene of that page, not only the mapper's index.
    QCOMPARE(window->view()->scene(), window->document()->scene(shown));
}

void TestNotesPageList::search_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("rows");

    // Each row types text into the search field and expects the rows shown; "markup is no text"
    // matches only inside markup, so nothing is listed.
    QTest::newRow("title") << "J1 FROM BOTH" << QList<int>{4};
    QTest::newRow("comment") << "Wicks solder" << QList<int>{1};
    QTest::newRow("comment entity") << "35 \u00b5m" << QList<int>{2};
    QTest::newRow("drawn text") << "3v3_sense" << QList<int>{4};
    QTest::newRow("title, comment and drawings") << "keep-out" << QList<int>{0, 3};
    QTest::newRow("markup is no text") << "white-space" << QList<int>{};
}

void TestNotesPageList::search()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, rows);
    const auto window = open(false);
    QVERIFY(window && panel(*window));
    NotesPageList *list = panel(*window);
    // Ctrl+F on the list moves focus to the search field, which is then typed into key by key.
    QTest::keyClick(list->listView(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(list->searchField()->hasFocus());
    QTest::keyClicks(list->searchField(), typed);
    QCOMPARE(list->shownRows(), rows);
    // The count follows the filter; two rows found read "2 of 5 notes".
    QCOMPARE(list->countText(), QStringLiteral("%1 of 5 notes").arg(rows.size()));
    // Escape clears the search and lists all five notes again.
    QTest::keyClick(list->searchField(), Qt::Key_Escape);
    QCOMPARE(list->shownRows(), QList<int>({0, 1, 2, 3, 4}));
}

void TestNotesPageList::reorderAndUndo_data()
{
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QList<int>>("keys");  // Up or Down, with Ctrl
    // Each order lists, for each new position, the original row now there: row 4 moved up twice
    // lands at 2, giving 0, 1, 4, 2, 3; Up on row 0 changes nothing.
    QTest::addColumn<QList<int>>("order"); // the sample's notes, by their first place

    QTest::newRow("down") << 0 << QList<int>{Qt::Key_Down} << QList<int>{1, 0, 2, 3, 4};
    QTest::newRow("up twice") << 4 << QList<int>{Qt::Key_Up, Qt::Key_Up} << QList<int>{0, 1, 4, 2, 3};
    QTest::newRow("up from the top") << 0 << QList<int>{Qt::Key_Up} << QList<int>{0, 1, 2, 3, 4};
}

void TestNotesPageList::reorderAndUndo()
{
    QFETCH(int, clicked);
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, order);
    // Edit mode, on a copy, since moves change and save the file.
    auto window = open(true);
    QVERIFY(window && panel(*window));
    const QStringList before = titles(*window->document());
    QListView *list = panel(*window)->listView();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(clicked, 0)).center());
    for (int key : keys) {
        QTest::keyClick(list, Qt::Key(key), Qt::ControlModifier);
        // Lets work queued by one move run before the next key.
        QCoreApplication::processEvents();
    }
    QStringList expected;
    // Expected titles are the original titles taken in the new order.
    for (int was : order)
        expected << before.at(was);
    QCOMPARE(titles(*window->document()), expected);
    // The moved note is shown, and the order is the order saved.
    QCOMPARE(window->document()->title(window->mapper()->currentIndex()), before.at(clicked));
    const QString file = tempDir.filePath(QStringLiteral("moved.nts"));
    QVERIFY(window->saveNotes(file));
    NotesDocument saved;
    // Reloaded through the file loader, with a new scene for each page, to prove the saved order
    // matches the moved one.
    NotesFile::loadNotesFile(file, saved, [] { return new NotesScene; });
    QCOMPARE(titles(saved), expected);

    // One Ctrl+Z for each Ctrl+arrow must bring back the original order.
    for (int i = 0; i < keys.size(); ++i)
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(titles(*window->document()), before);
}

void TestNotesPageList::shownStateIsRemembered()
{
    // Closed with its button, the list stays closed in the next window; the button left in its place brings
    // it back for good. Closing the window itself changes nothing.
    for (const bool shown : {false, true}) {
        {
            const auto window = open(false);
            QVERIFY(window && panel(*window));
            // The first window shows the list by default; the second still has it hidden from the
            // first pass.
            QVERIFY(panel(*window)->isVisible() != shown);
            // The close button inside the list, found by the object name it carries.
            auto *close =
                panel(*window)->findChild<QAbstractButton *>(QStringLiteral("qt_dockwidget_closebutton"));
            auto *opener = window->findChild<QAbstractButton *>(QStringLiteral("pageListOpener"));
            QAbstractButton *toggle = shown ? opener : close;
            QVERIFY(toggle);
            QTest::mouseClick(toggle, Qt::LeftButton);
        }
        // The first window is destroyed at the end of the inner scope, so this window reads only
        // what the button click left behind.
        const auto window = open(false);
        QCOMPARE(panel(*window)->isVisible(), shown);
    }
}

void TestNotesPageList::listKeepsClearOfThePage_data()
{
    QTest::addColumn<int>("width");
    // Window widths to try; the height is fixed at 700.
    QTest::newRow("wide") << 1400;
    QTest::newRow("as the demo host shows it") << 1000;
    QTest::newRow("narrower than the page and list need") << 700;
}

// The list takes what the page can spare, gives it back when the window shrinks, and never runs
// under the page.

void TestNotesPageList::listKeepsClearOfThePage()
{
    QFETCH(int, width);
    const auto window = open(true);
    QVERIFY(window && panel(*window));
    // The resize comes after showing; QTRY waits until the list has been laid out visible.
    window->resize(width, 700);
    QTRY_VERIFY(panel(*window)->isVisible());
    QCoreApplication::processEvents();
    // Every other visible direct child that is not a window of its own must begin right of this
    // edge; its object name goes in the failure message.
    const int listEnd = panel(*window)->geometry().right();
    for (const QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child != panel(*window) && child->isVisible() && !child->isWindow())
            QVERIFY2(child->geometry().left() > listEnd, qPrintable(child->objectName()));
    }
    // When the window refused the asked width, e.g. 700, it sits at its minimum, and then the list
    // must be at its own minimum: the larger of its minimum width and its minimum size hint.
    if (window->width() > width) // held at its minimum: the list too
        QCOMPARE(panel(*window)->width(),
                 std::max(panel(*window)->minimumWidth(), panel(*window)->minimumSizeHint().width()));
}

QTEST_MAIN(TestNotesPageList)
#include "tst_notespagelist.moc"
