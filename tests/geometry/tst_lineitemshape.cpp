/*
 * Checks that freehand and polyline items are hit only on their stroke, a band of the pen width
 * around the path, and never in the area a closed loop encloses. Each test builds its item with
 * makeLoop or from a data row and adds it to a scene, which then owns it. Hit tests go through
 * QGraphicsScene::items, and clicks go through a real QGraphicsView, so both the shape and the
 * view's selection take part. Further tests check that the shape is rebuilt after setPath, and
 * that paths with thousands of overlapping pieces still answer a click within a second.
 */
#include "scene/noteslineitem.h"
#include "scene/notespolylineitem.h"

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPolygonF>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

namespace {

// Chooses which of the two item classes a test row builds.
enum class ItemKind { Freehand, PolyLine };

// A square loop of side 200 with its corner at (100, 100), drawn with width 6. The freehand
// line stops 4 short of its start, within one width; the polyline repeats its first point.
QGraphicsPathItem *makeLoop(ItemKind kind)
{
    if (kind == ItemKind::Freehand) {
        QPainterPath path(QPointF(100, 104));
        for (const QPointF &p : {QPointF(100, 300), QPointF(300, 300), QPointF(300, 100), QPointF(100, 100)})
            path.lineTo(p);
        return new NotesLineItem(path, Qt::red, 6, Qt::SolidLine);
    }
    QPainterPath path;
    path.addPolygon(QPolygonF({{100, 100}, {100, 300}, {300, 300}, {300, 100}, {100, 100}}));
    return new NotesPolyLineItem(path, Qt::blue, 6, Qt::SolidLine);
}

} // namespace

Q_DECLARE_METATYPE(ItemKind)

class TestLineItemShape : public QObject
{
    Q_OBJECT

private slots:
    void hitTest_data();
    void hitTest();
    void clickSelects_data();
    void clickSelects();
    void shapeFollowsPathChanges();
    void denseLineAnswersAClickQuickly_data();
    void denseLineAnswersAClickQuickly();
};

void TestLineItemShape::hitTest_data()
{
    QTest::addColumn<ItemKind>("kind");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("hit");
    for (ItemKind kind : {ItemKind::Freehand, ItemKind::PolyLine}) {
        const char *name = kind == ItemKind::Freehand ? "freehand" : "polyline";
        QTest::addRow("%s: on the stroke", name) << kind << QPointF(200, 100) << true;
        // x = 297.5 is 2.5 from the right edge at 300, inside the half width of 3.
        QTest::addRow("%s: within half the width", name) << kind << QPointF(297.5, 200) << true;
        // 2 below the top edge, near where the freehand path's end at (100, 100) meets its start
        // at (100, 104).
        QTest::addRow("%s: on the closing corner", name) << kind << QPointF(101, 102) << true;
        // The centre would count as a hit on a filled shape; only the stroke may count here.
        QTest::addRow("%s: inside the loop", name) << kind << QPointF(200, 200) << false;
        // 4 below the top edge, beyond the half width of 3.
        QTest::addRow("%s: inside, just off the stroke", name) << kind << QPointF(200, 104) << false;
    }
}

void TestLineItemShape::hitTest()
{
    QFETCH(ItemKind, kind);
    QFETCH(QPointF, point);
    QFETCH(bool, hit);
    QGraphicsScene scene(0, 0, 400, 400);
    QGraphicsPathItem *item = makeLoop(kind);
    scene.addItem(item);
    QCOMPARE(scene.items(point).contains(item), hit);
    // Asked twice, as the view does on every move: the cached answer is the same.
    QCOMPARE(scene.items(point).contains(item), hit);
}

void TestLineItemShape::clickSelects_data()
{
    QTest::addColumn<ItemKind>("kind");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<bool>("selected");
    for (ItemKind kind : {ItemKind::Freehand, ItemKind::PolyLine}) {
        const char *name = kind == ItemKind::Freehand ? "freehand" : "polyline";
        // 1 above the bottom edge at y = 300, well within the stroke.
        QTest::addRow("%s: click on the stroke", name) << kind << QPoint(200, 299) << true;
        QTest::addRow("%s: click inside the loop", name) << kind << QPoint(200, 200) << false;
    }
}

