// Exports of the notes window: the review result file, the PDF document and the image set.

#include "windowtesthelpers.h"

#include "io/pagemodel.h"
#include "scene/notesrectangleitem.h"
#include "window/widgetdialogs.h"

#include <QComboBox>
#include <QDataWidgetMapper>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

using namespace WindowTest;

// Each test gets a fresh scripted-dialog guard, temporary directory and shown notes window from
// init. Dialogs the code opens take their answers from queues on the guard and are recorded in its
// asked list, which the tests then inspect.
class TestWdgNotesFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void urfExport_data();
    void urfExport();
    void urfExportCancelled();
    void pdfExport_data();
    void pdfExport();
    void pdfCurrentPageWithoutScene();
    void pdfPageSetupCancelled();
    void pdfUnwritable();
    void imageSet();
    void imageSetCancelled();
    void imageSetUnwritable_data();
    void imageSetUnwritable();
    void exportsCancelledWriteNothing_data();
    void exportsCancelledWriteNothing();
    void urfExportCancelledWritesNothing();
    void urfExportOverForeignFiles_data();
    void urfExportOverForeignFiles();
    void overComplexCommentKeptAsRead();
    void saveDialogNamesTheChosenType_data();
    void saveDialogNamesTheChosenType();

private:
    // Three pages; the second is untitled, only the second has a host view.
    void makeThreePages();
    // Every file the tests write or expect lives in the temporary directory, so resetting tempDir
    // in cleanup removes it.
    QString path(const QString &name) const { return tempDir->filePath(name); }
    // A missing file, or one that cannot be opened, reads as an empty array, so a failed export
    // simply compares unequal.
    static QByteArray readAll(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static int pdfPageCount(const QByteArray &pdf)
    {
        // Latin-1 maps each byte to one character, so binary PDF streams do not disturb the
        // search. The [^s] leaves out the page-tree node: "/Type /Page\n" counts and "/Type
        // /Pages" does not, so a three-page document gives 3.
        return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
    }

    // These are reset explicitly in cleanup, where the window goes first, rather than by
    // declaration order.
    std::unique_ptr<ScriptedDialogs::Guard> dialogs;
    std::unique_ptr<QTemporaryDir> tempDir;
    std::unique_ptr<WdgNotes> window;
};

