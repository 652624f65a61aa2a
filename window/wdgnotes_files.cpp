// Notes files, result-file export, PDF export and the image set.

#include "window/wdgnotes.h"

#include "base/dialogs.h"
#include "io/filecheck.h"
#include "io/notesdocument.h"
#include "io/notesfile.h"
#include "io/notesguard.h"
#include "io/notesrender.h"
#include "urf/notesexport.h"
#include "window/appversion.h"
#include "window/noteskeeper.h"

#include <QDataWidgetMapper>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QSettings>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTextEdit>
#include <QUndoStack>

#include <algorithm>
#include <memory>

namespace {

const QString NotesPathKey = QStringLiteral("notespath");

// How many titles a warning names before it says "and N more".
constexpr int NamedVerdicts = 5;

// The file to write for the chosen name: the name, or the file a link points to. A file of
// another kind is replaced only when the user says so; what must never be written is refused.
// Empty when nothing is to be written.
QString confirmedTarget(QWidget *parent, const QString &name, FileCheck::Kind kind)
{
    const FileCheck::Target target = FileCheck::examine(name, kind);
    const QString shown = QDir::toNativeSeparators(name);
    switch (target.state) {
    case FileCheck::Target::State::Write:
        return target.path;
    case FileCheck::Target::State::Ask:
        if (Dialogs::current().question(parent, WdgNotes::tr("QUESTION"),
                                        WdgNotes::tr("%1\n%2.\nReplace %3 with %4?")
                                            .arg(shown, target.reason, QDir::toNativeSeparators(target.path),
                                                 FileCheck::kindName(kind)),
                                        QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::No) == QMessageBox::Yes)
            return target.path;
        return QString();
    case FileCheck::Target::State::Refuse:
        Dialogs::current().warning(parent, WdgNotes::tr("WARNING"),
                                   WdgNotes::tr("%1\n%2.\nNothing was written.").arg(shown, target.reason),
                                   QMessageBox::Ok);
        return QString();
    }
    return QString();
}

} // namespace

void WdgNotes::submitPendingEdits()
{
    // Edits reach the model when their editor loses focus; one still being typed is taken as well.
    if (titleEdit->hasFocus() || commentEdit->hasFocus())
        noteMapper->submit();
}

NotesFile::SaveResult WdgNotes::writeNotes(const QString &path, bool showProgress)
{
    const QString target = path.isEmpty() ? notesFileName : path;
    if (target.isEmpty())
        return {}; // no file chosen yet: nothing to write to
    submitPendingEdits();
    if (keeper && keeper->lock(target) == NotesGuard::NotesLock::State::HeldByOther)
        return {false, tr("It is being edited by %1.").arg(keeper->lockOwner())};
    // A link to something else than a notes file is written through only when the user says so.
    QString written = target;
    const FileCheck::Target examined = FileCheck::examine(target, FileCheck::Kind::Notes);
    if (examined.state == FileCheck::Target::State::Ask) {
        written = confirmedTarget(this, target, FileCheck::Kind::Notes);
        if (written.isEmpty())
            return {false, tr("It %1.").arg(examined.reason)};
    }
    // A save the user waits for shows how far it is; it is not cancelled half-way (the previous
    // file would stay, but so would the question of what was saved).
    std::unique_ptr<Progress> progress;
    if (showProgress) {
        progress = Dialogs::current().progress(
            {this, tr("Save Notes"), tr("Saving the notes..."), notesDocument->pageCount(), false});
    }
    NotesFile::WriteProgress advanced;
    if (progress)
        advanced = [&progress](int done, int) { progress->advance(done); };
    // The file is replaced only once the new one is complete.
    const NotesFile::SaveResult result =
        NotesFile::saveNotesFile(written, *notesDocument, fileVersionMajor, fileVersionMinor, advanced);
    progress.reset();
    // The target moves only with a complete write: after a failed "Save as" the window keeps
    // saving where its pages are known to be.
    if (result.ok) {
        notesFileName = target;
        if (keeper)
            keeper->saved(target);
        // The editor's title names the file it saves to; a host may keep a title of its own.
        if (standalone)
            setTitleFromFile();
    }
    return result;
}

bool WdgNotes::saveNotes(const QString &path)
{
    return writeNotes(path).ok;
}

bool WdgNotes::saveNotesReporting(const QString &path)
{
    const QString target = path.isEmpty() ? notesFileName : path;
    bool otherName = false;
    if (!confirmOverwriteChanged(target, &otherName))
        return otherName && askAndSaveNotes();
    const NotesFile::SaveResult result = writeNotes(target, true);
    if (result.ok) {
        const int notes = notesDocument->pageCount();
        const QString name = QFileInfo(target).fileName();
        showStatusMessage(notes == 1 ? tr("Saved 1 note to %1").arg(name)
                                     : tr("Saved %1 notes to %2").arg(notes).arg(name));
    }
    if (!result.ok) {
        Dialogs::current().warning(this, tr("WARNING"),
                                   tr("The notes could not be saved to\n%1\n%2")
                                       .arg(QDir::toNativeSeparators(target), result.errorString),
                                   QMessageBox::Ok);
    }
    return result.ok;
}

