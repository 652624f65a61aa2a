// The notes window as a program of its own: files dropped on it, the modified marker, the
// question when unsaved notes are closed, zoom and the page number, driven by real events.

#include "windowtesthelpers.h"

#include "io/notesdocument.h"
#include "io/notesfile.h"
#include "io/pagemodel.h"
#include "scene/notesconstants.h"
#include "scene/notespictureitem.h"
#include "urf/notesexport.h"
#include "window/noteskeeper.h"

#include <QBuffer>
#include <QDataWidgetMapper>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUndoStack>
#include <QUrl>

using namespace WindowTest;

namespace {

// Drags urls over a widget and drops them, as the toolkit delivers a drop from a file manager.
// Answers whether the widget took the drag.
bool dropUrls(QWidget *target, const QList<QUrl> &urls)
{
    // The data lives on the stack; sendEvent delivers each event at once, so it outlives them.
    QMimeData data;
    data.setUrls(urls);
    const QPoint pos = target->rect().center();
    QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // Enter, move and drop must each be accepted; the first refusal ends the drop with false.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Counts a scene's items of one type; a null scene counts 0.
int countOfType(QGraphicsScene *scene, int type)
{
    int n = 0;
    const QList<QGraphicsItem *> all = scene ? scene->items() : QList<QGraphicsItem *>();
    for (const QGraphicsItem *item : all)
        n += item->type() == type ? 1 : 0;
    return n;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString titleOf(const WdgNotes &window, int row)
{
    // Text of the title column in a page's row.
    return window.model()->item(row, Page::TitleColumn)->text();
}

} // namespace

class TestWdgNotesEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void drops_data();
    void drops();
    void modifiedMarker_data();
    void modifiedMarker();
    void closeQuestion_data();
    void closeQuestion();
    void zoom_data();
    void zoom();
    void zoomFollowsEveryPage();
    void pageLabel_data();
    void pageLabel();
    void appendKeepsOwnFile();
    void undoShowsItsPage();
    void viewerChangesNothing();
    void imagesShowPageOnly();
    void reviewsInTheEditor();

private:
    // A notes file with `pages` pages, each with an opaque picture and one rectangle.
    QString makeNotesFile(const QString &name, int pages);
    std::unique_ptr<WdgNotes> openStandalone(const QString &file, int viewOnly = 0);
    QString makeImage(const QString &name, const QColor &color);
    void key(WdgNotes &window, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        window.view()->setFocus();
        QTest::keyClick(window.view(), Qt::Key(k), mods);
    }
    void drawRectangle(WdgNotes &window)
    {
        clickAction(window, "addRectangleAction");
        drag(window.view(), visiblePoint(window.view(), 0.2, 0.2), visiblePoint(window.view(), 0.5, 0.5));
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDialogs::Guard> dialogs;
};

void TestWdgNotesEditor::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestWdgNotesEditor::init()
{
    // A fresh temporary folder for each test, removed in cleanup.
    dir = std::make_unique<QTemporaryDir>();
    dialogs = std::make_unique<ScriptedDialogs::Guard>();
    // So no picture from an earlier test waits on the clipboard.
    QGuiApplication::clipboard()->clear();
}

void TestWdgNotesEditor::cleanup()
{
    // Fails on any dialog no script expected, naming each.
    QVERIFY2((*dialogs)->unexpected.isEmpty(), qPrintable((*dialogs)->unexpected.join(", ")));
    dialogs.reset();
    dir.reset();
}

QString TestWdgNotesEditor::makeNotesFile(const QString &name, int pages)
{
    // The file is built in an edit window that is then cleared, so only the saved file remains.
    const QString file = dir->filePath(name);
    auto window = showEditWindow();
    ScriptedDialogs &scripted = **dialogs;
    for (int i = 0; i < pages; ++i) {
        // Hue 40 times the page number gives each page its own colour: page 0 hue 0, page 1 hue
        // 40.
        addPicturePage(*window, scripted, QColor::fromHsv(40 * i, 200, 160));
        drawRectangle(*window);
    }
    if (!window->saveNotes(file))
        qWarning("could not write %s", qPrintable(file));
    window->clearAllNotes();
    // Questions asked while building are forgotten, so callers count only their own.
    scripted.asked.clear();
    return file;
}

std::unique_ptr<WdgNotes> TestWdgNotesEditor::openStandalone(const QString &file, int viewOnly)
{
    auto window = std::make_unique<WdgNotes>(file, viewOnly);
    // Marked standalone and sized 1000 by 700 for every test here.
    window->setStandalone(true);
    window->resize(1000, 700);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("window not active");
    return window;
}

QString TestWdgNotesEditor::makeImage(const QString &name, const QColor &color)
{
    const QString file = dir->filePath(name);
    // Names starting with "bad" get a few text bytes instead of an image.
    if (!name.startsWith(QLatin1String("bad")))
        testPicture(color, QSize(320, 240)).save(file);
    else {
        QFile broken(file); // a name that promises a picture, and no picture in it
        if (broken.open(QIODevice::WriteOnly))
            broken.write("not a picture");
    }
    return file;
}

void TestWdgNotesEditor::drops_data()
{
    // files: names made in the temporary folder ("*.nts" with two pages; "bad.png" holds no picture).
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("viewOnly");
    QTest::addColumn<bool>("onButton"); // dropped on the button column instead of the view
    QTest::addColumn<int>("pagesBefore");
    QTest::addColumn<QList<int>>("answers"); // to "You want save notes?" when pages are shown
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("titles"); // of the pages afterwards
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("questions"); // texts asked, in order (prefix)

    const QStringList none;
    // Each row names the files dropped, where and on which window, the pages already there, the
    // answers to queued questions, whether the drop is taken, the titles, current page and
    // questions that must follow.
    QTest::newRow("two images, one page each")
        << QStringList{"top.png", "bottom.jpg"} << 0 << false << 0 << QList<int>{} << true
        << QStringList{"top", "bottom"} << 0 << none;
    QTest::newRow("image on the button column") << QStringList{"top.png"} << 0 << true << 0 << QList<int>{}
                                                << true << QStringList{"top"} << 0 << none;
    QTest::newRow("images after existing pages")
        << QStringList{"top.png"} << 0 << false << 2 << QList<int>{} << true
        << QStringList{"Note-0", "Note-1", "top"} << 2 << none;
    QTest::newRow("notes file") << QStringList{"review.nts"} << 0 << false << 0 << QList<int>{} << true
                                << QStringList{"Note-0", "Note-1"} << 0 << none;
    QTest::newRow("notes file in the viewer") << QStringList{"review.nts"} << 1 << false << 0 << QList<int>{}
                                              << true << QStringList{"Note-0", "Note-1"} << 0 << none;
    QTest::newRow("notes file over pages, No appends")
        << QStringList{"review.nts"} << 0 << false << 1 << QList<int>{QMessageBox::No} << true
        << QStringList{"Note-0", "Note-0", "Note-1"} << 0 << QStringList{"You want save notes?"};
    QTest::newRow("notes file over pages, Cancel opens nothing")
        << QStringList{"review.nts"} << 0 << false << 1 << QList<int>{QMessageBox::Cancel} << true
        << QStringList{"Note-0"} << 0 << QStringList{"You want save notes?"};
    QTest::newRow("notes file and an image")
        << QStringList{"review.nts", "top.png"} << 0 << false << 0 << QList<int>{} << true
        << QStringList{"Note-0", "Note-1", "top"} << 2 << none;
    QTest::newRow("unreadable picture is named")
        << QStringList{"bad.png", "top.png"} << 0 << false << 0 << QList<int>{QMessageBox::Ok} << true
        << QStringList{"top"} << 0 << QStringList{"These files could not be read as pictures:"};
    QTest::newRow("two notes files open nothing")
        << QStringList{"review.nts", "other.nts"} << 0 << false << 0 << QList<int>{QMessageBox::Ok} << true
        << QStringList{} << -1 << QStringList{"Only one notes file can be opened at a time."};
    QTest::newRow("images are not taken by the viewer")
        << QStringList{"top.png"} << 1 << false << 0 << QList<int>{} << false << QStringList{} << -1 << none;
    QTest::newRow("other files are not taken") << QStringList{"readme.txt"} << 0 << false << 0 << QList<int>{}
                                               << false << QStringList{} << -1 << none;
}

void TestWdgNotesEditor::drops()
{
    QFETCH(QStringList, files);
    QFETCH(int, viewOnly);
    QFETCH(bool, onButton);
    QFETCH(int, pagesBefore);
    QFETCH(QList<int>, answers);
    QFETCH(bool, accepted);
    QFETCH(QStringList, titles);
    QFETCH(int, current);
    QFETCH(QStringList, questions);

    QList<QUrl> urls;
    for (const QString &name : std::as_const(files)) {
        // Notes files are made with two pages, titled Note-0 and Note-1; text files are created
        // empty; other names become images.
        const QString path = name.endsWith(QLatin1String(".nts"))   ? makeNotesFile(name, 2)
                             : name.endsWith(QLatin1String(".txt")) ? dir->filePath(name)
                                                                    : makeImage(name, Qt::darkGreen);
        if (name.endsWith(QLatin1String(".txt"))) {
            // Opening for writing creates the empty text file.
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly));
        }
        urls << QUrl::fromLocalFile(path);
    }