void TestWdgNotesFiles::init()
{
    // The guard is created before any window, so dialogs opened while a window is being
    // constructed are scripted too, as overComplexCommentKeptAsRead relies on.
    dialogs = std::make_unique<ScriptedDialogs::Guard>();
    tempDir = std::make_unique<QTemporaryDir>();
    window = showEditWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestWdgNotesFiles::cleanup()
{
    // Any dialog the code opened without a scripted answer is listed in unexpected, and the join
    // names them in the failure message.
    QVERIFY2((*dialogs)->unexpected.isEmpty(), qPrintable((*dialogs)->unexpected.join(", ")));
    // The window goes first because destroying it can save its notes file and open dialogs, so the
    // guard and the directory must outlive it.
    window.reset();
    dialogs.reset();
    tempDir.reset();
}

void TestWdgNotesFiles::makeThreePages()
{
    // The pages are added with a 300 by 200 picture on the clipboard.
    QGuiApplication::clipboard()->setImage(testPicture(Qt::darkBlue, QSize(300, 200)));
    for (int i = 0; i < 3; ++i)
        addPage(*window, **dialogs);
    QStandardItemModel *model = window->model();
    // The titles cover a plain name, an empty one and one with characters outside Latin-1. Only
    // page 1 gets a comment, so exactly one comment file appears in image exports.
    model->item(0, Page::TitleColumn)->setText(QStringLiteral("Via check"));
    model->item(1, Page::TitleColumn)->setText(QString());
    model->item(2, Page::TitleColumn)->setText(QStringLiteral("Résumé Ω 😀!"));
    model->item(0, Page::CommentColumn)->setText(QStringLiteral("<p>short</p>"));
    QStandardItem *second = model->item(1, Page::SceneColumn);
    // The rectangle (10, 20, 100, 50) has its centre at (60, 45), the two values the URF export
    // writes for this page.
    second->setData(QRectF(10, 20, 100, 50), Page::ViewRectRole);
    // Only the second page refers to a host view.
    model->item(0, Page::SceneColumn)->setData(QVariant(), Page::ViewRectRole);
    model->item(2, Page::SceneColumn)->setData(QVariant(), Page::ViewRectRole);
    // The model was edited directly, so the mapper is moved to the first page to load it into the
    // widgets. Several tests rely on page 0 being current.
    window->mapper()->toFirst();
}

void TestWdgNotesFiles::urfExport_data()
{
    QTest::addColumn<QString>("notesFile");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("firstLine");
    // The proposed name replaces each ".nts" of the notes file with "_notes.urf", so "a.nts.nts"
    // becomes "a_notes.urf_notes.urf". A chosen ".rst" suffix writes version 4.000, while the
    // ".urf" and upper-case ".RST" rows both expect 5.000.
    QTest::newRow("urf") << "board.nts"
                         << "board_notes.urf"
                         << "out.urf"
                         << "version,5.000";
    QTest::newRow("rst") << "a.nts.nts"
                         << "a_notes.urf_notes.urf"
                         << "out.rst"
                         << "version,4.000";
    QTest::newRow("upper-case RST is URF") << "board.nts"
                                           << "board_notes.urf"
                                           << "out.RST"
                                           << "version,5.000";
}

void TestWdgNotesFiles::urfExport()
{
    QFETCH(QString, notesFile);
    QFETCH(QString, proposed);
    QFETCH(QString, chosen);
    QFETCH(QString, firstLine);

    // The window is bound to a notes file so the save dialog has a name to propose.
    window = std::make_unique<WdgNotes>(path(notesFile), 0);
    makeThreePages();
    (*dialogs)->fileNames.enqueue(path(chosen));
    click(*window, "Save URF-Data");

    // The save dialog is the last one asked, because a successful export opens nothing after it.
    const ScriptedDialogs::Asked save = (*dialogs)->asked.last();
    QCOMPARE(save.kind, QString("save"));
    QCOMPARE(save.title, QString("Save URF-File"));
    QCOMPARE(save.text, path(proposed));
    QCOMPARE(save.filter, QString("BD-URF (*.urf);; DF-RST (*.rst)"));

    const QString text = QString::fromLatin1(readAll(path(chosen)));
    QVERIFY2(text.startsWith(firstLine), qPrintable(text.left(40)));
    // One result: the only page with a view, untitled, exported as "Note 2".
    QCOMPARE(text.count(QStringLiteral("result,E,")), 1);
    QVERIFY(text.contains(QStringLiteral("result,E,\"Note 2\"")));
    QVERIFY(text.contains(QStringLiteral("param,\"Note 2\",\"60.000\",\"45.000\"")));
    // The export writes the generated name back into the model, so the untitled page keeps "Note
    // 2" afterwards.
    QCOMPARE(window->model()->item(1, Page::TitleColumn)->text(), QString("Note 2"));
    window.reset(); // would save board.nts on destruction; harmless in the temporary directory
}

void TestWdgNotesFiles::urfExportCancelled()
{
    makeThreePages();
    (*dialogs)->fileNames.enqueue(QString());
    click(*window, "Save URF-Data");
    QCOMPARE((*dialogs)->asked.last().text, QString());
    // Nothing is written, and the check below shows that a cancelled export does not rename the
    // untitled page.
    QVERIFY(QDir(tempDir->path()).entryList(QDir::Files).isEmpty());
    QCOMPARE(window->model()->item(1, Page::TitleColumn)->text(), QString());
}

void TestWdgNotesFiles::pdfExport_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("pages");
    // Answering Yes to "All Note Pages?" exports every page; answering No exports only the current
    // one.
    QTest::newRow("all pages") << int(QMessageBox::Yes) << 3;
    QTest::newRow("current page") << int(QMessageBox::No) << 1;
}

