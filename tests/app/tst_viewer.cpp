// Start-up of the standalone viewer: application identity, the window it opens, and the
// optional notes file on the command line.

#include "app/viewer.h"
#include "common/scripteddialogs.h"
#include "io/notesfile.h"
#include "io/pagemodel.h"
#include "scene/notesconstants.h"
#include "scene/notespictureitem.h"
#include "window/wdgnotes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSettings>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

// Each slot builds its own windows and files, so the slots share no state beyond the application
// settings and the clipboard.
class TestViewer : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points the standard paths at test locations, away from the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void identity();
    void emptyViewer();
    void commandLine_data();
    void commandLine();
    void viewerShowsFileFromCommandLine();
    void editorAnswersPictureRequest_data();
    void editorAnswersPictureRequest();
};

void TestViewer::identity()
{
    // Must run before the checks, since it sets the application's name, organization, version and
    // icon.
    Viewer::setApplicationIdentity();
    QCOMPARE(QCoreApplication::applicationVersion(), QString("7.0.0"));
    QCOMPARE(QCoreApplication::organizationName(), QString("Lorvane"));
    QCOMPARE(QCoreApplication::applicationName(), QString("Quillmark"));
    QVERIFY(!QApplication::windowIcon().isNull());
}

void TestViewer::emptyViewer()
{
    // The guard scripts the dialogs; asked staying empty shows that opening with no file raises
    // none.
    ScriptedDialogs::Guard dialogs;
    // An empty file name gives a viewer with no pages: no model rows, no scene in the view.
    const std::unique_ptr<WdgNotes> viewer = Viewer::createViewer(QString());
    viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
    QCOMPARE(viewer->minimumSize(), QSize(800, 600));
    QVERIFY(viewer->width() >= 800 && viewer->height() >= 600);
    QVERIFY(viewer->isViewOnly());
    QCOMPARE(viewer->windowTitle(), QString("Quillmark Version 7.0.0"));
    QCOMPARE(viewer->model()->rowCount(), 0);
    QVERIFY(!viewer->view()->scene());
    // Both toolbars exist but are hidden in a view-only window.
    const QList<QToolBar *> bars = viewer->findChildren<QToolBar *>();
    QCOMPARE(bars.size(), 2);
    for (QToolBar *bar : bars)
        QVERIFY(!bar->isVisible());
    const QList<QAbstractButton *> buttons = viewer->findChildren<QAbstractButton *>();
    // With no pages there is nowhere to go, so both page buttons are disabled.
    for (QAbstractButton *b : buttons) {
        if (b->text() == QLatin1String("Previous") || b->text() == QLatin1String("Next"))
            QVERIFY(!b->isEnabled());
    }
    QVERIFY(dialogs->asked.isEmpty());
}

void TestViewer::commandLine_data()
{
    // "@" stands for a notes file that exists, "@dir" for an existing folder.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("edit");
    // After "--" every argument is a file name, so "--edit" there is looked up as a file and
    // fails; two files exit with 2, the other errors with 1.
    QTest::newRow("none") << QStringList{"quillmark"} << QString() << 0 << QString() << false;
    QTest::newRow("file") << QStringList{"quillmark", "@"} << QString("@") << 0 << QString() << false;
    QTest::newRow("after --") << QStringList{"quillmark", "--", "@"} << QString("@") << 0 << QString()
                              << false;
    QTest::newRow("edit alone") << QStringList{"quillmark", "--edit"} << QString() << 0 << QString() << true;
    QTest::newRow("edit file") << QStringList{"quillmark", "--edit", "@"} << QString("@") << 0 << QString()
                               << true;
    QTest::newRow("file then edit") << QStringList{"quillmark", "@", "--edit"} << QString("@") << 0
                                    << QString() << true;
    QTest::newRow("-- edit is a file") << QStringList{"quillmark", "--", "--edit"} << QString() << 1
                                       << QString("--edit: no such file") << false;
    QTest::newRow("missing") << QStringList{"quillmark", "nowhere/board.nts"} << QString() << 1
                             << QString("quillmark: nowhere/board.nts: no such file") << false;
    QTest::newRow("edit missing") << QStringList{"quillmark", "--edit", "nowhere/board.nts"} << QString() << 1
                                  << QString("no such file") << true;
    // A missing file in the working folder is accepted for editing, while one under a missing
    // folder is refused.
    QTest::newRow("edit a new file") << QStringList{"quillmark", "--edit", "new.nts"} << QString("new.nts")
                                     << 0 << QString() << true;
    QTest::newRow("folder") << QStringList{"quillmark", "@dir"} << QString() << 1
                            << QString("not a notes file") << false;
    QTest::newRow("two files") << QStringList{"quillmark", "@", "@"} << QString() << 2
                               << QString("only one notes file") << false;
}