    auto window = openStandalone(QString(), viewOnly);
    ScriptedDialogs &scripted = **dialogs;
    for (int i = 0; i < pagesBefore; ++i)
        addPicturePage(*window, scripted);
    // Questions asked while adding pages are forgotten, so only those raised by the drop are
    // counted.
    scripted.asked.clear();
    for (int answer : std::as_const(answers))
        scripted.answers.enqueue(QMessageBox::StandardButton(answer));

    // The drop lands either on the "First Note" button or on the view's viewport.
    QWidget *target = onButton ? static_cast<QWidget *>(button(*window, QStringLiteral("First Note")))
                               : window->view()->viewport();
    QCOMPARE(dropUrls(target, urls), accepted);

    QStringList shown;
    for (int row = 0; row < window->model()->rowCount(); ++row)
        shown << titleOf(*window, row);
    // Empty expected titles with pages already there mean the drop must leave the pages as they
    // were.
    if (titles.isEmpty() && pagesBefore > 0)
        titles = shown; // nothing changed
    QCOMPARE(shown, titles);
    // -1 means no page is shown afterwards and none is checked.
    if (current >= 0) {
        QCOMPARE(window->mapper()->currentIndex(), current);
        QGraphicsScene *scene = window->view()->scene();
        QVERIFY(scene);
        // The page shown carries exactly one picture.
        QCOMPARE(countOfType(scene, Notes::PictureType), 1);
        // A dropped picture's page refers to no host view, as a pasted one.
        const QStandardItem *sceneItem = window->model()->item(current, Page::SceneColumn);
        QVERIFY(sceneItem->data(Page::ViewRectRole).toRectF().isNull());
        QVERIFY(sceneItem->data(Page::LayerMapRole).toMap().isEmpty());
    }
    // Questions must come in number and in order, each starting with its expected text.
    QCOMPARE(scripted.asked.size(), questions.size());
    for (int i = 0; i < questions.size(); ++i)
        QVERIFY2(scripted.asked.at(i).text.startsWith(questions.at(i)),
                 qPrintable(scripted.asked.at(i).text));
    window->clearAllNotes();
}