void TestWdgNotesFiles::pdfExport()
{
    QFETCH(int, answer);
    QFETCH(int, pages);
    makeThreePages();
    // The scene is kept so the test can check that the same scene is shown after the export.
    QGraphicsScene *shown = window->view()->scene();
    const QString file = path("notes.pdf");
    (*dialogs)->fileNames.enqueue(file);
    (*dialogs)->pageSetupAnswers.enqueue(true);
    (*dialogs)->answers.enqueue(static_cast<QMessageBox::StandardButton>(answer));

    clickAction(*window, "exportPdfAction");

    const QList<ScriptedDialogs::Asked> &asked = (*dialogs)->asked;
    // The last three dialogs come in this order: file name, page setup, then the question.
    QCOMPARE(asked.at(asked.size() - 3).title, QString("Export to PDF"));
    QCOMPARE(asked.at(asked.size() - 3).filter, QString("PDF (*.pdf)"));
    QCOMPARE(asked.at(asked.size() - 2).kind, QString("pageSetup"));
    QCOMPARE(asked.last().title, QString("QUESTION"));
    QCOMPARE(asked.last().text, QString("All Note Pages?"));

    const QByteArray pdf = readAll(file);
    QVERIFY(pdf.startsWith("%PDF"));
    QCOMPARE(pdfPageCount(pdf), pages);
    // The current page is shown again afterwards.
    QCOMPARE(window->view()->scene(), shown);
    QCOMPARE(window->mapper()->currentIndex(), 0);
}

void TestWdgNotesFiles::pdfCurrentPageWithoutScene()
{
    // The window from init has no pages, so the current page has no scene. Declining "all pages"
    // then leaves nothing to print, and no file is created.
    const QString file = path("none.pdf");
    (*dialogs)->fileNames.enqueue(file);
    (*dialogs)->pageSetupAnswers.enqueue(true);
    (*dialogs)->answers.enqueue(QMessageBox::No);
    window->onExportToPdf();
    QVERIFY(!QFile::exists(file));
}

void TestWdgNotesFiles::pdfPageSetupCancelled()
{
    makeThreePages();
    const QString file = path("cancelled.pdf");
    (*dialogs)->fileNames.enqueue(file);
    (*dialogs)->pageSetupAnswers.enqueue(false);
    // The count grows by exactly two, the file dialog and the page setup. A refused page setup
    // ends the export before the all-pages question and before any file is opened.
    const int asked = (*dialogs)->asked.size();
    window->onExportToPdf();
    QCOMPARE((*dialogs)->asked.size(), asked + 2);
    QVERIFY(!QFile::exists(file));
}

void TestWdgNotesFiles::pdfUnwritable()
{
    makeThreePages();
    // The "missing" folder is never created, so opening the PDF fails.
    const QString file = path("missing/notes.pdf");
    (*dialogs)->fileNames.enqueue(file);
    (*dialogs)->pageSetupAnswers.enqueue(true);
    (*dialogs)->answers.enqueue(QMessageBox::Yes);
    (*dialogs)->answers.enqueue(QMessageBox::Ok);
    // Yes answers the all-pages question, and Ok dismisses the warning, whose text quotes the full
    // path.
    window->onExportToPdf();
    QCOMPARE((*dialogs)->asked.last().title, QString("WARNING"));
    QCOMPARE((*dialogs)->asked.last().text, QString("Failed to open file\n%1\nIs it writable?").arg(file));
}

