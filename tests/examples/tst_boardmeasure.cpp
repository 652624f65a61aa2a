// Measuring on a picture the demo host hands over: the length between two features of the
// synthetic board, read off the readout, is the board distance within one picture pixel.

#include "examples/generator/syntheticboard.h"
#include "examples/host/boardview.h"
#include "examples/host/demohost.h"
#include "scene/notespictureitem.h"
#include "window/windowtesthelpers.h"

#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace WindowTest;

class TestBoardMeasure : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void lengthOnTheBoard_data();
    void lengthOnTheBoard();
};

void TestBoardMeasure::lengthOnTheBoard_data()
{
    QTest::addColumn<QRectF>("zoom"); // null: the whole board
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("whole board, corner holes") << QRectF() << "H1"
                                               << "H4";
    QTest::newRow("controller, pin 1") << QRectF(55, 30, 14, 12) << "U1"
                                       << "U1.1";
    QTest::newRow("connector J1") << QRectF(90, 20, 20, 20) << "J1"
                                  << "J1.1";
}

void TestBoardMeasure::lengthOnTheBoard()
{
    QFETCH(QRectF, zoom);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QTemporaryDir dir;
    ScriptedDialogs::Guard dialogs;
    DemoHost host(dir.filePath(QStringLiteral("measure.nts")));
    host.show();
    host.notesWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.notesWindow()));
    BoardView *board = host.boardView();
    if (!zoom.isNull())
        board->zoomTo(zoom);
    dialogs->answers.enqueue(QMessageBox::Yes);
    dialogs->menuChoices.enqueue(QStringLiteral("Copy in Veritrace."));
    WdgNotes *notes = host.notesWindow();
    click(*notes, QStringLiteral("New Note"));
    const QRectF view = host.visibleRect();
    const QList<QGraphicsPixmapItem *> pictures = itemsOf<QGraphicsPixmapItem>(notes->view()->scene());
    QCOMPARE(pictures.size(), 1);

    // Where the features lie in the picture, as the host drew them; the page zoomed in, so that
    // the mouse lands within a quarter of a picture pixel.
    const SyntheticBoard synthetic;
    const QPointF a = synthetic.landmark(from);
    const QPointF b = synthetic.landmark(to);
    const QPointF sceneA = pictures.first()->mapToScene(board->viewportTransform().map(a));
    const QPointF sceneB = pictures.first()->mapToScene(board->viewportTransform().map(b));
    notes->view()->setTransform(QTransform::fromScale(4, 4));
    notes->view()->setFocus();
    QTest::keyClick(notes->view(), Qt::Key_M);
    drag(notes->view(), sceneA, sceneB);

    const QString readout = notes->findChild<QLabel *>(QStringLiteral("measureReadout"))->text();
    const double measured = readout.section(QLatin1Char(' '), 0, 0).toDouble();
    const double pixel = view.width() / Notes::pictureSize(pictures.first()).width();
    QVERIFY2(qAbs(measured - QLineF(a, b).length()) <= pixel,
             qPrintable(QStringLiteral("%1 for %2 mm, a pixel %3 mm")
                            .arg(readout)
                            .arg(QLineF(a, b).length())
                            .arg(pixel)));
}

QTEST_MAIN(TestBoardMeasure)
#include "tst_boardmeasure.moc"