void TestWdgNotesEditor::modifiedMarker_data()
{
    // Steps, done in order on a standalone editor that opened a saved two-page file:
    // draw, undo, redo, save, page (a new page from the clipboard), delete (this page),
    // title (typed into the title), text (typed into a new text item), next (page switch).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("modified");
    QTest::newRow("opened") << QStringList{} << false;
    QTest::newRow("page switch only") << QStringList{"next"} << false;
    QTest::newRow("drawing") << QStringList{"draw"} << true;
    QTest::newRow("drawing undone") << QStringList{"draw", "undo"} << false;
    QTest::newRow("drawing undone and redone") << QStringList{"draw", "undo", "redo"} << true;
    QTest::newRow("drawing saved") << QStringList{"draw", "save"} << false;
    QTest::newRow("saved, then undone") << QStringList{"draw", "save", "undo"} << true;
    QTest::newRow("new page") << QStringList{"page"} << true;
    QTest::newRow("new page, drawing undone") << QStringList{"page", "draw", "undo"} << true;
    QTest::newRow("page deleted") << QStringList{"delete"} << true;
    QTest::newRow("drawing, then a page deleted") << QStringList{"draw", "next", "delete"} << true;
    QTest::newRow("title typed") << QStringList{"title"} << true;
    QTest::newRow("comment typed") << QStringList{"comment"} << true;
    QTest::newRow("comment typed and saved, visited again")
        << QStringList{"comment", "save", "comment visited", "next", "comment visited"} << false;
    QTest::newRow("comment visited only")
        << QStringList{"comment visited", "next", "comment visited"} << false;
    QTest::newRow("text typed") << QStringList{"text"} << true;
    QTest::newRow("text typed and saved") << QStringList{"text", "save"} << false;
}

