// Measuring with real mouse events: readouts, a kept dimension, a scale kept in the file.

#include "windowtesthelpers.h"

#include "scene/notesarrow.h"
#include "scene/notestextitem.h"

#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QUndoStack>

using namespace WindowTest;

namespace {

// Sends one press at `from`, one move to `to` and one release at `to` straight to the viewport, so
// the tool sees a single jump rather than a path. Press and release name LeftButton as the acting
// button; the move names none but reports LeftButton held; the release reports nothing held.
// Points are mapped through the view's current transform, so callers first fix that transform.
void dragWith(QGraphicsView *view, const QPointF &from, const QPointF &to, Qt::KeyboardModifiers modifiers)
{
    for (const auto &[type, at] :
         {std::pair{QEvent::MouseButtonPress, from}, std::pair{QEvent::MouseMove, to},
          std::pair{QEvent::MouseButtonRelease, to}}) {
        const QPoint pos = view->mapFromScene(at);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, view->viewport()->mapToGlobal(pos),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, modifiers);
        QApplication::sendEvent(view->viewport(), &event);
    }
}

// A 400 x 300 point picture at zoom 1: the host's under view (ratio pixels a point), else pasted.
void pictureOnPage(WdgNotes &window, ScriptedDialogs &dialogs, const QRectF &view, qreal ratio = 1)
{
    // A null rect takes the clipboard path: the pasted picture has no host view, so the readout
    // falls back to pixels.
    if (view.isNull()) {
        QGuiApplication::clipboard()->setImage(testPicture());
        addPage(window, dialogs);
    } else {
        // Two scripted replies in order: Yes to the new-note question, then the menu entry that
        // takes the picture from the host rather than the clipboard.
        dialogs.answers.enqueue(QMessageBox::Yes);
        dialogs.menuChoices.enqueue(QStringLiteral("Copy in Veritrace."));
        click(window, QStringLiteral("New Note"));
        // The pixmap has 400·ratio by 300·ratio pixels and is tagged with that ratio; for example,
        // ratio 2 gives 800 x 600 pixels.
        QPixmap picture = QPixmap::fromImage(testPicture(Qt::darkCyan, QSize(400, 300) * ratio));
        picture.setDevicePixelRatio(ratio);
        window.createdImage(new QPixmap(picture), {}, view);
    }
    // Zoom 1 centred on the picture's middle makes scene coordinates passed to dragWith land on
    // the picture.
    window.view()->resetTransform();
    window.view()->centerOn(200, 150);
    window.view()->setFocus();
}

QString readoutText(const WdgNotes &window)
{
    return window.findChild<QLabel *>("measureReadout")->text();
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
    void keptDimensionIsOneStep();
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
    // The negative height makes y grow up the picture: 40 mm over 400 pixels is 0.1 mm a pixel.
    // Dragging from (100,100) to (300,250) gives Δx 200 px = 20 mm and Δy 150 px = -15 mm, so the
    // length is 25 mm.
    const QRectF yUp(10, 50, 40, -30); // 0.1 mm a pixel, y up the picture
    const QString mm = QStringLiteral("%1 mm   \u0394x %2 mm   \u0394y %3 mm");
    QTest::newRow("host view, y up") << yUp << 1.0 << false << QPointF(300, 250) << Qt::KeyboardModifiers()
                                     << mm.arg("25.000", "20.000", "-15.000");
    // Shift holds y at 100, so only Δx counts: 200 px · 0.1 mm = 20 mm, which is 20 / 0.0254 ≈
    // 787.4 mil.
    QTest::newRow("host view, mil, Shift holds it level")
        << yUp << 1.0 << true << QPointF(300, 110) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << QStringLiteral("787.4 mil   \u0394x 787.4 mil   \u0394y 0.0 mil");
    // Twice the pixels in the same place: 0.05 mm a picture pixel.
    QTest::newRow("HiDPI host picture") << QRectF(0, 0, 40, 30) << 2.0 << false << QPointF(300, 250)
                                        << Qt::KeyboardModifiers() << mm.arg("12.500", "10.000", "7.500");
    // Without a host view the same drag reads in pixels: √(200² + 150²) = 250.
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
    // Every row's drag starts at scene (100,100); the readout is read right after the release.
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

void TestWdgNotesMeasure::keptDimensionIsOneStep()
{
    pictureOnPage(*window, **dialogs, QRectF(0, 0, 40, 30));
    clickAction(*window, "measureAction");
    dragWith(window->view(), QPointF(100, 100), QPointF(300, 250), Qt::NoModifier);
    QTest::keyClick(window->view(), Qt::Key_Return);
    // Arrows are listed before texts, so the expected string reads head first, then the measured
    // value.
    const auto dimension = [this] {
        QStringList kept;
        for (const NotesArrow *arrow : itemsOf<NotesArrow>(window->view()->scene()))
            kept << QStringLiteral("head %1,%2").arg(arrow->line().x1()).arg(arrow->line().y1());
        for (const NotesTextItem *text : itemsOf<NotesTextItem>(window->view()->scene()))
            kept << text->toPlainText();
        return kept.join(QLatin1Char(' '));
    };
    // The head at the end of the measurement.
    QCOMPARE(dimension(), QStringLiteral("head 300,250 25.000 mm"));
    // A single undo removes both arrow and text, and a single redo brings both back: the dimension
    // is one undo step.
    window->undoHistory()->undo();
    QCOMPARE(dimension(), QString());
    window->undoHistory()->redo();
    QCOMPARE(dimension(), QStringLiteral("head 300,250 25.000 mm"));
}

void TestWdgNotesMeasure::scaleSurvivesTheFile()
{
    pictureOnPage(*window, **dialogs, QRectF());
    clickAction(*window, "setScaleAction");
    (*dialogs)->lengths.enqueue({true, 100.0, 1}); // 100 mil over 200 units
    dragWith(window->view(), QPointF(50, 100), QPointF(250, 100), Qt::NoModifier);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scaled.nts"));
    QVERIFY(window->saveNotes(path));
    // Destroying the window before reopening the same file lets the second window take it.
    window.reset(); // and its lock

    WdgNotes reopened(path, 0);
    reopened.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reopened));
    reopened.view()->resetTransform();
    reopened.view()->setFocus();
    QTest::keyClick(reopened.view(), Qt::Key_M);
    // 400 units at 0.5 mil a unit is 200 mil = 5.080 mm; that readout can only come from the scale
    // kept in the file.
    dragWith(reopened.view(), QPointF(0, 50), QPointF(400, 50), Qt::NoModifier);
    QCOMPARE(readoutText(reopened), QStringLiteral("5.080 mm   \u0394x 5.080 mm   \u0394y 0.000 mm"));
}

QTEST_MAIN(TestWdgNotesMeasure)
#include "tst_wdgnotesmeasure.moc"