void TestViewer::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(int, exitStatus);
    QFETCH(QString, error);
    QFETCH(bool, edit);

    // An empty board.nts is enough for "@" to name an existing file.
    QTemporaryDir dir;
    const QString existing = dir.filePath("board.nts");
    QFile notes(existing);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();
    for (QString &argument : arguments) {
        if (argument == "@")
            argument = existing;
        else if (argument == "@dir")
            argument = dir.path();
    }
    // The expected name is absolute, as readCommandLine returns it.
    if (file == "@")
        file = QFileInfo(existing).absoluteFilePath();
    else if (!file.isEmpty()) // a new file in the working folder
        file = QFileInfo(file).absoluteFilePath();

    // Only parses the arguments, so no window opens here.
    const Viewer::CommandLine request = Viewer::readCommandLine(arguments);
    QCOMPARE(request.fileName, file);
    QCOMPARE(request.exitStatus, exitStatus);
    QCOMPARE(request.edit, edit);
    // Errors are matched by substring, so the wording around the expected part may change;
    // QVERIFY2 prints the actual message on failure.
    if (error.isEmpty())
        QVERIFY(request.error.isEmpty());
    else
        QVERIFY2(request.error.contains(error), qPrintable(request.error));
}

void TestViewer::viewerShowsFileFromCommandLine()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("review.nts");
    {
        // The answers are queued in the order the editor asks when a note is added.
        ScriptedDialogs::Guard dialogs;
        dialogs->answers.enqueue(QMessageBox::Yes);
        dialogs->menuChoices.enqueue(QStringLiteral("Copy from Clipboard."));
        WdgNotes editor(file, 0);
        editor.addNewNote();
    } // written on destruction
    // Removed first, so the check below sees the path stored by createViewer itself.
    QSettings().remove("notespath");
    const std::unique_ptr<WdgNotes> viewer = Viewer::createViewer(file);
    // The title ends with the file's base name, without its suffix.
    QCOMPARE(viewer->windowTitle(), QString("View Veritrace Notes review"));
    // Remembered for the next "Load existing Notes", as if opened through it.
    QCOMPARE(QSettings().value("notespath").toString(), QFileInfo(file).absolutePath());
    QCOMPARE(viewer->model()->rowCount(), 1);
    QVERIFY(viewer->view()->scene());
    QVERIFY(viewer->isViewOnly());

    // --edit opens the same notes for editing.
    const std::unique_ptr<WdgNotes> editor = Viewer::createEditor(file);
    QVERIFY(!editor->isViewOnly());
    QCOMPARE(editor->model()->rowCount(), 1);
    QVERIFY(editor->minimumWidth() >= 800 && editor->minimumHeight() >= 600);
}

void TestViewer::editorAnswersPictureRequest_data()
{
    // Where the picture comes from: "clipboard", "file", "unreadable" file, or "cancel" the dialog.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QSize>("pictureSize"); // empty: the page stays without a picture
    QTest::newRow("clipboard") << "clipboard" << QSize(40, 30);
    QTest::newRow("image file") << "file" << QSize(64, 48);
    QTest::newRow("unreadable file") << "unreadable" << QSize();
    QTest::newRow("dialog cancelled") << "cancel" << QSize();
}

void TestViewer::editorAnswersPictureRequest()
{
    QFETCH(QString, source);
    QFETCH(QSize, pictureSize);

    QTemporaryDir dir;
    // Cleared so that only the clipboard row offers an image.
    QApplication::clipboard()->clear();
    QString imageFile;
    if (source == "clipboard") {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QApplication::clipboard()->setImage(image);
    } else if (source == "file") {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::blue);
        imageFile = dir.filePath("board.png");
        QVERIFY(image.save(imageFile));
    } else if (source == "unreadable") {
        imageFile = dir.filePath("broken.png");
        QFile broken(imageFile);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // A file with an image suffix whose content does not load as an image.
        broken.write("\x89PNG not really");
    }

    // Answers are queued in the order the prompts come; for cancel the file name queued is empty,
    // as a cancelled file dialog returns, and an unreadable file adds an OK for the error message.
    ScriptedDialogs::Guard dialogs;
    dialogs->answers.enqueue(QMessageBox::Yes);
    dialogs->menuChoices.enqueue(QStringLiteral("Copy in Veritrace."));
    if (source != "clipboard")
        dialogs->fileNames.enqueue(imageFile);
    if (source == "unreadable")
        dialogs->answers.enqueue(QMessageBox::Ok);

    const std::unique_ptr<WdgNotes> editor = Viewer::createEditor(dir.filePath("new.nts"));
    editor->addNewNote();
    QCOMPARE(editor->model()->rowCount(), 1);
    QSize shown;
    // Pictures are found by cast; with none, shown stays an invalid size.
    for (QGraphicsItem *item : editor->view()->scene()->items()) {
        if (auto *picture = dynamic_cast<QGraphicsPixmapItem *>(item)) {
            shown = Notes::pictureSize(picture);
            // As a pasted picture: it carries no host layers, and its page no host view.
            QCOMPARE(picture->data(PictureHasLayersKey).toBool(), false);
            const QStandardItem *page = editor->model()->item(0, Page::SceneColumn);
            QVERIFY(page->data(Page::ViewRectRole).toRectF().isNull());
            QVERIFY(page->data(Page::LayerMapRole).toMap().isEmpty());
        }
    }
    // Both empty rows expect no picture, so an empty expected size compares as an invalid QSize.
    QCOMPARE(shown, pictureSize.isEmpty() ? QSize() : pictureSize);
    QVERIFY2(dialogs->unexpected.isEmpty(), qPrintable(dialogs->unexpected.join("; ")));
    // Cleared again so later tests find no image on the clipboard.
    QApplication::clipboard()->clear();
}

QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