bool WdgNotes::askAndSaveNotes()
{
    QString fileName =
        Dialogs::current().saveFileName(this, tr("Save Notes as..."), notesFileName, tr("Notes (*.nts)"));
    if (fileName.isEmpty())
        return false;
    // A name typed without a suffix gets the one of the filter, or the file would not be listed
    // as notes. The dialog asked before replacing the name as typed, not this one.
    if (QFileInfo(fileName).suffix().isEmpty()) {
        fileName += fileName.endsWith(QLatin1Char('.')) ? QStringLiteral("nts") : QStringLiteral(".nts");
        if (QFileInfo::exists(fileName) && !NotesGuard::sameFile(fileName, notesFileName) &&
            Dialogs::current().question(
                this, tr("QUESTION"),
                tr("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(fileName)),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return false;
    }
    return saveNotesReporting(fileName);
}

void WdgNotes::saveCurrentNotes()
{
    if (viewOnly)
        return;
    if (notesFileName.isEmpty())
        askAndSaveNotes();
    else
        saveNotesReporting(QString());
}

void WdgNotes::saveNotesAs()
{
    askAndSaveNotes();
}

void WdgNotes::setTitleFromFile()
{
    const QString baseName = QFileInfo(notesFileName).baseName();
    setWindowTitle(viewOnly ? tr("View Veritrace Notes %1").arg(baseName) : tr("Add Notes %1").arg(baseName));
}

NotesFile::ReadResult WdgNotes::readPages(const QString &source)
{
    NotesFile::ReadOptions options;
    // Reading shows how far it is, in thousandths of the file.
    std::unique_ptr<Progress> progress = Dialogs::current().progress(
        {this, tr("Load existing Notes"), tr("Reading the notes..."), 1000, false});
    options.progress = [&progress](qint64 done, qint64 total) {
        if (total > 0)
            progress->advance(int(done * 1000 / total));
    };
    // The page label follows the model row by row; for a file it is set once, after the read.
    readingPages = true;
    const NotesFile::ReadResult result =
        NotesFile::loadNotesFile(source, *notesDocument, &WdgNotes::createPageScene, options);
    readingPages = false;
    // Untitled pages are named after the page shown while reading, which does not move.
    NotesFile::nameUntitledPages(*notesDocument, result, noteMapper->currentIndex());
    for (int row = result.firstRow; row >= 0 && row < result.firstRow + result.pagesRead; ++row) {
        for (NotesTextItem *item : notesDocument->items(row).texts)
            connect(item, &NotesTextItem::rotateText, this, &WdgNotes::rotateText, Qt::UniqueConnection);
    }
    progress.reset();
    updatePageLabel();
    if (result.opened)
        noteMapper->toFirst();
    else if (!result.message.isEmpty())
        Dialogs::current().warning(this, tr("WARNING"),
                                   tr("The notes file\n%1\ncannot be opened: %2.")
                                       .arg(QDir::toNativeSeparators(source), result.message),
                                   QMessageBox::Ok);
    return result;
}

void WdgNotes::warnAfterReading(const QString &source, const NotesFile::ReadResult &result,
                                const QString &keptIn)
{
    if (result.damaged) {
        QString text =
            tr("The notes file\n%1\nis damaged. %n page(s) could be read.", nullptr, result.pagesRead)
                .arg(QDir::toNativeSeparators(source));
        if (!result.message.isEmpty())
            text += QStringLiteral("\n") + result.message;
        if (!keptIn.isEmpty())
            text += tr("\nYour work will be kept beside it in\n%1").arg(QDir::toNativeSeparators(keptIn));
        Dialogs::current().warning(this, tr("WARNING"), text, QMessageBox::Ok);
    }
    if (!result.flattenedPages.isEmpty()) {
        QStringList pages;
        for (const int page : result.flattenedPages.mid(0, 10))
            pages << QString::number(page);
        if (result.flattenedPages.size() > 10)
            pages << QStringLiteral("...");
        Dialogs::current().warning(
            this, tr("WARNING"),
            tr("The notes file\n%1\nholds rich text too complex to lay out on page(s) %2. "
               "It is shown as plain text and saved as it was read.")
                .arg(QDir::toNativeSeparators(source), pages.join(QStringLiteral(", "))),
            QMessageBox::Ok);
    }
}

void WdgNotes::loadNotes()
{
    if (notesFileName.isEmpty())
        return;
    if (!lockBeforeLoading()) {
        setTitleFromFile();
        return;
    }
    bool restored = false;
    const QString source = offerRecovery(&restored);

    // Loading replaces what the history refers to.
    undoStack->clear();

    const NotesFile::ReadResult result = readPages(source);
    setTitleFromFile();
    if (keeper) {
        keeper->loaded(notesFileName, result.damaged && !restored);
        // Restored pages are still to be saved; the copy stays until they are.
        if (restored)
            keeper->markChanged();
    }

    // What the window writes when it closes must not replace what could not be read.
    warnAfterReading(source, result, keeper && !restored ? NotesGuard::besideName(notesFileName) : QString());
}

void WdgNotes::appendNotes(const QString &fileName)
{
    QSettings().setValue(NotesPathKey, QFileInfo(fileName).absolutePath());
    // The file only lends its pages: the window keeps its own file (title, lock and save target)
    // and the history of the pages it had. The new rows count as unsaved changes.
    const NotesFile::ReadResult result = readPages(fileName);
    warnAfterReading(fileName, result, QString());
}

void WdgNotes::takeNotesFrom(const QString &fileName)
{
    // Pages still shown after the save question were kept on purpose ("No"): the file's pages
    // are added to them.
    if (notesDocument->pageCount() > 0)
        appendNotes(fileName);
    else
        loadNotesFrom(fileName);
}

void WdgNotes::loadExistingNotes()
{
    // The viewer clears without asking, so it does so only once a file is chosen: a cancelled
    // dialog changes nothing.
    if (!viewOnly && notesDocument->pageCount() > 0 && !cleanNotes())
        return;

    QString startDir = notesFileName;
    if (startDir.isEmpty())
        startDir = QSettings().value(NotesPathKey).toString();
    if (startDir.isEmpty())
        startDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    const QString fileName =
        Dialogs::current().openFileName(this, tr("Open Veritrace Notes file"), startDir, tr("Notes (*nts)"));
    // A cancelled dialog keeps the current file: pages still shown belong to it and are saved there.
    if (fileName.isEmpty())
        return;
    if (viewOnly)
        cleanNotes();
    takeNotesFrom(fileName);
}

void WdgNotes::loadNotesFrom(const QString &fileName)
{
    notesFileName = fileName;
    QSettings().setValue(NotesPathKey, QFileInfo(fileName).absolutePath());
    loadNotes();
}

void WdgNotes::onSaveUrf()
{
    const QString fileName = Dialogs::current().saveFileName(this, NotesExport::dialogCaption(),
                                                             NotesExport::defaultFileName(notesFileName),
                                                             NotesExport::dialogFilter());
    if (fileName.isEmpty())
        return;
    // Only a result file is merged and replaced without a question.
    const QString target = confirmedTarget(this, fileName, FileCheck::Kind::Result);
    if (target.isEmpty())
        return;
    submitPendingEdits();
    std::unique_ptr<Progress> progress =
        Dialogs::current().progress({this, tr("Save URF-Data"), tr("Writing the review result..."),
                                     notesDocument->pageCount() + 1, true});
    ZukenUrfFile::SaveReport report;
    const NotesExport::Outcome outcome = NotesExport::exportNotes(
        notesDocument, target, {AppVersion::Major, AppVersion::Minor, AppVersion::Patch}, progress.get(),
        &report);
    progress.reset();
    // The user asked for this file; a write that did not happen is worth a word.
    if (outcome == NotesExport::Outcome::Written)
        showStatusMessage(tr("Exported the review result to %1").arg(QFileInfo(fileName).fileName()));
    if (outcome == NotesExport::Outcome::Failed) {
        Dialogs::current().warning(this, tr("WARNING"),
                                   tr("The review result could not be written to\n%1\n%2")
                                       .arg(QDir::toNativeSeparators(fileName), report.errorString),
                                   QMessageBox::Ok);
    } else if (outcome == NotesExport::Outcome::Written && !report.lostVerdicts.isEmpty()) {
        QStringList named = report.lostVerdicts.mid(0, NamedVerdicts);
        if (report.lostVerdicts.size() > NamedVerdicts)
            named << tr("and %n more", nullptr, int(report.lostVerdicts.size()) - NamedVerdicts);
        Dialogs::current().warning(
            this, tr("WARNING"),
            tr("%n verdict(s) of the existing\n%1\ncould not be carried over: no page has their title and "
               "position now, or they read back differently:\n%2",
               nullptr, int(report.lostVerdicts.size()))
                .arg(QDir::toNativeSeparators(fileName), named.join(QLatin1Char('\n'))),
            QMessageBox::Ok);
    }
}

void WdgNotes::toSaveImages()
{
    const QString dir =
        Dialogs::current().existingDirectory(this, tr("Open Directory to save images."), notesFileName,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (!dir.isEmpty()) {
        QGraphicsScene *shown = notesView->scene();
        const QList<NotesRender::PageContent> pages = NotesRender::allPages(*notesDocument);
        std::unique_ptr<Progress> progress = Dialogs::current().progress(
            {this, tr("Save Images"), tr("Saving the note pages as images..."), int(pages.size()), true});
        // Each page as the view shows it: its current size, zoom and scroll position.
        const NotesRender::ImageSetResult result = NotesRender::writeImageSet(
            dir, pages,
            [this](int, const NotesRender::PageContent &page) {
                notesView->setScene(page.scene);
                return grabPage().toImage();
            },
            progress.get());
        progress.reset();
        // Back to the page that was shown, so that the first page takes over its style.
        notesView->setScene(shown);
        if (result.outcome == NotesRender::Outcome::Written)
            showStatusMessage(
                tr("Saved %1 note pictures to %2").arg(pages.size()).arg(QDir::toNativeSeparators(dir)));
        if (result.outcome == NotesRender::Outcome::Failed) {
            Dialogs::current().warning(this, tr("WARNING"),
                                       tr("%n file(s) could not be written to\n%1", nullptr, result.failed)
                                           .arg(QDir::toNativeSeparators(dir)),
                                       QMessageBox::Ok);
        }
    }
    noteMapper->toFirst();
}

void WdgNotes::onExportToPdf()
{
    // Beside the notes file and named after it; without one, where the last PDF went.
    QString folder =
        notesFileName.isEmpty() ? WorkspaceSettings::pdfFolder() : QFileInfo(notesFileName).absolutePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString name = notesFileName.isEmpty() ? tr("notes") : QFileInfo(notesFileName).completeBaseName();
    const QString fileName = Dialogs::current().saveFileName(
        this, tr("Export to PDF"), QDir(folder).filePath(name + QStringLiteral(".pdf")), tr("PDF (*.pdf)"));
    if (fileName.isEmpty())
        return;
    const QString target = confirmedTarget(this, fileName, FileCheck::Kind::Pdf);
    if (target.isEmpty())
        return;

    QPrinter printer(QPrinter::HighResolution);
    if (!Dialogs::current().pageSetup(&printer, this))
        return;
    Dialogs::Message allPagesQuestion;
    allPagesQuestion.parent = this;
    allPagesQuestion.title = tr("QUESTION");
    allPagesQuestion.text = tr("All Note Pages?");
    allPagesQuestion.buttons = QMessageBox::Yes | QMessageBox::No;
    bool comments = WorkspaceSettings::pdfComments();
    allPagesQuestion.checkBoxText = tr("Print each note's comment under its picture");
    allPagesQuestion.checkBox = &comments;
    const bool allPages = Dialogs::current().message(allPagesQuestion) != QMessageBox::No;
    WorkspaceSettings::setPdfComments(comments);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);

    QGraphicsScene *shown = notesView->scene();
    if (!allPages && !shown)
        return;

    QList<NotesRender::PageContent> pages;
    submitPendingEdits();
    if (allPages)
        pages = NotesRender::allPages(*notesDocument);
    else // the fields as they stand, even when not yet stored in the model
        pages.append({titleEdit->text(), dateEdit->text(), commentEdit->toHtml(), shown});

    NotesRender::PdfOptions options;
    options.comments = comments;
    // Through the view, so that its zoom applies: the source is the page's area in viewport
    // coordinates.
    options.sceneRenderer = [this](QPainter &painter, const QRectF &target, QGraphicsScene *scene) {
        notesView->setScene(scene);
        const QRect source = notesView->mapFromScene(NotesRender::pageRect(scene)).boundingRect();
        notesView->render(&painter, target, source, Qt::KeepAspectRatio);
    };
    std::unique_ptr<Progress> progress = Dialogs::current().progress(
        {this, tr("Export to PDF"), tr("Writing the note pages..."), int(pages.size()), true});
    const NotesRender::PdfResult result = NotesRender::writePdf(
        target, printer.pageLayout(), printer.resolution(), pages, options, progress.get());
    progress.reset();
    // The current page is shown again.
    notesView->setScene(shown);
    if (result.outcome == NotesRender::Outcome::Written) {
        WorkspaceSettings::setPdfFolder(QFileInfo(fileName).absolutePath());
        const QString written = QFileInfo(fileName).fileName();
        showStatusMessage(pages.size() == 1 ? tr("Exported 1 page to %1").arg(written)
                                            : tr("Exported %1 pages to %2").arg(pages.size()).arg(written));
    }
    if (result.outcome == NotesRender::Outcome::Failed) {
        Dialogs::current().warning(this, tr("WARNING"),
                                   tr("Failed to open file\n%1\nIs it writable?").arg(fileName),
                                   QMessageBox::Ok);
    }
}
