// Measuring on a page with real mouse events: the readout through a host view, a set scale or
// pixels, a measurement kept as a dimension, and a scale that survives its file.

#include "windowtesthelpers.h"

#include "io/notesdocument.h"
#include "scene/notesarrow.h"
#include "scene/notestextitem.h"

#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QUndoStack>

using namespace WindowTest;

namespace {

void dragWith(QGraphicsView *view, const QPointF &from, const QPointF &to, Qt::KeyboardModifiers modifiers)
{
    const auto send = [&](QEvent::Type type, const QPointF &at, Qt::MouseButton button,
                          Qt::MouseButtons held) {
        const QPoint pos = view->mapFromScene(at);
        QMouseEvent event(type, pos, view->viewport()->mapToGlobal(pos), button, held, modifiers);
        QApplication::sendEvent(view->viewport(), &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// A page at scale 1 with a 400 x 300 point picture: from the host under view (with ratio pixels a
// point), or pasted when view is null.
void pictureOnPage(WdgNotes &window, ScriptedDialogs &dialogs, const QRectF &view, qreal ratio = 1)
{
    if (view.isNull()) {
        QGuiApplication::clipboard()->setImage(testPicture());
        addPage(window, dialogs);
    } else {
        dialogs.answers.enqueue(QMessageBox::Yes);
        dialogs.menuChoices.enqueue(QStringLiteral("Copy in Veritrace."));
        click(window, QStringLiteral("New Note"));
        QPixmap picture = QPixmap::fromImage(testPicture(Qt::darkCyan, QSize(400, 300) * ratio));
        picture.setDevicePixelRatio(ratio);
        window.createdImage(new QPixmap(picture), {}, view);
    }
    window.view()->resetTransform();
    window.view()->centerOn(200, 150);
    window.view()->setFocus();
}

QString readoutText(const WdgNotes &window)
{
    return window.findChild<QLabel *>(QStringLiteral("measureReadout"))->text();
}

} // namespace

class TestWdgNotesMeasure : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readout_data();
    void readout();
    void keptDimensionIsOneStep_data();
    void keptDimensionIsOneStep();
    void scaleSurvivesTheFile_data();
    void scaleSurvivesTheFile();

private:
    std::unique_ptr<ScriptedDialogs::Guard> dialogs;
    std::unique_ptr<WdgNotes> window;
};

void TestWdgNotesMeasure::init()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmark-measure-test"));
    QSettings().clear();
    dialogs = std::make_unique<ScriptedDialogs::Guard>();
    window = showEditWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestWdgNotesMeasure::cleanup()
{
    window.reset();
    const QStringList unexpected = (*dialogs)->unexpected;
    dialogs.reset();
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(", ")));
}

void TestWdgNotesMeasure::readout_data()
{
    QTest::addColumn<QRectF>("view");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("mil");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("readout");
    const QRectF yUp(10, 50, 40, -30); // 0.1 mm a pixel, y up the picture
    QTest::newRow("host view, y up") << yUp << 1.0 << false << QPointF(300, 250) << Qt::KeyboardModifiers()
                                     << QStringLiteral("25.000 mm   \u0394x 20.000 mm   \u0394y -15.000 mm");
    QTest::newRow("host view, mil, Shift holds it level")
        << yUp << 1.0 << true << QPointF(300, 110) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << QStringLiteral("787.4 mil   \u0394x 787.4 mil   \u0394y 0.0 mil");
    QTest::newRow("Shift, 45 degrees")
        << yUp << 1.0 << false << QPointF(300, 290) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << QStringLiteral("27.577 mm   \u0394x 19.500 mm   \u0394y -19.500 mm");
    // Twice the pixels in the same place: 0.05 mm a picture pixel.
    QTest::newRow("HiDPI host picture")
        << QRectF(0, 0, 40, 30) << 2.0 << false << QPointF(300, 250) << Qt::KeyboardModifiers()
        << QStringLiteral("12.500 mm   \u0394x 10.000 mm   \u0394y 7.500 mm");
    QTest::newRow("pasted picture") << QRectF() << 1.0 << false << QPointF(300, 250)
                                    << Qt::KeyboardModifiers()
                                    << QStringLiteral("250.0 px   \u0394x 200.0 px   \u0394y 150.0 px");
}

