// A length measured between two features of the demo host's board is right within a picture pixel.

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
    void lengthOnTheBoard_data();
    void lengthOnTheBoard();
};

void TestBoardMeasure::lengthOnTheBoard_data()
{
    // A null rectangle leaves the board at the zoom the host opens with; any other rectangle is
    // passed to `zoomTo` in board coordinates, the same coordinates the landmarks below use.
    QTest::addColumn<QRectF>("zoom"); // null: the whole board
    QTest::addColumn<QStringList>("features");
    QTest::newRow("whole board, corner holes") << QRectF() << QStringList{"H1", "H4"};
    QTest::newRow("controller, pin 1") << QRectF(55, 30, 14, 12) << QStringList{"U1", "U1.1"};
    QTest::newRow("connector J1") << QRectF(90, 20, 20, 20) << QStringList{"J1", "J1.1"};
}

void TestBoardMeasure::lengthOnTheBoard()
{
    QFETCH(QRectF, zoom);
    QFETCH(QStringList, features);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    ScriptedDialogs::Guard dialogs;
    DemoHost host(dir.filePath(QStringLiteral("measure.nts")));
    host.show();
    host.notesWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.notesWindow()));
    BoardView *board = host.boardView();
    if (!zoom.isNull())
        board->zoomTo(zoom);
    // New Note asks one question, answered Yes, and then pops up a menu, from which "Copy in
    // Veritrace." is picked so that the page gets a picture of the host's view.
    dialogs->answers.enqueue(QMessageBox::Yes);
    dialogs->menuChoices.enqueue(QStringLiteral("Copy in Veritrace."));
    WdgNotes *notes = host.notesWindow();
    click(*notes, QStringLiteral("New Note"));
    QGraphicsPixmapItem *picture = itemsOf<QGraphicsPixmapItem>(notes->view()->scene()).value(0);
    QVERIFY(picture);

    // From feature to feature as the host drew them, the mouse within a quarter of a picture pixel.
    const SyntheticBoard synthetic;
    // The line between the two named landmarks in board coordinates; its length is the value the
    // measurement must give.
    const QLineF onBoard(synthetic.landmark(features[0]), synthetic.landmark(features[1]));
    // At a scale of 4, one view pixel is a quarter of a picture pixel, so rounding the mouse to
    // whole view pixels costs at most a quarter of a picture pixel.
    notes->view()->setTransform(QTransform::fromScale(4, 4));
    notes->view()->setFocus();
    QTest::keyClick(notes->view(), Qt::Key_M);
    // Each end goes from board coordinates through the board's viewport transform to viewport
    // pixels, and from there through the picture item to the scene. This relies on the picture
    // holding the viewport one pixel for one pixel.
    drag(notes->view(), picture->mapToScene(board->viewportTransform().map(onBoard.p1())),
         picture->mapToScene(board->viewportTransform().map(onBoard.p2())));

    const QString readout = notes->findChild<QLabel *>(QStringLiteral("measureReadout"))->text();
    // Only the first space-separated word of the readout is taken as the number; any unit after it
    // is ignored.
    const double measured = readout.section(QLatin1Char(' '), 0, 0).toDouble();
    // Board units per picture pixel: for example, a visible width of 100 over a picture 800 pixels
    // wide gives 0.125, the tolerance allowed below.
    const double pixel = host.visibleRect().width() / Notes::pictureSize(picture).width();
    QVERIFY2(qAbs(measured - onBoard.length()) <= pixel, qPrintable(readout));
}

QTEST_MAIN(TestBoardMeasure)
#include "tst_boardmeasure.moc"
