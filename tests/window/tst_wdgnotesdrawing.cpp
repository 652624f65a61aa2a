// Drawing as users do it: on pages that carry an opaque board picture, with real mouse and key
// events on the notes view, including gestures that are interrupted.

#include "windowtesthelpers.h"

#include "io/pagemodel.h"

#include <QCheckBox>
#include <QDataWidgetMapper>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QUndoStack>

using namespace WindowTest;

namespace {

// Everything a user can draw; pictures are not annotations.
QList<QGraphicsItem *> annotations(QGraphicsScene *scene)
{
    // No scene gives an empty list; every item but a picture counts.
    QList<QGraphicsItem *> found;
    // Items of all pages' shapes are counted on the scene given, so callers pass the scene shown.
    const QList<QGraphicsItem *> all = scene ? scene->items() : QList<QGraphicsItem *>();
    for (QGraphicsItem *item : all) {
        if (item->type() != Notes::PictureType)
            found << item;
    }
    return found;
}

// Object name of the toolbar action that picks a drawing mode; any other mode picks select/move.
const char *toolAction(int mode)
{
    switch (mode) {
    case InsertArrow:
        return "addArrowAction";
    case InsertText:
        return "addTextAction";
    case InsertCircle:
        return "addCircleAction";
    case InsertRectangle:
        return "addRectangleAction";
    case InsertPolyLine:
        return "addPolyLineAction";
    case InsertFreehandLine:
        return "addFreeLineAction";
    default:
        return "selectMoveAction";
    }
}

} // namespace

class TestWdgNotesDrawing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void drawingLeavesPictureAlone_data();
    void drawingLeavesPictureAlone();
    void upLeftRectangleIsHitOnItsEdge();
    void endedGesturesLeaveNothing_data();
    void endedGesturesLeaveNothing();
    void frameCopyLeavesPictureAlone();
    void textItemsConnectedOnce();
    void nullViewRectNeverReachesHost();
    void hiddenWindowComesBackWithoutPicture();
    void newPictureStaysUnderDrawings();
    void standardKeys_data();
    void standardKeys();

private:
    // The guard dereferences to the scripted dialogs that answer and record questions.
    ScriptedDialogs &scripted() { return **dialogs; }
    QGraphicsView *view() const { return window->view(); }
    // A point given as fractions of the view's visible area.
    QPointF at(double fx, double fy) const { return visiblePoint(view(), fx, fy); }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Focus first, so the key reaches the view and not another widget.
        view()->setFocus();
        QTest::keyClick(view(), Qt::Key(k), mods);
    }
    // The gesture of a tool from a to b, finished as a user finishes it.
    void drawWith(int mode, const QPointF &a, const QPointF &b);

    std::unique_ptr<ScriptedDialogs::Guard> dialogs;
    std::unique_ptr<WdgNotes> window;
};

void TestWdgNotesDrawing::init()
{
    // The guard is made before the window and lives until after it is destroyed in cleanup.
    dialogs = std::make_unique<ScriptedDialogs::Guard>();
    window = showEditWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestWdgNotesDrawing::cleanup()
{
    // Fails the test when a dialog appeared that no script expected, naming each.
    QVERIFY2(scripted().unexpected.isEmpty(), qPrintable(scripted().unexpected.join(", ")));
    window->clearAllNotes(); // nothing to keep
    // The window goes before the guard, so dialogs raised while it closes still meet the script.
    window.reset();
    dialogs.reset();
}

void TestWdgNotesDrawing::drawWith(int mode, const QPointF &a, const QPointF &b)
{
    clickAction(*window, toolAction(mode));
    // A polyline takes a click, a move with no button, a second click and Space to end; text a
    // click and typing; every other tool a single drag.
    if (mode == InsertPolyLine) {
        clickAt(view(), a);
        moveTo(view(), b, Qt::NoButton);
        clickAt(view(), b);
        key(Qt::Key_Space);
    } else if (mode == InsertText) {
        clickAt(view(), a);
        QTest::keyClicks(view(), QStringLiteral("via"));
    } else {
        drag(view(), a, b);
    }
}

void TestWdgNotesDrawing::drawingLeavesPictureAlone_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("arrow") << int(InsertArrow);
    QTest::newRow("circle") << int(InsertCircle);
    QTest::newRow("rectangle") << int(InsertRectangle);
    QTest::newRow("freehand") << int(InsertFreehandLine);
    QTest::newRow("polyline") << int(InsertPolyLine);
    QTest::newRow("text") << int(InsertText);
}