void TestWdgNotesFiles::imageSet()
{
    makeThreePages();
    // Starting on the last page shows that the export still ends on the first.
    window->mapper()->setCurrentIndex(2);
    const QString dir = tempDir->path();
    (*dialogs)->fileNames.enqueue(dir);
    click(*window, "Save Images");
    QCOMPARE((*dialogs)->asked.last().kind, QString("directory"));
    QCOMPARE((*dialogs)->asked.last().title, QString("Open Directory to save images."));

    // Titles and comments are written only where the page has one. Page 2 has no title and only
    // page 1 has a comment, while all three pages get a date and an image, giving 9 files.
    QStringList files = QDir(dir).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, QStringList({"comment_1.html", "date_1.txt", "date_2.txt", "date_3.txt", "image_1.png",
                                 "image_2.png", "image_3.png", "title_1.txt", "title_3.txt"}));
    QCOMPARE(readAll(path("title_1.txt")), QByteArray("Via check"));
    // As the expected bytes show, é survives as a single Latin-1 byte and the characters outside
    // Latin-1 come out as question marks.
    QCOMPARE(readAll(path("title_3.txt")), QByteArray("R\xe9sum\xe9 ? ?!"));
    QCOMPARE(readAll(path("comment_1.html")), QByteArray("<p>short</p>"));
    // One progress step is reported per page, counting from 1.
    QCOMPARE((*dialogs)->progressSteps, QList<int>({1, 2, 3}));
    QCOMPARE(readAll(path("date_2.txt")), window->model()->item(1, Page::DateColumn)->text().toLatin1());

    QImage image(path("image_2.png"));
    // The images take the size of the view, not that of the 300 by 200 picture.
    QCOMPARE(image.size(), window->view()->size());
    // The export ends on the first page.
    QCOMPARE(window->mapper()->currentIndex(), 0);
    QCOMPARE(
        window->view()->scene(),
        qvariant_cast<QGraphicsScene *>(window->model()->item(0, Page::SceneColumn)->data(Page::SceneRole)));
}

void TestWdgNotesFiles::imageSetCancelled()
{
    makeThreePages();
    // Page 1 is current before the cancel, yet the test expects page 0 afterwards even though
    // nothing was written.
    window->mapper()->setCurrentIndex(1);
    (*dialogs)->fileNames.enqueue(QString());
    click(*window, "Save Images");
    QVERIFY(QDir(tempDir->path()).entryList(QDir::Files).isEmpty());
    QCOMPARE(window->mapper()->currentIndex(), 0);
}

void TestWdgNotesFiles::imageSetUnwritable_data()
{
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<QStringList>("blocked"); // names taken by folders: not even root can write there
    QTest::addColumn<int>("failed");
    // Three pages: three images, three dates, two titles, one comment.
    QTest::newRow("folder gone") << QStringLiteral("gone") << QStringList() << 9;
    // Blocking two names leaves the other seven files written.
    QTest::newRow("two names taken") << QString() << QStringList{"image_3.png", "date_1.txt"} << 2;
}

void TestWdgNotesFiles::imageSetUnwritable()
{
    QFETCH(QString, subfolder);
    QFETCH(QStringList, blocked);
    QFETCH(int, failed);
    makeThreePages();
    for (const QString &name : blocked)
        QVERIFY(QDir(tempDir->path()).mkdir(name));
    // "gone" is never created, so all nine writes fail.
    const QString dir = subfolder.isEmpty() ? tempDir->path() : path(subfolder);
    (*dialogs)->fileNames.enqueue(dir);
    (*dialogs)->answers.enqueue(QMessageBox::Ok);
    // Counting first shows that the failures are reported in one warning, not one per file.
    const int askedBefore = (*dialogs)->asked.size();
    click(*window, "Save Images");
    // One warning after the export, naming the count.
    const ScriptedDialogs::Asked warning = (*dialogs)->asked.last();
    QCOMPARE(warning.title, QString("WARNING"));
    QCOMPARE(warning.text, QString("%1 file(s) could not be written to\n%2").arg(failed).arg(dir));
    QCOMPARE((*dialogs)->asked.size(), askedBefore + 2); // the folder, then the one warning
    // In the "gone" case nothing lands in tempDir. The blocked names are folders, so they are not
    // listed as files.
    QCOMPARE(QDir(tempDir->path()).entryList(QDir::Files).size(), subfolder.isEmpty() ? 9 - failed : 0);
}

void TestWdgNotesFiles::exportsCancelledWriteNothing_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::newRow("PDF") << true;
    QTest::newRow("image set") << false;
}