void TestWdgNotesEditor::modifiedMarker()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, modified);

    const QString file = makeNotesFile(QStringLiteral("marked.nts"), 2);
    auto window = openStandalone(file);
    ScriptedDialogs &scripted = **dialogs;
    // The title carries the "[*]" placeholder that the window's modified state shows or hides.
    QVERIFY(window->windowTitle().endsWith(QLatin1String("[*]")));
    QVERIFY(!window->isWindowModified());

    for (const QString &step : std::as_const(steps)) {
        if (step == "draw") {
            drawRectangle(*window);
        } else if (step == "undo") {
            key(*window, Qt::Key_Z, Qt::ControlModifier);
        } else if (step == "redo") {
            window->view()->setFocus();
            // Redo is sent as its action's own shortcut.
            QTest::keySequence(window->view(), action(*window, "redoAction")->shortcut());
        } else if (step == "save") {
            // The dialog is answered with the opened file, so saving writes over it.
            scripted.fileNames.enqueue(file);
            click(*window, QStringLiteral("Save Notes as..."));
        } else if (step == "page") {
            addPicturePage(*window, scripted);
        } else if (step == "delete") {
            scripted.answers.enqueue(QMessageBox::Yes);
            click(*window, QStringLiteral("Delete this Note"));
        } else if (step == "next") {
            click(*window, QStringLiteral("Next"));
        } else if (step == "title") {
            // Typed into the title field, then focus moves away.
            auto *title = window->findChild<QLineEdit *>(QStringLiteral("titleEdit"));
            title->setFocus();
            QTest::keyClicks(title, QStringLiteral(" checked"));
            window->view()->setFocus(); // the mapper takes the edit when the editor loses focus
        } else if (step == "comment" || step == "comment visited") {
            auto *comment = window->findChild<QTextEdit *>(QStringLiteral("commentEdit"));
            QTest::mouseClick(comment->viewport(), Qt::LeftButton);
            QVERIFY(comment->hasFocus());
            if (step == "comment")
                QTest::keyClicks(comment, QStringLiteral("Clearance too small"));
            window->view()->setFocus();
        } else if (step == "text") {
            clickAction(*window, "addTextAction");
            clickAt(window->view(), visiblePoint(window->view(), 0.6, 0.3));
            QTest::keyClicks(window->view(), QStringLiteral("via"));
        }
        // Stops at the first step that failed and names it.
        QVERIFY2(!QTest::currentTestFailed(), qPrintable(step));
    }
    QCOMPARE(window->isWindowModified(), modified);
    // The keeper's unsaved state must agree with the title marker.
    QCOMPARE(window->notesKeeper()->hasUnsavedChanges(), modified);
    window->clearAllNotes();
}

void TestWdgNotesEditor::closeQuestion_data()
{
    QTest::addColumn<bool>("standalone");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<bool>("draw");
    QTest::addColumn<int>("answer");      // to the close question; NoButton: no question expected
    QTest::addColumn<bool>("saveDialog"); // the save dialog is answered with a new file
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("savedRectangles"); // in the file once the window is gone; -1: no file

    // Files made here hold one rectangle for each page; a drawing saved makes 2, discarded leaves
    // 1, and a new file with a page and a drawing holds 1.
    QTest::newRow("Save") << true << true << true << int(QMessageBox::Save) << false << true << 2;
    QTest::newRow("Discard") << true << true << true << int(QMessageBox::Discard) << false << true << 1;
    QTest::newRow("Cancel") << true << true << true << int(QMessageBox::Cancel) << false << false << 2;
    QTest::newRow("Save without a file asks for one")
        << true << false << true << int(QMessageBox::Save) << true << true << 1;
    QTest::newRow("Save without a file, dialog cancelled")
        << true << false << true << int(QMessageBox::Save) << false << false << -1;
    QTest::newRow("nothing changed, no question")
        << true << true << false << int(QMessageBox::NoButton) << false << true << 1;
    // A host's window keeps its quiet save and asks nothing.
    QTest::newRow("embedded window") << false << true << true << int(QMessageBox::NoButton) << false << true
                                     << 2;
}