void TestWdgNotesDrawing::drawingLeavesPictureAlone()
{
    QFETCH(int, mode);
    QGraphicsPixmapItem *picture = addPicturePage(*window, scripted());
    QVERIFY(picture);
    QUndoStack *history = window->undoHistory();

    // The reviewer first nudges the picture (one move), then draws on it.
    drag(view(), at(0.5, 0.5), at(0.5, 0.5) + QPointF(10, 10));
    // The nudge is the only step so far on the history.
    QCOMPARE(history->count(), 1);
    const QPointF placed = picture->pos();
    // Deselected, so the later check shows that drawing did not select the picture.
    picture->setSelected(false);

    const QPointF a = at(0.3, 0.3), b = at(0.6, 0.6);
    clickAction(*window, toolAction(mode));
    // Press, move and release are sent one by one so the selection can be checked in the middle of
    // the gesture.
    if (mode == InsertFreehandLine || mode == InsertCircle || mode == InsertRectangle) {
        // The preview follows the pen in its own colour: never selected, never the picture.
        press(view(), a);
        moveTo(view(), (a + b) / 2);
        QVERIFY(window->view()->scene()->selectedItems().isEmpty());
        moveTo(view(), b);
        release(view(), b);
    } else {
        drawWith(mode, a, b);
    }

    // Exactly one drawing, and the picture neither selected nor moved.
    QCOMPARE(annotations(view()->scene()).size(), 1);
    QVERIFY(!picture->isSelected());
    QCOMPARE(picture->pos(), placed);
    // Text is typed, not added by a command; every other tool adds one. No move is recorded.
    QCOMPARE(history->count(), mode == InsertText ? 1 : 2);
    if (mode != InsertText) {
        // After Delete the picture is still in the scene; one undo then leaves no drawing and the
        // picture where it was placed.
        key(Qt::Key_Delete);
        QCOMPARE(picture->scene(), view()->scene());
        history->undo();
        QVERIFY(annotations(view()->scene()).isEmpty());
        QCOMPARE(picture->pos(), placed);
    }
}

void TestWdgNotesDrawing::upLeftRectangleIsHitOnItsEdge()
{
    QGraphicsPixmapItem *picture = addPicturePage(*window, scripted());
    // Drawn from lower right to upper left, so the press point is not the rectangle's top left.
    const QPointF from = at(0.6, 0.6), to = at(0.3, 0.3);
    clickAction(*window, "addRectangleAction");
    drag(view(), from, to);
    const QList<NotesRectangleItem *> rects = itemsOf<NotesRectangleItem>(view()->scene());
    QCOMPARE(rects.size(), 1);
    // Its left edge, halfway down, clicked in Select/Move.
    clickAt(view(), QPointF(to.x(), (from.y() + to.y()) / 2));
    QVERIFY(rects.first()->isSelected());
    QVERIFY(!picture->isSelected());
}

void TestWdgNotesDrawing::endedGesturesLeaveNothing_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("ending");
    // Each row starts a gesture with a tool and ends it in a way other than a normal finish: a
    // lone click, the right button, a page switch, deleting the page or Escape.
    QTest::newRow("arrow, click only") << int(InsertArrow) << "click";
    QTest::newRow("circle, click only") << int(InsertCircle) << "click";
    QTest::newRow("rectangle, click only") << int(InsertRectangle) << "click";
    QTest::newRow("freehand, click only") << int(InsertFreehandLine) << "click";
    QTest::newRow("polyline, one click then Space") << int(InsertPolyLine) << "click";
    QTest::newRow("circle, right button") << int(InsertCircle) << "right";
    QTest::newRow("rectangle, right button") << int(InsertRectangle) << "right";
    QTest::newRow("arrow, right button") << int(InsertArrow) << "right";
    QTest::newRow("circle, page switch") << int(InsertCircle) << "switch";
    QTest::newRow("freehand, page switch") << int(InsertFreehandLine) << "switch";
    QTest::newRow("rectangle, page deleted") << int(InsertRectangle) << "delete";
    QTest::newRow("arrow, Escape") << int(InsertArrow) << "escape";
    QTest::newRow("polyline, Escape") << int(InsertPolyLine) << "escape";
}