// Cancelled while the pages are gathered: no file is written.
void TestWdgNotesFiles::urfExportCancelledWritesNothing()
{
    // The URF progress counts from 0 over a total of 4, so cancelling after step 2 stops it
    // partway. Hidden entries are listed too, so no temporary file may remain either.
    makeThreePages();
    (*dialogs)->cancelProgressAfter = 2;
    (*dialogs)->fileNames.enqueue(path("out.urf"));
    click(*window, "Save URF-Data");
    QCOMPARE((*dialogs)->progressAsked.size(), 1);
    QCOMPARE((*dialogs)->progressAsked.first().total, 4);
    QCOMPARE((*dialogs)->progressSteps, QList<int>({0, 1, 2}));
    QVERIFY(QDir(tempDir->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The save dialog stays the last one asked: a cancel brings no warning.
    QCOMPARE((*dialogs)->asked.last().kind, QString("save"));
}

void TestWdgNotesFiles::exportsCancelledWriteNothing()
{
    QFETCH(bool, pdf);
    makeThreePages();
    // The user presses Cancel once the second page is done.
    (*dialogs)->cancelProgressAfter = 2;
    if (pdf) {
        (*dialogs)->fileNames.enqueue(path("notes.pdf"));
        (*dialogs)->pageSetupAnswers.enqueue(true);
        (*dialogs)->answers.enqueue(QMessageBox::Yes);
        clickAction(*window, "exportPdfAction");
    } else {
        (*dialogs)->fileNames.enqueue(tempDir->path());
        click(*window, "Save Images");
    }
    QCOMPARE((*dialogs)->progressAsked.size(), 1);
    // Both the PDF and the image set report one cancellable progress over the three pages,
    // counting from 1. Cancelling after 2 stops the export before the third page.
    QCOMPARE((*dialogs)->progressAsked.first().total, 3);
    QVERIFY((*dialogs)->progressAsked.first().cancellable);
    QCOMPARE((*dialogs)->progressSteps, QList<int>({1, 2}));
    // Hidden files are included, so a half-written or temporary file would also fail the test.
    QCOMPARE(QDir(tempDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // No warning for a cancel.
    QVERIFY((*dialogs)->asked.last().title != QString("WARNING"));
}

void TestWdgNotesFiles::urfExportOverForeignFiles_data()
{
    QTest::addColumn<QByteArray>("existing"); // what the chosen name holds, or the file it links to
    QTest::addColumn<bool>("link");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("kept");
    // The link reaches a dot file that the export must leave alone, and answering No to the
    // question keeps it.
    QTest::newRow("link to a dot file, kept") << QByteArray("alias ls=ls\n") << true << int(QMessageBox::No)
                                              << "which is not a result file" << true;
    QTest::newRow("other file, replaced when asked")
        << QByteArray("notes\n") << false << int(QMessageBox::Yes) << "is not a result file" << false;
    // This is a result file whose only result names a page the notes do not have. The message
    // names "Gone page", and after Ok the file is rewritten.
    QTest::newRow("verdict that cannot come over")
        << QByteArray("version,5.000\nbegingroup,\"Veritrace\"\nbegingroup,\"Notes Info\"\n  "
                      "case,\"Notes\",\"\",7.0\n"
                      "    result,F,\"Gone page\",,,\n      param,\"Gone "
                      "page\",\"1.000\",\"2.000\"\nendgroup\nendgroup\n")
        << false << int(QMessageBox::Ok) << "Gone page" << false;
}

// Only a result file is merged and replaced unasked; the question names the link and its target.
void TestWdgNotesFiles::urfExportOverForeignFiles()
{
    QFETCH(QByteArray, existing);
    QFETCH(bool, link);
    QFETCH(int, answer);
    QFETCH(QString, said);
    QFETCH(bool, kept);
    makeThreePages();
    const QString chosen = path(QStringLiteral("board_notes.urf"));
    // With a link, the content lives under victim/.bashrc and the chosen name is a symbolic link
    // to it.
    const QString file = link ? path(QStringLiteral("victim/.bashrc")) : chosen;
    QVERIFY(QDir(tempDir->path()).mkpath(QStringLiteral("victim")));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(existing) == existing.size());
    out.close();
    // The relative target resolves from the link's own folder, the temporary directory, so it
    // reaches the file just written.
    QVERIFY(!link || QFile::link(QStringLiteral("victim/.bashrc"), chosen));
    (*dialogs)->fileNames.enqueue(chosen);
    (*dialogs)->answers.enqueue(QMessageBox::StandardButton(answer));
    click(*window, "Save URF-Data");
    const QString text = (*dialogs)->asked.last().text;
    // The message must quote both the chosen name and the file actually reached. Without a link
    // these are the same path.
    QVERIFY2(text.contains(said) && text.contains(chosen) && text.contains(file), qPrintable(text));
    // kept says whether the file still holds exactly the bytes written above.
    QCOMPARE(readAll(file) == existing, kept);
}

void TestWdgNotesFiles::overComplexCommentKeptAsRead()
{
    // Twelve nested tables surround one word, and reopening the file flags this comment on page 2.
    const QString deep = QStringLiteral("<table><tr><td>").repeated(12) + QStringLiteral("deep") +
                         QStringLiteral("</td></tr></table>").repeated(12);
    window = std::make_unique<WdgNotes>(path(QStringLiteral("deep.nts")), 0);
    makeThreePages();
    window->model()->item(1, Page::TitleColumn)->setText(QStringLiteral("Deep"));
    window->model()->item(1, Page::CommentColumn)->setText(deep);
    window.reset(); // saves the file
    // The bytes as first saved are the reference the final check compares with.
    const QByteArray original = readAll(path(QStringLiteral("deep.nts")));
    (*dialogs)->answers.enqueue(QMessageBox::Ok);
    window = std::make_unique<WdgNotes>(path(QStringLiteral("deep.nts")), 0);
    QCOMPARE((*dialogs)->asked.last().title, QString("WARNING"));
    QVERIFY((*dialogs)->asked.last().text.contains(QStringLiteral("page(s) 2.")));
    window->show();
    window->mapper()->setCurrentIndex(1);
    auto *comment = window->findChild<QTextEdit *>(QStringLiteral("commentEdit"));
    // The editor shows only the text "deep", without the nesting.
    QCOMPARE(comment->toPlainText(), QString("deep"));
    // Leaving the field hands its content back to the page.
    comment->setFocus();
    // Moving focus away hands the editor's content back to the page. The saved file must still
    // match byte for byte, so the page keeps the comment as it was read, not what the editor would
    // produce from it.
    window->view()->setFocus();
    window.reset();
    QCOMPARE(readAll(path(QStringLiteral("deep.nts"))), original);
}

QTEST_MAIN(TestWdgNotesFiles)
// The toolkit's own save dialog, as a user fills it in: a name typed without a suffix takes the
// one of the file type chosen under it.
void TestWdgNotesFiles::saveDialogNamesTheChosenType_data()
{
    QTest::addColumn<int>("typeDowns"); // presses of Down on the file type list
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    // With no suffix typed, the name takes the first pattern's suffix, and after one Down it takes
    // the second's. A typed ".txt" is kept even with CSV chosen.
    QTest::newRow("first type") << 0 << "report"
                                << "report.html";
    QTest::newRow("second type chosen") << 1 << "report"
                                        << "report.csv";
    QTest::newRow("a suffix of its own is kept") << 1 << "report.txt"
                                                 << "report.txt";
}

void TestWdgNotesFiles::saveDialogNamesTheChosenType()
{
    QFETCH(int, typeDowns);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QString seen;
    // saveFileName blocks in the dialog's own event loop, so the typing is queued on a zero timer.
    // It then runs once that loop has started and the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // These child names belong to the toolkit's widget-based file dialog, and both widgets are
        // verified before use.
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(types && name);
        for (int i = 0; i < typeDowns; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        name->clear();
        QTest::keyClicks(name, typed);
        QTest::keyClick(name, Qt::Key_Return);
        // If Return did not accept the name, the dialog is rejected so the test cannot hang, and
        // seen records the failure.
        if (dialog->isVisible()) {
            seen = QStringLiteral("still open");
            dialog->reject();
        }
    });
    // The real implementation is used here instead of the script, so the toolkit's dialog actually
    // opens.
    WidgetDialogs real;
    const QString chosen = real.saveFileName(window.get(), QStringLiteral("Export report"), tempDir->path(),
                                             QStringLiteral("HTML report (*.html);;CSV table (*.csv)"));
    QCOMPARE(seen, QString());
    // The name is completed against the starting folder, giving a full path inside tempDir.
    QCOMPARE(chosen, tempDir->filePath(expected));
}

#include "tst_wdgnotesfiles.moc"
