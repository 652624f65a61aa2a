// The workspace: pages fitted to the view, page keys, resize handles, the remembered window place.

#include "scene/resizehandles.h"
#include "window/workspacesettings.h"
#include "windowtesthelpers.h"

#include <QDataWidgetMapper>
#include <QUndoStack>

using namespace WindowTest;

// Qt Test class whose private slots QTEST_MAIN runs in order: initTestCase once, then each test
// once for every row its _data function adds.
class TestWdgNotesWorkspace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageFitsView_data();
    void pageFitsView();
    void pageKeys_data();
    void pageKeys();
    void resizeByHandle_data();
    void resizeByHandle();
    void placeWindow_data();
    void placeWindow();
};

// Runs once before every test. Test mode points QStandardPaths at test locations, and the
// test-only application name gives QSettings its own store, so clearing it starts the run without
// settings left from an earlier run.
void TestWdgNotesWorkspace::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmark-workspace-test"));
    QSettings().clear();
}

// How much of the view the shown page fills in its tighter direction; above 1 it is cut off.
static double pageFill(QGraphicsView *view)
{
    // The scene rectangle mapped into viewport pixels; boundingRect gives the axis-aligned box of
    // the mapped polygon.
    const QRectF page = view->mapFromScene(view->scene()->sceneRect()).boundingRect();
    const QSize room = view->viewport()->size();
    // The larger ratio is the direction that limits the fit. Example: a 500 by 2500 page shown at
    // scale 0.38 in a 1000 by 1000 viewport gives 190/1000 and 950/1000, so the fill is 0.95.
    return std::max(page.width() / room.width(), page.height() / room.height());
}

// Three moments at which the page must be fitted again: after the first page is added, after
// switching back to it from a second page, and after the window is resized.
void TestWdgNotesWorkspace::pageFitsView_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("page added") << "added";
    QTest::newRow("page switch") << "switch";
    QTest::newRow("window resized") << "resize";
}

void TestWdgNotesWorkspace::pageFitsView()
{
    QFETCH(QString, step);
    ScriptedDialogs::Guard dialogs;
    auto window = showEditWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    addPicturePage(*window, *dialogs);
    if (step == "switch") {
        // A tall 500 by 2500 picture goes on the clipboard just before the second page is added,
        // and toFirst then returns the mapper to the first page.
        QGuiApplication::clipboard()->setImage(testPicture(Qt::darkRed, QSize(500, 2500)));
        addPage(*window, *dialogs);
        window->mapper()->toFirst();
    } else if (step == "resize") {
        window->resize(1300, 950);
    }
    // QTRY_VERIFY2 polls until the condition holds or its timeout passes, because fitting can
    // follow later layout and resize events. The page must fill more than 95% of its tighter
    // direction without being cut off, and a failure prints the measured fill.
    QTRY_VERIFY2(pageFill(window->view()) > 0.95 && pageFill(window->view()) <= 1.0,
                 qPrintable(QString::number(pageFill(window->view()))));
}

void TestWdgNotesWorkspace::pageKeys_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    // Each row gives the starting row, the key and the expected row: Page Down and Page Up move
    // one page, while Home and End jump to the first and last page.
    QTest::newRow("Page Down") << 0 << int(Qt::Key_PageDown) << 1;
    QTest::newRow("Page Up") << 2 << int(Qt::Key_PageUp) << 1;
    QTest::newRow("Home") << 2 << int(Qt::Key_Home) << 0;
    QTest::newRow("End") << 0 << int(Qt::Key_End) << 2;
}

void TestWdgNotesWorkspace::pageKeys()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    ScriptedDialogs::Guard dialogs;
    auto window = showEditWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Three pages give rows 0 to 2, so End from row 0 must reach row 2 rather than move a single
    // step.
    for (int i = 0; i < 3; ++i)
        addPicturePage(*window, *dialogs);
    window->mapper()->setCurrentIndex(from);
    // Focus is given to the view before the key is sent to it.
    window->view()->setFocus();
    QTest::keyClick(window->view(), Qt::Key(key));
    QCOMPARE(window->mapper()->currentIndex(), to);
}