void TestWdgNotesDrawing::endedGesturesLeaveNothing()
{
    QFETCH(int, mode);
    QFETCH(QString, ending);
    // Two picture pages, so the page shown has one before it for the switch.
    addPicturePage(*window, scripted(), Qt::darkBlue);
    addPicturePage(*window, scripted());
    auto *scene = qobject_cast<NotesScene *>(view()->scene());
    const QPointF a = at(0.3, 0.3), b = at(0.6, 0.5), c = at(0.7, 0.7);

    clickAction(*window, toolAction(mode));
    if (ending == QLatin1String("click")) {
        // A press and release at one point, then Space, which is also what ends a polyline.
        clickAt(view(), a);
        key(Qt::Key_Space);
    } else {
        press(view(), a);
        // A polyline's first and second points are clicks, after which the cursor moves with no
        // button; other tools keep the left button down.
        if (mode == InsertPolyLine) {
            release(view(), a);
            clickAt(view(), b);
        }
        moveTo(view(), b, mode == InsertPolyLine ? Qt::NoButton : Qt::LeftButton);
        if (ending == QLatin1String("right")) {
            // No menu may open over the drag (the scripted dialogs would record it).
            press(view(), b, Qt::RightButton);
            release(view(), b, Qt::RightButton);
        } else if (ending == QLatin1String("switch")) {
            // Leaves the page and comes back to it mid-gesture.
            window->mapper()->toPrevious();
            window->mapper()->toNext();
        } else if (ending == QLatin1String("delete")) {
            // Yes answers the delete question; one page remains, and the scene is fetched again
            // because the page shown is now the other one.
            scripted().answers.enqueue(QMessageBox::Yes);
            click(*window, "Delete this Note");
            QCOMPARE(window->model()->rowCount(), 1);
            scene = qobject_cast<NotesScene *>(view()->scene());
        } else {
            // Escape, then Space, which would otherwise end a polyline.
            key(Qt::Key_Escape);
            key(Qt::Key_Space);
        }
    }
    // The cursor goes on without a button held: nothing follows it, nothing was recorded.
    moveTo(view(), c, Qt::NoButton);
    // No gesture open, no drawing on the page shown, and the history empty.
    QVERIFY(!scene->isGestureInProgress());
    QVERIFY(annotations(scene).isEmpty());
    QCOMPARE(window->undoHistory()->count(), 0);
}

void TestWdgNotesDrawing::frameCopyLeavesPictureAlone()
{
    QGraphicsPixmapItem *picture = addPicturePage(*window, scripted());
    const QPointF placed = picture->pos();
    // Cleared so the final check proves the copy filled the clipboard.
    QGuiApplication::clipboard()->clear();
    // Queued before the right press, which opens the page menu that takes this choice.
    scripted().menuChoices.enqueue(QStringLiteral("Copy Frame to Clip Board"));
    // The open menu takes the right button's release; the view never sees it.
    press(view(), at(0.2, 0.2), Qt::RightButton);
    // The left drag after the menu must not move the picture or record a step.
    drag(view(), at(0.3, 0.3), at(0.6, 0.6));
    QCOMPARE(picture->pos(), placed);
    QCOMPARE(window->undoHistory()->count(), 0);
    QVERIFY(!QGuiApplication::clipboard()->image().isNull());
}

void TestWdgNotesDrawing::textItemsConnectedOnce()
{
    addPicturePage(*window, scripted());
    addPicturePage(*window, scripted());
    // Back to the first of the two pages added.
    window->mapper()->toFirst();
    auto *scene = qobject_cast<NotesScene *>(view()->scene());
    // A text tool needs only the first point.
    drawWith(InsertText, at(0.4, 0.4), {});
    const QList<NotesTextItem *> texts = itemsOf<NotesTextItem>(scene);
    QCOMPARE(texts.size(), 1);
    // Each round leaves and re-enters the first page; three rounds give three chances for a
    // connection to be made again.
    for (int visit = 0; visit < 3; ++visit) {
        window->mapper()->toNext();
        window->mapper()->toFirst();
    }
    texts.first()->setSelected(false);
    // The spy starts after deselecting, so only the one selection is counted; more than one signal
    // would mean repeated connections.
    QSignalSpy selected(scene, &NotesScene::itemSelected);
    texts.first()->setSelected(true);
    QCOMPARE(selected.size(), 1);
}

