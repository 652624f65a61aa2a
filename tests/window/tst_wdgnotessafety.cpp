// What a notes file can make the window do: comments that name local files, and pictures that are
// decoded only for the pages that are shown.

#include "windowtesthelpers.h"

#include "io/notesfile.h"
#include "io/pagemodel.h"
#include "scene/notespictureitem.h"

#include <QDataWidgetMapper>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>

#include <sys/stat.h>

using namespace WindowTest;

// init and cleanup give each test function, and each data row, its own scripted-dialog guard, so
// queued answers and recorded questions do not carry over.
class TestWdgNotesSafety : public QObject
{
    Q_OBJECT

private slots:
    void init() { dialogs = std::make_unique<ScriptedDialogs::Guard>(); }
    void cleanup() { dialogs.reset(); }

    void commentCannotReadLocalFiles_data();
    void commentCannotReadLocalFiles();
    void picturesDecodeForShownPagesOnly();
    void loadAndSaveShowProgress();
    void saveOntoFifoIsRefused();

private:
    // Saves pages made in an edit-mode window, one picture page per colour, to path.
    void makeFile(const QString &path, const QList<QColor> &colours, const QString &comment);

    std::unique_ptr<ScriptedDialogs::Guard> dialogs;
};

// The comment goes only to page 0. After saving, the comment is emptied and the pages are cleared,
// so the editor leaves the function with no pages.
void TestWdgNotesSafety::makeFile(const QString &path, const QList<QColor> &colours, const QString &comment)
{
    auto editor = showEditWindow();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    for (const QColor &colour : colours)
        QVERIFY(addPicturePage(*editor, **dialogs, colour));
    // The comment column holds rich text, so the caller can place HTML such as an image tag in it.
    editor->model()->item(0, Page::CommentColumn)->setText(comment);
    QVERIFY(editor->saveNotes(path));
    editor->model()->item(0, Page::CommentColumn)->setText(QString());
    editor->clearAllNotes();
}

void TestWdgNotesSafety::commentCannotReadLocalFiles_data()
{
    QTest::addColumn<bool>("asUrl");
    QTest::newRow("plain path") << false;
    QTest::newRow("file URL") << true;
}

void TestWdgNotesSafety::commentCannotReadLocalFiles()
{
    QFETCH(bool, asUrl);
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("secret.png"));
    QVERIFY(testPicture(Qt::red, QSize(64, 48)).save(picture));
    // The same picture is named either as a plain local path or as a file URL, and the lookup
    // below uses that same string.
    const QString source = asUrl ? QUrl::fromLocalFile(picture).toString() : picture;
    const QString notes = dir.filePath(QStringLiteral("hostile.nts"));
    // The comment refers to a local 64x48 picture by an image tag.
    makeFile(notes, {Qt::darkCyan}, QStringLiteral("<p>look <img src=\"%1\"></p>").arg(source));

    // Mode 1 opens the crafted file in a viewer.
    WdgNotes viewer(notes, 1);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    auto *comment = viewer.findChild<QTextEdit *>(QStringLiteral("commentEdit"));
    QVERIFY(comment);
    // The reference is kept in the comment's HTML; only whether the picture gets read is under
    // test.
    QVERIFY(comment->toHtml().contains(QStringLiteral("secret.png")));
    comment->viewport()->grab(); // lays the comment out, as showing it does
    // After layout, the document's image resource under the comment's own URL must not be the
    // 64x48 picture from disk.
    const QImage loaded =
        comment->document()->resource(QTextDocument::ImageResource, QUrl(source)).value<QImage>();
    QVERIFY(loaded.size() != QSize(64, 48));
}