void TestWdgNotesWorkspace::resizeByHandle_data()
{
    QTest::addColumn<QByteArray>("tool");
    QTest::addColumn<QLineF>("drawn");   // press and release of the drawing
    QTest::addColumn<QPointF>("stroke"); // a click there selects the item
    QTest::addColumn<QLineF>("handle");  // the handle's drag
    QTest::addColumn<QVariant>("resized");
    // The rectangle is drawn from (100,100) to (300,250), which makes it 200 by 150. Dragging its
    // bottom-right corner to (420,350) gives 320 by 250 from the same top-left. The click at
    // (100,175) lies on its left edge.
    QTest::newRow("rectangle corner")
        << QByteArray("addRectangleAction") << QLineF(100, 100, 300, 250) << QPointF(100, 175)
        << QLineF(300, 250, 420, 350) << QVariant(QRectF(100, 100, 320, 250));
    // The circle is drawn from its centre (300,300) out to radius 100, so its top handle is at
    // (300,200). Dragging that handle to (300,150) makes the radius 150, and the bounding
    // rectangle becomes (150,150,300,300). The click at (300,400) is the bottom of the first
    // circle.
    QTest::newRow("circle radius") << QByteArray("addCircleAction") << QLineF(300, 300, 400, 300)
                                   << QPointF(300, 400) << QLineF(300, 200, 300, 150)
                                   << QVariant(QRectF(150, 150, 300, 300));
    // The arrow runs from (100,400) to (300,500). Dragging its end to (360,620) leaves the start
    // where it was. The click at (200,450) is the midpoint of the line.
    QTest::newRow("arrow end") << QByteArray("addArrowAction") << QLineF(100, 400, 300, 500)
                               << QPointF(200, 450) << QLineF(300, 500, 360, 620)
                               << QVariant(QLineF(100, 400, 360, 620));
}

void TestWdgNotesWorkspace::resizeByHandle()
{
    QFETCH(QByteArray, tool);
    QFETCH(QLineF, drawn);
    QFETCH(QPointF, stroke);
    QFETCH(QLineF, handle);
    QFETCH(QVariant, resized);
    ScriptedDialogs::Guard dialogs;
    auto window = showEditWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    addPicturePage(*window, *dialogs);
    QGraphicsView *view = window->view();
    clickAction(*window, tool.constData());
    drag(view, drawn.p1(), drawn.p2());
    clickAt(view, stroke);
    const QList<QGraphicsItem *> selected = view->scene()->selectedItems();
    // Exactly one item must be selected, so the handles dragged below belong to the drawn shape
    // alone.
    QCOMPARE(selected.size(), 1);
    const QVariant before = ResizeHandles::geometryOf(selected.first());
    // The undo count taken before the handle drag, so the check below proves that the drag adds
    // exactly one step.
    const int steps = window->undoHistory()->count();

    drag(view, handle.p1(), handle.p2());
    // selected.first() is the same item as before, so its geometry must have changed in place.
    const QVariant after = ResizeHandles::geometryOf(selected.first());
    // Points reach the scene through whole screen pixels of a fitted page.
    const auto near = [](const QVariant &a, const QVariant &b) {
        // For a line this packs the differences of both ends into one QLineF of two difference
        // vectors; for a rectangle it packs the differences of the top-left and bottom-right
        // corners.
        const QLineF d =
            a.typeId() == QMetaType::QLineF
                ? QLineF(a.toLineF().p1() - b.toLineF().p1(), a.toLineF().p2() - b.toLineF().p2())
                : QLineF(a.toRectF().topLeft() - b.toRectF().topLeft(),
                         a.toRectF().bottomRight() - b.toRectF().bottomRight());
        // Each end or corner may be off by less than 6 in x and y together, which allows for
        // rounding to screen pixels.
        return d.p1().manhattanLength() < 6 && d.p2().manhattanLength() < 6;
    };
    QVERIFY2(near(after, resized), qPrintable(QDebug::toString(after)));
    // The drag counts as one undo step, and undoing it must restore the geometry exactly, not just
    // nearly.
    QCOMPARE(window->undoHistory()->count(), steps + 1);
    window->undoHistory()->undo();
    QCOMPARE(ResizeHandles::geometryOf(selected.first()), before);
}

void TestWdgNotesWorkspace::placeWindow_data()
{
    // All rows use a 1400 by 1000 screen. On first start the window takes 85% of the screen,
    // centred: 1190 = 0.85 × 1400 and 105 = (1400 − 1190) / 2, and 850 and 75 follow the same way.
    // A saved place that fits is kept as it is. One larger than the screen is cut to the screen.
    // One hanging past the edges is moved back with its size kept: x = 1400 − 800 = 600 and y =
    // 1000 − 600 = 400. One on no screen gets the first-start place.
    const QRect screen(0, 0, 1400, 1000);
    const QRect firstStart(105, 75, 1190, 850);
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("first start") << QRect() << firstStart;
    QTest::newRow("fits as it was") << QRect(100, 50, 900, 700) << QRect(100, 50, 900, 700);
    QTest::newRow("from a larger screen") << QRect(300, 100, 2000, 1200) << screen;
    QTest::newRow("hanging over the edge") << QRect(1000, 600, 800, 600) << QRect(600, 400, 800, 600);
    QTest::newRow("screen gone") << QRect(3000, 100, 800, 600) << firstStart;
}

void TestWdgNotesWorkspace::placeWindow()
{
    QFETCH(QRect, saved);
    QFETCH(QRect, placed);
    const QRect screen(0, 0, 1400, 1000);
    // Both screen arguments are the same rectangle, so the saved place at x 3000 meets no screen.
    QCOMPARE(WorkspaceSettings::placeWindow(saved, {screen}, screen), placed);
}

QTEST_MAIN(TestWdgNotesWorkspace)
#include "tst_wdgnotesworkspace.moc"