void TestWdgNotesEditor::closeQuestion()
{
    QFETCH(bool, standalone);
    QFETCH(bool, withFile);
    QFETCH(bool, draw);
    QFETCH(int, answer);
    QFETCH(bool, saveDialog);
    QFETCH(bool, closed);
    QFETCH(int, savedRectangles);

    ScriptedDialogs &scripted = **dialogs;
    // With a file, one page with one rectangle; without, the window starts empty.
    const QString file = withFile ? makeNotesFile(QStringLiteral("closing.nts"), 1) : QString();
    const QString chosen = dir->filePath(QStringLiteral("chosen.nts"));
    auto window = openStandalone(file);
    // Overrides the standalone mark openStandalone set, for the embedded row.
    window->setStandalone(standalone);
    if (!withFile)
        addPicturePage(*window, scripted);
    if (draw)
        drawRectangle(*window);
    scripted.asked.clear();
    if (answer != QMessageBox::NoButton)
        scripted.answers.enqueue(QMessageBox::StandardButton(answer));
    // The save dialog is answered with the chosen path, or an empty name to cancel it.
    if (answer == QMessageBox::Save && !withFile)
        scripted.fileNames.enqueue(saveDialog ? chosen : QString());

    // close() answers whether the window let itself close.
    QCOMPARE(window->close(), closed);
    QCOMPARE(window->isVisible(), !closed);
    if (answer == QMessageBox::NoButton) {
        QVERIFY(scripted.asked.isEmpty());
    } else {
        QVERIFY(!scripted.asked.isEmpty());
        // The close question has this title and offers Save, Discard and Cancel.
        QCOMPARE(scripted.asked.first().title, QString("QUESTION"));
        QCOMPARE(scripted.asked.first().buttons,
                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    }
    if (!closed) {
        if (!withFile)
            window->clearAllNotes(); // nowhere to keep them
        window->show();
    }
    // Saved rectangles are counted only after the window is destroyed.
    window.reset();

    const QString written = withFile ? file : chosen;
    // -1: nothing may have been written at the path.
    if (savedRectangles < 0) {
        QVERIFY(!QFile::exists(written));
        return;
    }
    // Reopened view-only, it must hold one page and the expected number of rectangles.
    WdgNotes reopened(written, 1);
    QCOMPARE(reopened.model()->rowCount(), 1);
    QCOMPARE(countOfType(reopened.view()->scene(), Notes::RectangleType), savedRectangles);
}

void TestWdgNotesEditor::zoom_data()
{
    // Keys are sent to the focused notes view; "wheel" is Ctrl + one notch of the wheel up,
    // "wheel down" one notch down, "plain wheel" a notch without Ctrl.
    QTest::addColumn<QStringList>("input");
    // Factors are relative to the zoom before the input; two "-" steps give 0.64 of it, and twenty
    // stop at 0.05.
    QTest::addColumn<double>("factor"); // 0: fitted to the page
    QTest::addColumn<QString>("label");
    QTest::newRow("Ctrl++") << QStringList{"+"} << 1.25 << "125 %";
    QTest::newRow("Ctrl+= (plus without Shift)") << QStringList{"="} << 1.25 << "125 %";
    QTest::newRow("Ctrl+- twice") << QStringList{"-", "-"} << 0.64 << "64 %";
    QTest::newRow("in and out") << QStringList{"+", "-"} << 1.0 << "100 %";
    QTest::newRow("Ctrl+0 fits the page") << QStringList{"+", "+", "0"} << 0.0 << QString();
    QTest::newRow("far out stops") << QStringList(20, "-") << 0.05 << "5 %";
    QTest::newRow("Ctrl+wheel up") << QStringList{"wheel"} << 1.25 << "125 %";
    QTest::newRow("Ctrl+wheel down") << QStringList{"wheel down"} << 0.8 << "80 %";
    QTest::newRow("wheel without Ctrl scrolls") << QStringList{"plain wheel"} << 1.0 << "100 %";
}

void TestWdgNotesEditor::zoom()
{
    QFETCH(QStringList, input);
    QFETCH(double, factor);
    QFETCH(QString, label);

    auto window = openStandalone(QString());
    addPicturePage(*window, **dialogs);
    QCoreApplication::processEvents(); // the view learns the page's size from the event loop
    QGraphicsView *view = window->view();
    view->centerOn(view->scene()->sceneRect().center()); // room to scroll every way
    // The page opens fitted; zoomed in, it can scroll every way under a wheel. Factors are
    // relative to the zoom the input starts from.
    if (input.constFirst().contains(QLatin1String("wheel"))) {
        for (int i = 0; i < 3; ++i)
            key(*window, Qt::Key_Plus, Qt::ControlModifier);
        view->centerOn(view->scene()->sceneRect().center());
    }
    // The zoom the input starts from; each expected factor is multiplied by it.
    const double fitted = window->zoomFactor();
    // Near the middle, where the page can scroll both ways in every zoom of this test.
    const QPoint cursor(view->viewport()->width() * 9 / 20, view->viewport()->height() * 11 / 20);
    const QPointF underCursor = view->mapToScene(cursor);

    for (const QString &step : std::as_const(input)) {
        if (step.contains(QLatin1String("wheel"))) {
            // One notch is 120, up or down.
            const int delta = step == QLatin1String("wheel down") ? -120 : 120;
            const Qt::KeyboardModifiers mods =
                step.startsWith(QLatin1String("plain")) ? Qt::NoModifier : Qt::ControlModifier;
            QWheelEvent wheel(QPointF(cursor), QPointF(view->viewport()->mapToGlobal(cursor)), QPoint(),
                              QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &wheel);
        } else {
            const int k = step == "+"   ? Qt::Key_Plus
                          : step == "=" ? Qt::Key_Equal
                          : step == "-" ? Qt::Key_Minus
                                        : Qt::Key_0;
            key(*window, k, Qt::ControlModifier);
        }
    }

    QCoreApplication::processEvents(); // scroll bars come and go through the event loop
    const QRectF page = view->scene()->sceneRect();
    // 0 means fitted: the page must fit and fill one direction.
    if (factor == 0.0) {
        // The whole page is visible and fills the view in one direction.
        const QRect mapped = view->mapFromScene(page).boundingRect();
        // The viewport grown by one pixel on each side must hold the whole page.
        QVERIFY2(view->viewport()->rect().adjusted(-1, -1, 1, 1).contains(mapped),
                 qPrintable(QStringLiteral("%1: %2,%3 %4x%5 in %6x%7")
                                .arg(window->zoomFactor())
                                .arg(mapped.x())
                                .arg(mapped.y())
                                .arg(mapped.width())
                                .arg(mapped.height())
                                .arg(view->viewport()->width())
                                .arg(view->viewport()->height())));
        // The page comes within 6 pixels of filling the width or the height.
        QVERIFY(mapped.width() >= view->viewport()->width() - 6 ||
                mapped.height() >= view->viewport()->height() - 6);
        // A fitted page's label shows its own zoom, rounded to a whole percent.
        label = QStringLiteral("%1 %").arg(qRound(window->zoomFactor() * 100));
    } else {
        // Expected zoom is factor times start, floored at 0.05; a start of 0.5 with two "-" steps
        // expects 0.32, labelled "32 %".
        const double expected = std::max(factor * fitted, 0.05);
        QVERIFY2(qAbs(window->zoomFactor() - expected) < 1e-9,
                 qPrintable(QString::number(window->zoomFactor())));
        label = QStringLiteral("%1 %").arg(qRound(expected * 100));
    }
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("zoomLabel"))->text(), label);
    // "plain wheel" does not start with "wheel", so only zooming wheels are checked here.
    if (input.constFirst().startsWith(QLatin1String("wheel"))) {
        // The board point under the cursor stays under it.
        const QPointF after = view->mapToScene(cursor);
        // The drift in scene units times the zoom is the drift in pixels, at most 1.5.
        QVERIFY2(QLineF(after, underCursor).length() * window->zoomFactor() <= 1.5,
                 qPrintable(QStringLiteral("%1,%2 was %3,%4")
                                .arg(after.x())
                                .arg(after.y())
                                .arg(underCursor.x())
                                .arg(underCursor.y())));
    }
    window->clearAllNotes();
}