void TestLineItemShape::clickSelects()
{
    QFETCH(ItemKind, kind);
    QFETCH(QPoint, click);
    QFETCH(bool, selected);
    QGraphicsScene scene(0, 0, 400, 400);
    QGraphicsPathItem *item = makeLoop(kind);
    scene.addItem(item);
    QGraphicsView view(&scene);
    // Top-left alignment, no scroll bars, no frame and a viewport larger than the 400 x 400 scene
    // keep the whole scene in view at a fixed place; mapFromScene still does the conversion.
    view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(420, 420);
    view.show();
    // Input sent before the window is exposed may not reach the viewport.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QPoint at = view.mapFromScene(QPointF(click));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(item->isSelected(), selected);
}

void TestLineItemShape::shapeFollowsPathChanges()
{
    QGraphicsScene scene(0, 0, 400, 400);
    QGraphicsPathItem *item = makeLoop(ItemKind::PolyLine);
    scene.addItem(item);
    QVERIFY(!scene.items(QPointF(200, 200)).contains(item));
    // Reshaped into a line through the middle, the old inside is now the stroke.
    QPainterPath line(QPointF(100, 200));
    line.lineTo(300, 200);
    item->setPath(line);
    QVERIFY(scene.items(QPointF(200, 200)).contains(item));
    // The top edge of the old square is no longer part of the shape.
    QVERIFY(!scene.items(QPointF(200, 100)).contains(item));
}

void TestLineItemShape::denseLineAnswersAClickQuickly_data()
{
    QTest::addColumn<ItemKind>("kind");
    QTest::addColumn<QPainterPath>("path");
    QTest::addColumn<int>("width");
    QPainterPath zigzag(QPointF(0, 0)); // never crosses itself; every piece overlaps the next ones
    // Rows lie 0.08 apart under a width of 5, so each piece overlaps about 62 of the following
    // ones (5 / 0.08).
    for (int i = 1; i < 9999; ++i)
        zigzag.lineTo(i % 2 ? 1000 : 0, i * 0.08);
    QTest::newRow("9,999-point freehand zigzag") << ItemKind::Freehand << zigzag << 5;
    QPainterPath wide(QPointF(0, 0));
    // Rows lie 0.2 apart under a width of 200, so each piece overlaps about 1000 neighbours.
    for (int i = 1; i < 4000; ++i)
        wide.lineTo(i % 2 ? 1000 : 0, i * 0.2);
    QTest::newRow("4,000-point polyline of width 200") << ItemKind::PolyLine << wide << 200;
    // A fixed seed gives the same curves on every run; their points range over plus and minus a
    // million, which the scene rectangle below covers.
    QRandomGenerator random(7);
    const auto far = [&] { return QPointF(random.bounded(2e6) - 1e6, random.bounded(2e6) - 1e6); };
    QPainterPath curves(QPointF(100, 100));
    for (int i = 0; i < 3000; ++i)
        curves.cubicTo(far(), far(), far());
    QTest::newRow("3,000 curves reaching a million") << ItemKind::Freehand << curves << 3;
}

void TestLineItemShape::denseLineAnswersAClickQuickly()
{
    QFETCH(ItemKind, kind);
    QFETCH(QPainterPath, path);
    QFETCH(int, width);
    QGraphicsScene scene(-1e6, -1e6, 2e6, 2e6);
    QGraphicsPathItem *item =
        kind == ItemKind::Freehand
            ? static_cast<QGraphicsPathItem *>(new NotesLineItem(path, Qt::red, width, Qt::DashLine))
            : new NotesPolyLineItem(path, Qt::red, width, Qt::SolidLine);
    scene.addItem(item);
    QGraphicsView view(&scene);
    view.resize(420, 420);
    // The index is always a multiple of 3. For the curves path (one move, then three elements per
    // cubic) that makes it a curve's end point: 9001 elements give 1500 * 3 = 4500, the end of
    // cubic 1499. For the line paths every element lies on the line.
    const QPointF on = path.elementAt(path.elementCount() / 6 * 3); // a point the line passes
    view.centerOn(on);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(on));
    // Fast machines answer within milliseconds; the bound leaves room for sanitizer builds.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    // The selection shows that the click counted as a hit on the stroke, and not only that it was
    // answered quickly.
    QVERIFY(item->isSelected());
}

QTEST_MAIN(TestLineItemShape)
#include "tst_lineitemshape.moc"