void TestWdgNotesMeasure::readout()
{
    QFETCH(QRectF, view);
    QFETCH(qreal, ratio);
    QFETCH(bool, mil);
    QFETCH(QPointF, to);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, readout);
    pictureOnPage(*window, **dialogs, view, ratio);
    if (mil)
        clickAction(*window, "unitAction");
    QTest::keyClick(window->view(), Qt::Key_M);
    dragWith(window->view(), QPointF(100, 100), to, modifiers);
    QCOMPARE(readoutText(*window), readout);
    // What is measured is what is shown: the picture fills its place at any pixel ratio.
    const QPointF corner(400 * ratio - 5, 5);
    window->view()->centerOn(corner);
    const QImage shown = window->view()->viewport()->grab().toImage();
    QCOMPARE(shown.pixelColor(window->view()->mapFromScene(corner)), QColor(Qt::darkCyan));
    // The unit chosen is the next window's.
    QCOMPARE(WdgNotes().findChild<QAction *>(QStringLiteral("unitAction"))->text(), mil ? "mil" : "mm");
}

void TestWdgNotesMeasure::keptDimensionIsOneStep_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Enter") << false;
    QTest::newRow("Keep button") << true;
}

void TestWdgNotesMeasure::keptDimensionIsOneStep()
{
    QFETCH(bool, byButton);
    pictureOnPage(*window, **dialogs, QRectF(0, 0, 40, 30));
    QUndoStack *history = window->undoHistory();
    const int steps = history->count();
    clickAction(*window, "measureAction");
    dragWith(window->view(), QPointF(100, 100), QPointF(300, 250), Qt::NoModifier);
    if (byButton)
        QTest::mouseClick(window->findChild<QAbstractButton *>(QStringLiteral("keepDimensionButton")),
                          Qt::LeftButton);
    else
        QTest::keyClick(window->view(), Qt::Key_Return);
    const auto dimension = [this] {
        QStringList kept;
        for (NotesArrow *arrow : itemsOf<NotesArrow>(window->view()->scene()))
            kept << QStringLiteral("arrow %1,%2").arg(arrow->line().p1().x()).arg(arrow->line().p1().y());
        for (NotesTextItem *text : itemsOf<NotesTextItem>(window->view()->scene()))
            kept << text->toPlainText();
        return kept.join(QLatin1Char('|'));
    };
    // The head at the end of the measurement.
    QCOMPARE(dimension(), QStringLiteral("arrow 300,250|25.000 mm"));
    QCOMPARE(history->count(), steps + 1);
    history->undo();
    QCOMPARE(dimension(), QString());
    history->redo();
    QCOMPARE(dimension(), QStringLiteral("arrow 300,250|25.000 mm"));
}

void TestWdgNotesMeasure::scaleSurvivesTheFile_data()
{
    QTest::addColumn<double>("typed");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("readout");
    // 200 units drawn over the known distance, 400 measured after.
    QTest::newRow("mm") << 5.0 << 0 << QStringLiteral("10.000 mm   \u0394x 10.000 mm   \u0394y 0.000 mm");
    QTest::newRow("mil") << 100.0 << 1 << QStringLiteral("5.080 mm   \u0394x 5.080 mm   \u0394y 0.000 mm");
}

void TestWdgNotesMeasure::scaleSurvivesTheFile()
{
    QFETCH(double, typed);
    QFETCH(int, unit);
    QFETCH(QString, readout);
    pictureOnPage(*window, **dialogs, QRectF());
    clickAction(*window, "setScaleAction");
    (*dialogs)->lengths.enqueue({true, typed, unit});
    dragWith(window->view(), QPointF(50, 100), QPointF(250, 100), Qt::NoModifier);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scaled.nts"));
    QVERIFY(window->saveNotes(path));
    window.reset(); // and its lock

    WdgNotes reopened(path, 0);
    reopened.resize(1000, 700);
    reopened.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reopened));
    reopened.view()->resetTransform();
    reopened.view()->setFocus();
    QTest::keyClick(reopened.view(), Qt::Key_M);
    dragWith(reopened.view(), QPointF(0, 50), QPointF(400, 50), Qt::NoModifier);
    QCOMPARE(readoutText(reopened), readout);
}

QTEST_MAIN(TestWdgNotesMeasure)
#include "tst_wdgnotesmeasure.moc"