void TestWdgNotesEditor::zoomFollowsEveryPage()
{
    auto window = openStandalone(QString());
    ScriptedDialogs &scripted = **dialogs;
    addPicturePage(*window, scripted, Qt::darkRed);
    addPicturePage(*window, scripted, Qt::darkBlue);
    key(*window, Qt::Key_Plus, Qt::ControlModifier);
    // The zoom after one Ctrl++; changing page must keep it.
    const double zoomed = window->zoomFactor(); // the user's zoom, no longer a fitted page
    click(*window, QStringLiteral("First Note"));
    QCOMPARE(window->mapper()->currentIndex(), 0);
    QCOMPARE(window->zoomFactor(), zoomed);
    // Drawing on a zoomed page lands where the mouse is.
    drawRectangle(*window);
    const QList<NotesRectangleItem *> drawn = itemsOf<NotesRectangleItem>(window->view()->scene());
    QCOMPARE(drawn.size(), 1);
    // The rectangle the drag spans; its left and bottom must lie within 2 pixels.
    const QRectF expected(visiblePoint(window->view(), 0.2, 0.2), visiblePoint(window->view(), 0.5, 0.5));
    const QRectF got = drawn.first()->mapRectToScene(drawn.first()->rect());
    QVERIFY2(qAbs(got.left() - expected.left()) < 2 && qAbs(got.bottom() - expected.bottom()) < 2,
             qPrintable(QStringLiteral("%1 %2").arg(got.left()).arg(expected.left())));
    window->clearAllNotes();
}

void TestWdgNotesEditor::pageLabel_data()
{
    QTest::addColumn<int>("pages");
    // Rows: pages added, buttons clicked, and the label that must result; deleting the middle of
    // three leaves the second shown, "Note 2 of 2".
    QTest::addColumn<QStringList>("clicks"); // buttons, in order; "delete" deletes the page shown
    QTest::addColumn<QString>("label");
    QTest::newRow("no pages") << 0 << QStringList{} << "No notes";
    QTest::newRow("one page") << 1 << QStringList{} << "Note 1 of 1";
    QTest::newRow("last added is shown") << 12 << QStringList{} << "Note 12 of 12";
    QTest::newRow("third of twelve") << 12 << QStringList{"First Note", "Next", "Next"} << "Note 3 of 12";
    QTest::newRow("back from the last") << 4 << QStringList{"Last Note", "Previous"} << "Note 3 of 4";
    QTest::newRow("middle page deleted") << 3 << QStringList{"First Note", "Next", "delete"} << "Note 2 of 2";
    QTest::newRow("only page deleted") << 1 << QStringList{"delete"} << "No notes";
    QTest::newRow("all cleared") << 3 << QStringList{"clear"} << "No notes";
}