void TestWdgNotesDrawing::nullViewRectNeverReachesHost()
{
    DsvLayer wiring;
    // One layer, handed with each host picture.
    wiring.number = 1;
    wiring.name = QStringLiteral("Wiring1");
    const QList<DsvLayer> layers{wiring};
    const auto hostPage = [&](const QRectF &rect) {
        // Yes and the queued menu choice answer what "New Note" asks; createdImage then gives the
        // page a pixmap, the layers and a view rectangle.
        scripted().answers.enqueue(QMessageBox::Yes);
        scripted().menuChoices.enqueue(QStringLiteral("Copy in Veritrace."));
        click(*window, "New Note");
        auto *pixmap = new QPixmap(400, 300);
        pixmap->fill(Qt::darkGreen);
        window->createdImage(pixmap, layers, rect);
    };
    // The first page has a null rectangle, the second a real one.
    hostPage(QRectF());
    hostPage(QRectF(10, 20, 100, 50));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("host.nts"));
    QVERIFY(window->saveNotes(file));

    // Another reviewer opens the file (the first window still holds its lock).
    WdgNotes reopened(file, 1);
    // Both the saving window and the reopened one page first, last, first: only the page with a
    // real rectangle sends it, so one signal carries 10, 20, 100 by 50.
    for (WdgNotes *w : {window.get(), &reopened}) {
        // Sending view positions is switched on before paging.
        w->setSendView(true);
        QSignalSpy shown(w, &WdgNotes::showNotePos);
        w->mapper()->toFirst();
        w->mapper()->toLast();
        w->mapper()->toFirst();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().first().toRectF(), QRectF(10, 20, 100, 50));
    }
    reopened.clearAllNotes();
}

void TestWdgNotesDrawing::hiddenWindowComesBackWithoutPicture()
{
    // With the hide-window box checked, adding a page with an empty clipboard must leave the
    // window visible.
    window->findChild<QCheckBox *>(QStringLiteral("hideWindowCheck"))->setChecked(true);
    QGuiApplication::clipboard()->clear();
    addPage(*window, scripted());
    QVERIFY(window->isVisible());
}

void TestWdgNotesDrawing::newPictureStaysUnderDrawings()
{
    addPicturePage(*window, scripted());
    const QPointF a = at(0.3, 0.3), b = at(0.6, 0.6);
    drawWith(InsertRectangle, a, b);
    QCOMPARE(itemsOf<NotesRectangleItem>(view()->scene()).size(), 1);
    // A second picture pasted over the drawing through the page menu.
    QGuiApplication::clipboard()->setImage(testPicture(Qt::darkRed, QSize(1600, 1200)));
    scripted().menuChoices.enqueue(QStringLiteral("Copy Pixmap from Clip Board"));
    press(view(), at(0.1, 0.1), Qt::RightButton);
    QCOMPARE(itemsOf<QGraphicsPixmapItem>(view()->scene()).size(), 2);
    // A point on the rectangle's left edge; the first item there is the topmost, so the rectangle
    // must stay above the pasted picture.
    const QList<QGraphicsItem *> under = view()->scene()->items(QPointF(a.x(), (a.y() + b.y()) / 2));
    QVERIFY(!under.isEmpty());
    QCOMPARE(under.first()->type(), int(Notes::RectangleType));
}

void TestWdgNotesDrawing::standardKeys_data()
{
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("annotationsLeft");
    QTest::addColumn<int>("undoIndex");
    // Columns: key, modifiers, drawings left after it, and the history's index: the circle is step
    // 1, Delete or Backspace adds step 2, Ctrl+Z goes back to 0, L records nothing.
    QTest::newRow("Delete removes the selection") << int(Qt::Key_Delete) << 0 << 0 << 2;
    QTest::newRow("Backspace removes the selection") << int(Qt::Key_Backspace) << 0 << 0 << 2;
    QTest::newRow("Ctrl+Z undoes") << int(Qt::Key_Z) << int(Qt::ControlModifier) << 0 << 0;
    QTest::newRow("L locks the tool") << int(Qt::Key_L) << 0 << 1 << 1;
}

void TestWdgNotesDrawing::standardKeys()
{
    QFETCH(int, keyCode);
    QFETCH(int, modifiers);
    QFETCH(int, annotationsLeft);
    QFETCH(int, undoIndex);
    addPicturePage(*window, scripted());
    drawWith(InsertCircle, at(0.4, 0.4), at(0.5, 0.5));
    QList<QGraphicsItem *> drawn = annotations(view()->scene());
    QCOMPARE(drawn.size(), 1);
    // The circle is selected so Delete and Backspace act on it.
    drawn.first()->setSelected(true);

    key(keyCode, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(annotations(view()->scene()).size(), annotationsLeft);
    QCOMPARE(window->undoHistory()->index(), undoIndex);
    if (keyCode == Qt::Key_L) {
        // L locks the tool and shows the lock label.
        QVERIFY(window->isToolLocked());
        QVERIFY(window->findChild<QLabel *>(QStringLiteral("toolLockLabel"))->isVisible());
    } else if (modifiers) {
        // Only the Ctrl+Z row reaches here; the platform's Redo sequence returns the index to 1.
        QTest::keySequence(view(), QKeySequence(QKeySequence::Redo));
        QCOMPARE(window->undoHistory()->index(), 1);
    }
}

QTEST_MAIN(TestWdgNotesDrawing)
#include "tst_wdgnotesdrawing.moc"
