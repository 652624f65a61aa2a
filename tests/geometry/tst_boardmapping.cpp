// Picture pixels to board millimetres, and the readout of a measurement.

#include "geometry/boardmapping.h"

#include <QtTest>

class TestBoardMapping : public QObject
{
    Q_OBJECT

private slots:
    void toBoard_data();
    void toBoard();
    void readout_data();
    void readout();
};

void TestBoardMapping::toBoard_data()
{
    QTest::addColumn<QTransform>("pixelToScene");
    QTest::addColumn<QRectF>("view");
    QTest::addColumn<QPointF>("scene");
    QTest::addColumn<QPointF>("board");
    QTest::newRow("picture as taken")
        << QTransform() << QRectF(10, 20, 40, 30) << QPointF(100, 150) << QPointF(20, 35);
    // The rectangle's bottom (top + height) is the picture's lower edge, also when it lies above its top.
    QTest::newRow("reversed y, lower edge")
        << QTransform() << QRectF(10, 50, 40, -30) << QPointF(0, 300) << QPointF(10, 20);
    QTest::newRow("reversed x, right edge")
        << QTransform() << QRectF(50, 20, -40, 30) << QPointF(400, 0) << QPointF(10, 20);
    QTest::newRow("non-square pixels")
        << QTransform() << QRectF(0, 0, 40, 15) << QPointF(200, 100) << QPointF(20, 5);
    QTest::newRow("moved and enlarged picture")
        << QTransform::fromScale(2, 2) * QTransform::fromTranslate(50, 60) << QRectF(10, 20, 40, 30)
        << QPointF(250, 260) << QPointF(20, 30);
    QTest::newRow("turned picture") << QTransform().rotate(90) << QRectF(0, 0, 40, 30) << QPointF(-150, 100)
                                    << QPointF(10, 15);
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
    QVERIFY2(QLineF(mapped, board).length() < 1e-9,
             qPrintable(QStringLiteral("%1, %2").arg(mapped.x()).arg(mapped.y())));
}

void TestBoardMapping::readout_data()
{
    QTest::addColumn<QRectF>("view"); // a null rectangle: none
    QTest::addColumn<double>("mmPerUnit");
    QTest::addColumn<bool>("mil");
    QTest::addColumn<QString>("readout");
    const QString nonSquare = QStringLiteral("%1 mm   \u0394x %2 mm   \u0394y %3 mm");
    QTest::newRow("board, mm") << QRectF(0, 0, 40, 15) << 0.0 << false
                               << nonSquare.arg("42.720", "40.000", "15.000");
    QTest::newRow("board, mil") << QRectF(0, 0, 40, 15) << 0.0 << true
                                << QStringLiteral("1681.9 mil   \u0394x 1574.8 mil   \u0394y 590.6 mil");
    QTest::newRow("board, y up") << QRectF(0, 15, 40, -15) << 0.0 << false
                                 << nonSquare.arg("42.720", "40.000", "-15.000");
    QTest::newRow("set scale") << QRectF() << 0.025 << false << nonSquare.arg("12.500", "10.000", "7.500");
    QTest::newRow("scale unset: pixels")
        << QRectF() << 0.0 << true << QStringLiteral("500.0 px   \u0394x 400.0 px   \u0394y 300.0 px");
    QTest::newRow("flat view rectangle: pixels")
        << QRectF(5, 5, 10, 0) << 0.0 << false
        << QStringLiteral("500.0 px   \u0394x 400.0 px   \u0394y 300.0 px");
}

void TestBoardMapping::readout()
{
    QFETCH(QRectF, view);
    QFETCH(double, mmPerUnit);
    QFETCH(bool, mil);
    QFETCH(QString, readout);
    const BoardMapping mapping = view.isNull()
                                     ? BoardMapping::fromScale(mmPerUnit)
                                     : BoardMapping::fromPicture(QTransform(), QSize(400, 300), view);
    QCOMPARE(mapping.readout(QLineF(0, 0, 400, 300), mil ? BoardMapping::Unit::Mil : BoardMapping::Unit::Mm),
             readout);
}

QTEST_GUILESS_MAIN(TestBoardMapping)
#include "tst_boardmapping.moc"