void TestWdgNotesEditor::pageLabel()
{
    QFETCH(int, pages);
    QFETCH(QStringList, clicks);
    QFETCH(QString, label);

    auto window = openStandalone(QString());
    ScriptedDialogs &scripted = **dialogs;
    for (int i = 0; i < pages; ++i)
        addPicturePage(*window, scripted);
    for (const QString &c : std::as_const(clicks)) {
        if (c == "delete") {
            scripted.answers.enqueue(QMessageBox::Yes);
            click(*window, QStringLiteral("Delete this Note"));
        } else if (c == "clear") {
            // The file name answers the save dialog opened before clearing.
            scripted.answers.enqueue(QMessageBox::Yes); // saved first, then cleared
            scripted.fileNames.enqueue(dir->filePath(QStringLiteral("cleared.nts")));
            click(*window, QStringLiteral("Clear all Notes"));
        } else {
            click(*window, c);
        }
    }
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("pageLabel"))->text(), label);
    window->clearAllNotes();
}

void TestWdgNotesEditor::appendKeepsOwnFile()
{
    const QString other = makeNotesFile(QStringLiteral("other.nts"), 2);
    auto window = openStandalone(QString());
    addPicturePage(*window, **dialogs);
    drawRectangle(*window);
    (*dialogs)->answers.enqueue(QMessageBox::No); // the pages shown stay, the file's are added
    (*dialogs)->fileNames << other << dir->filePath(QStringLiteral("mine")); // then Ctrl+S asks
    click(*window, QStringLiteral("Load existing Notes"));
    // Loaded pages leave the window modified and put no lock on the loaded file.
    QVERIFY(window->isWindowModified() && !QFile::exists(NotesGuard::NotesLock::lockFileFor(other)));
    key(*window, Qt::Key_S, Qt::ControlModifier);
    // The title now names the file chosen for Ctrl+S.
    QCOMPARE(window->windowTitle(), QStringLiteral("Add Notes mine[*]"));
    window->clearAllNotes();
    // The loaded file keeps its two pages; the new one, saved as mine.nts, holds the one page
    // drawn plus the two loaded.
    QCOMPARE(WdgNotes(other, 1).model()->rowCount(), 2); // never written
    QCOMPARE(WdgNotes(dir->filePath(QStringLiteral("mine.nts")), 1).model()->rowCount(), 3);
}

void TestWdgNotesEditor::undoShowsItsPage()
{
    auto window = openStandalone(makeNotesFile(QStringLiteral("two.nts"), 2));
    QGraphicsScene *first = window->view()->scene();
    clickAction(*window, "addTextAction");
    clickAt(window->view(), visiblePoint(window->view(), 0.3, 0.3));
    window->view()->setFocus();
    QTest::keyClicks(window->view(), QStringLiteral("via")); // leaving the page ends the text: one step
    // Each step is sent after moving to the next page; -1 when the page shown afterwards is not
    // the first.
    QList<int> shown; // items on the first page after each step, when it is the page shown
    for (const char *step : {"undoAction", "redoAction"}) {
        click(*window, QStringLiteral("Next"));
        window->view()->setFocus();
        QTest::keySequence(window->view(), action(*window, step)->shortcut());
        shown << (window->view()->scene() == first ? int(first->items().size()) : -1);
    }
    // Undo shows the first page again without the text, leaving 2 items; redo brings the text
    // back, 3.
    QCOMPARE(shown, QList<int>({2, 3})); // its picture and rectangle, then the text again
}

void TestWdgNotesEditor::viewerChangesNothing()
{
    auto window = openStandalone(makeNotesFile(QStringLiteral("view.nts"), 2), 1);
    // The document is written before and after a drag, a cancelled load and a page change in the
    // viewer; the bytes must match.
    QBuffer before, after;
    QVERIFY(before.open(QIODevice::WriteOnly) && after.open(QIODevice::WriteOnly));
    NotesFile::writeNotes(&before, *window->document());
    drag(window->view(), visiblePoint(window->view(), 0.3, 0.3), visiblePoint(window->view(), 0.6, 0.5));
    (*dialogs)->fileNames.enqueue(QString());
    click(*window, QStringLiteral("Load existing Notes")); // and cancel
    click(*window, QStringLiteral("Next"));
    NotesFile::writeNotes(&after, *window->document());
    QCOMPARE(after.data(), before.data());
}

