// Picture pixels to board millimetres.

#include "geometry/boardmapping.h"

#include <QtTest>

class TestBoardMapping : public QObject
{
    Q_OBJECT

private slots:
    void toBoard_data();
    void toBoard();
};

void TestBoardMapping::toBoard_data()
{
    QTest::addColumn<QTransform>("pixelToScene");
    QTest::addColumn<QRectF>("view");
    QTest::addColumn<QPointF>("scene");
    QTest::addColumn<QPointF>("board");
    // The rectangle's bottom (top + height) is the picture's lower edge, also when it lies above its top.
    QTest::newRow("reversed y, lower edge")
        << QTransform() << QRectF(10, 50, 40, -30) << QPointF(0, 300) << QPointF(10, 20);
    // With an upright 400 x 300 picture, pixel (200, 100) lands at 200/400 of 40 and 100/300 of
    // 15, which gives (20, 5).
    QTest::newRow("non-square pixels")
        << QTransform() << QRectF(0, 0, 40, 15) << QPointF(200, 100) << QPointF(20, 5);
    // Undoing the scene point step by step: taking away (50, 60) gives (-300, 200), turning back
    // 90 degrees gives (200, 300), and halving gives pixel (100, 150), which is 10 and 15 mm on
    // the 40 x 30 board.
    QTest::newRow("moved, enlarged and turned picture")
        << QTransform::fromScale(2, 2) * QTransform().rotate(90) * QTransform::fromTranslate(50, 60)
        << QRectF(0, 0, 40, 30) << QPointF(-250, 260) << QPointF(10, 15);
}

void TestBoardMapping::toBoard()
{
    QFETCH(QTransform, pixelToScene);
    QFETCH(QRectF, view);
    QFETCH(QPointF, scene);
    QFETCH(QPointF, board);
    const BoardMapping mapping = BoardMapping::fromPicture(pixelToScene, QSize(400, 300), view);
    QCOMPARE(mapping.kind(), BoardMapping::Kind::Board);
    const QPointF mapped = mapping.toBoard(scene);
    // Compared by distance rather than exactly, since the mapping goes through floating-point
    // arithmetic; the message shows the mapped point.
    QVERIFY2(QLineF(mapped, board).length() < 1e-9,
             qPrintable(QStringLiteral("%1, %2").arg(mapped.x()).arg(mapped.y())));
}

QTEST_GUILESS_MAIN(TestBoardMapping)
#include "tst_boardmapping.moc"