// Three pages of red, green and blue pictures; only the pages that have been on screen may have
// their picture decoded.
void TestWdgNotesSafety::picturesDecodeForShownPagesOnly()
{
    QTemporaryDir dir;
    const QString notes = dir.filePath(QStringLiteral("three.nts"));
    makeFile(notes, {Qt::red, Qt::green, Qt::blue}, QStringLiteral("c"));

    WdgNotes viewer(notes, 1);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // Reads a page's scene from the model and returns its picture item when the scene holds
    // exactly one pixmap item, or null otherwise.
    const auto pictureOn = [&viewer](int row) {
        auto *scene = qvariant_cast<QGraphicsScene *>(
            viewer.model()->item(row, Page::SceneColumn)->data(Page::SceneRole));
        const QList<QGraphicsPixmapItem *> pictures = itemsOf<QGraphicsPixmapItem>(scene);
        return pictures.size() == 1 ? dynamic_cast<NotesPictureItem *>(pictures.first()) : nullptr;
    };
    QVERIFY(pictureOn(0) && pictureOn(1) && pictureOn(2));
    // The picture size is read before any grab, so it is available for a page whether or not its
    // picture has been drawn.
    QCOMPARE(pictureOn(0)->pictureSize(), QSize(1600, 1200));

    const QImage shown = viewer.view()->viewport()->grab().toImage();
    // A red centre shows that page 0 was drawn from its picture; the decoded checks then tie
    // decoding to that page alone.
    QCOMPARE(shown.pixelColor(shown.rect().center()), QColor(Qt::red));
    QVERIFY(pictureOn(0)->isDecoded());
    QVERIFY(!pictureOn(1)->isDecoded());
    QVERIFY(!pictureOn(2)->isDecoded());

    // Jumping straight to the last page passes over page 1, which must still not be decoded
    // afterwards.
    click(viewer, QStringLiteral("Last Note"));
    const QImage last = viewer.view()->viewport()->grab().toImage();
    QCOMPARE(last.pixelColor(last.rect().center()), QColor(Qt::blue));
    QVERIFY(!pictureOn(1)->isDecoded());
}

void TestWdgNotesSafety::loadAndSaveShowProgress()
{
    QTemporaryDir dir;
    const QString notes = dir.filePath(QStringLiteral("three.nts"));
    makeFile(notes, {Qt::red, Qt::green, Qt::blue}, QStringLiteral("c"));

    (*dialogs)->progressAsked.clear();
    (*dialogs)->progressSteps.clear();
    // The window loads the file in its constructor, so the progress question is asked before the
    // constructor returns.
    auto editor = std::make_unique<WdgNotes>(notes, 0);
    QCOMPARE((*dialogs)->progressAsked.size(), 1);
    // Loading reports on a fixed scale of 1000, with one step per page and the last step at 1000.
    QCOMPARE((*dialogs)->progressAsked.at(0).total, 1000);
    // One step a page, the last at the end of the file.
    QCOMPARE((*dialogs)->progressSteps.size(), 3);
    QCOMPARE((*dialogs)->progressSteps.last(), 1000);

    (*dialogs)->progressSteps.clear();
    (*dialogs)->fileNames.enqueue(dir.filePath(QStringLiteral("copy.nts")));
    // Saving reports on a scale of the page count, 3 here, with steps 1, 2 and 3.
    editor->saveNotesAs();
    QCOMPARE((*dialogs)->progressAsked.size(), 2);
    QCOMPARE((*dialogs)->progressAsked.at(1).total, 3);
    QCOMPARE((*dialogs)->progressSteps, (QList<int>{1, 2, 3}));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("copy.nts"))).size() > 0);
    editor->clearAllNotes();
}

// Saving onto a named pipe must be turned down with a warning instead of writing to it; opening a
// FIFO for writing with no reader blocks.
void TestWdgNotesSafety::saveOntoFifoIsRefused()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.nts"));
    // encodeName gives the path in the file system's encoding for the POSIX call; 0600 lets only
    // the owner read and write.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    auto editor = showEditWindow();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    QVERIFY(addPicturePage(*editor, **dialogs));
    (*dialogs)->fileNames.enqueue(fifo);
    (*dialogs)->answers.enqueue(QMessageBox::Ok);
    // The queued name answers the file dialog and Ok closes the warning that follows.
    editor->saveNotesAs();
    // The pipe must still be there and must not have been replaced by a regular file.
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    QCOMPARE((*dialogs)->asked.last().title, QStringLiteral("WARNING"));
    editor->clearAllNotes();
}

QTEST_MAIN(TestWdgNotesSafety)
#include "tst_wdgnotessafety.moc"