void TestWdgNotesEditor::imagesShowPageOnly()
{
    auto window = openStandalone(makeNotesFile(QStringLiteral("one.nts"), 1), 1);
    for (int i = 0; i < 3; ++i) // from the fitted page to one that fills the view
        key(*window, Qt::Key_Plus, Qt::ControlModifier);
    drawRectangle(*window);
    (*dialogs)->fileNames.enqueue(dir->path());
    // The dialog is answered with the temporary folder.
    click(*window, QStringLiteral("Save Images"));
    const QString image = dir->filePath(QStringLiteral("image_1.png"));
    // The centre of the status row, as placed in the window, is looked up in the saved image.
    const QPoint strip = window->findChild<QWidget *>(QStringLiteral("statusRow"))->geometry().center();
    // Page 0's colour from makeNotesFile, hue 0.
    QCOMPARE(QColor(QImage(image).pixel(strip)),
             QColor(QColor::fromHsv(0, 200, 160).rgb())); // the page's picture, not the zoom strip
    // Nor the selection's outline and grips: the same picture with the rectangle selected.
    const QImage unselected(image);
    // Selecting the first item and saving again must give the same image and keep one item
    // selected.
    window->view()->scene()->items().first()->setSelected(true);
    (*dialogs)->fileNames.enqueue(dir->path());
    click(*window, QStringLiteral("Save Images"));
    QCOMPARE(QImage(image), unselected);
    QCOMPARE(window->view()->scene()->selectedItems().size(), 1);
}

// A file without review data paged through and saved keeps its bytes; a result file's verdicts
// come home as one undo step.
void TestWdgNotesEditor::reviewsInTheEditor()
{
    NotesDocument made;
    for (int row = 0; row < 2; ++row) {
        auto *scene = new NotesScene;
        scene->addItem(new NotesPictureItem(QPixmap::fromImage(testPicture())));
        // Two pages titled "Check 0" and "Check 1", each with one picture, and rectangles at x 0
        // and x 10.
        made.appendPage({QStringLiteral("Check %1").arg(row),
                         {},
                         "<b>Clearance</b> too small",
                         true,
                         QRectF(10 * row, 20, 100, 50),
                         false,
                         {},
                         scene,
                         {}});
    }
    const QString file = dir->filePath(QStringLiteral("paged.nts"));
    const QString result = dir->filePath(QStringLiteral("verdicts.rst"));
    QVERIFY(NotesFile::saveNotesFile(file, made).ok);
    // Clicking the comment, paging and saving over the same file must leave these bytes unchanged.
    const QByteArray before = fileBytes(file);
    auto window = openStandalone(file);
    QTest::mouseClick(window->findChild<QTextEdit *>(QStringLiteral("commentEdit"))->viewport(),
                      Qt::LeftButton);
    click(*window, QStringLiteral("Next"));
    (*dialogs)->fileNames.enqueue(file);
    click(*window, QStringLiteral("Save Notes as..."));
    QCOMPARE(fileBytes(file), before);

    NotesDocument &document = *window->document();
    // A result file is built from the document, given verdicts F and M for the two pages, and
    // saved before being read back.
    ZukenUrfFile urf = NotesExport::buildUrfFile(&document, result);
    NotesExport::notesCase(urf).results[0].type = ResultType::F;
    NotesExport::notesCase(urf).results[1].type = ResultType::M;
    QVERIFY(urf.save(false));
    (*dialogs)->fileNames.enqueue(result);
    click(*window, QStringLiteral("Read verdicts..."));
    // Page 0's status as a number, -1 when it has no review, followed by page 1's verdict letter.
    const auto shown = [&document] {
        return QString::number(document.review(0).isNull() ? -1 : int(document.review(0).status)) +
               document.review(1).verdictLetter;
    };
    QCOMPARE(shown(), QStringLiteral("2M"));
    QVERIFY(
        window->findChild<QLabel *>(QStringLiteral("messageLabel"))->text().startsWith(QLatin1String("2 ")));
    // One undo removes both verdicts, so the reading counts as a single step.
    key(*window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(shown(), QStringLiteral("-1"));
    window->view()->setFocus();
    // Redo, by its own shortcut, brings both back.
    QTest::keySequence(window->view(), action(*window, "redoAction")->shortcut());
    QCOMPARE(shown(), QStringLiteral("2M"));
    window->clearAllNotes();
}

QTEST_MAIN(TestWdgNotesEditor)
#include "tst_wdgnoteseditor.moc"
