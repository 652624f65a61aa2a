// Result-file export, PDF export and the image set of the notes window.

#include "window/notesexporter.h"

#include "io/notesreport.h"
#include "scene/selectionhidden.h"

#include "base/dialogs.h"
#include "io/notesdocument.h"
#include "io/reviewcommand.h"
#include "urf/notesexport.h"
#include "urf/notesverdicts.h"
#include "window/appversion.h"
#include "window/targetcheck.h"
#include "window/workspacesettings.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsView>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>

#include <memory>

namespace {

// How many titles a warning names before it says "and N more".
constexpr int NamedVerdicts = 5;

} // namespace

// The exporter is the window's child, so it goes with it. The file name, status bar, undo stack,
// page grabs and pending edits are reached only through the hooks.
NotesExporter::NotesExporter(QWidget *window, NotesDocument *document, QGraphicsView *view, Window hooks)
    : QObject(window)
    , window(window)
    , document(document)
    , view(view)
    , hooks(std::move(hooks))
{
}

void NotesExporter::saveUrf()
{
    // The dialog starts from a name derived from the notes file; an empty answer ends the export.
    const QString fileName = Dialogs::current().saveFileName(
        window, NotesExport::dialogCaption(), NotesExport::defaultFileName(hooks.notesFileName()),
        NotesExport::dialogFilter());
    if (fileName.isEmpty())
        return;
    // Only a result file is merged and replaced without a question.
    const QString target = TargetCheck::confirmed(window, fileName, FileCheck::Kind::Result);
    // The confirmed path is where writing goes, and an empty one stops here; messages keep using
    // the chosen name.
    if (target.isEmpty())
        return;
    // Edits still in the fields are stored first, so the export sees them.
    hooks.submitPendingEdits();
    // The progress range is the page count plus one step.
    std::unique_ptr<Progress> progress = Dialogs::current().progress(
        {window, tr("Save URF-Data"), tr("Writing the review result..."), document->pageCount() + 1, true});
    ZukenUrfFile::SaveReport report;
    const NotesExport::Outcome outcome = NotesExport::exportNotes(
        document, target, {AppVersion::Major, AppVersion::Minor, AppVersion::Patch}, progress.get(), &report);
    // The progress dialog is closed before any message box appears.
    progress.reset();
    // The user asked for this file; a write that did not happen is worth a word.
    if (outcome == NotesExport::Outcome::Written)
        hooks.showStatusMessage(tr("Exported the review result to %1").arg(QFileInfo(fileName).fileName()));
    // Outcomes other than Written and Failed show nothing.
    if (outcome == NotesExport::Outcome::Failed) {
        Dialogs::current().warning(window, tr("WARNING"),
                                   tr("The review result could not be written to\n%1\n%2")
                                       .arg(QDir::toNativeSeparators(fileName), report.errorString),
                                   QMessageBox::Ok);
    } else if (outcome == NotesExport::Outcome::Written && !report.lostVerdicts.isEmpty()) {
        // Verdicts of the existing file that could not be carried over are named in a warning.
        warnLostVerdicts(fileName, report.lostVerdicts);
    }
}

void NotesExporter::readVerdicts()
{
    const QString fileName = Dialogs::current().openFileName(
        window, tr("Read verdicts"), NotesExport::defaultFileName(hooks.notesFileName()),
        NotesExport::dialogFilter());
    if (fileName.isEmpty())
        return;
    // Fields are stored first, so verdicts are compared with what the user sees.
    hooks.submitPendingEdits();
    const NotesVerdicts::Reading reading = NotesVerdicts::read(*document, fileName);
    if (!reading.ok) {
        Dialogs::current().warning(window, tr("WARNING"),
                                   tr("The review result\n%1\ncannot be read: %2")
                                       .arg(QDir::toNativeSeparators(fileName), reading.errorString),
                                   QMessageBox::Ok);
        return;
    }
    // All changes go into one parent step, so a single undo reverts every verdict read. With no
    // changes no step is pushed, but the count (0) is still reported.
    if (!reading.changes.isEmpty()) {
        auto *step = new QUndoCommand(tr("Read verdicts"));
        // Each ReviewCommand becomes a child of step, which owns and replays it.
        for (const NotesVerdicts::Change &change : reading.changes)
            new ReviewCommand(document, change.row, change.before, change.after, tr("Verdict"), -1, step);
        hooks.pushStep(step);
    }
    hooks.showStatusMessage(
        tr("%n note(s) changed by the verdicts of %1", nullptr, int(reading.changes.size()))
            .arg(QFileInfo(fileName).fileName()));
}

void NotesExporter::warnLostVerdicts(const QString &fileName, const QStringList &lost)
{
    // At most five titles are named. For example, eight lost verdicts show five titles and "and 3
    // more".
    QStringList named = lost.mid(0, NamedVerdicts);
    if (lost.size() > NamedVerdicts)
        named << tr("and %n more", nullptr, int(lost.size()) - NamedVerdicts);
    Dialogs::current().warning(
        window, tr("WARNING"),
        tr("%n verdict(s) of the existing\n%1\ncould not be carried over: no page has their title and "
           "position now, or they read back differently:\n%2",
           nullptr, int(lost.size()))
            .arg(QDir::toNativeSeparators(fileName), named.join(QLatin1Char('\n'))),
        QMessageBox::Ok);
}

void NotesExporter::saveImages()
{
    const QString dir = Dialogs::current().existingDirectory(
        window, tr("Open Directory to save images."), hooks.notesFileName(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (!dir.isEmpty()) {
        // The scene shown now is kept, since each page is put into the view in turn to be grabbed.
        QGraphicsScene *shown = view->scene();
        const QList<NotesRender::PageContent> pages = NotesRender::allPages(*document);
        std::unique_ptr<Progress> progress = Dialogs::current().progress(
            {window, tr("Save Images"), tr("Saving the note pages as images..."), int(pages.size()), true});
        // Each page as the view shows it: its current size, zoom and scroll position.
        const NotesRender::ImageSetResult result = NotesRender::writeImageSet(
            dir, pages,
            [this](int, const NotesRender::PageContent &page) {
                // The view shows each page in turn, and the picture is taken through the window
                // hook.
                view->setScene(page.scene);
                return hooks.grabPage().toImage();
            },
            progress.get());
        progress.reset();
        // Back to the page that was shown, so that the first page takes over its style.
        view->setScene(shown);
        // Status is shown only for a full write; a failure warns with the count of files not
        // written.
        if (result.outcome == NotesRender::Outcome::Written)
            hooks.showStatusMessage(
                tr("Saved %1 note pictures to %2").arg(pages.size()).arg(QDir::toNativeSeparators(dir)));
        if (result.outcome == NotesRender::Outcome::Failed) {
            Dialogs::current().warning(window, tr("WARNING"),
                                       tr("%n file(s) could not be written to\n%1", nullptr, result.failed)
                                           .arg(QDir::toNativeSeparators(dir)),
                                       QMessageBox::Ok);
        }
    }
    // The first page is shown afterwards, whether or not a folder was chosen.
    hooks.showFirstPage();
}

QString NotesExporter::askPdfTarget(QString *fileName)
{
    // Beside the notes file and named after it; without one, where the last PDF went.
    const QString notesFileName = hooks.notesFileName();
    // With no notes file the stored PDF folder is used. A folder that is empty or no longer a
    // directory falls back to Documents.
    QString folder =
        notesFileName.isEmpty() ? WorkspaceSettings::pdfFolder() : QFileInfo(notesFileName).absolutePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The suggested name is the notes file's complete base name, so a.b.notes gives a.b.pdf, or
    // "notes" without a file.
    const QString name = notesFileName.isEmpty() ? tr("notes") : QFileInfo(notesFileName).completeBaseName();
    *fileName = Dialogs::current().saveFileName(
        window, tr("Export to PDF"), QDir(folder).filePath(name + QStringLiteral(".pdf")), tr("PDF (*.pdf)"));
    // fileName holds the dialog's choice for messages and settings. The returned target is where
    // writing goes, and it is empty on any cancel.
    if (fileName->isEmpty())
        return QString();
    return TargetCheck::confirmed(window, *fileName, FileCheck::Kind::Pdf);
}

bool NotesExporter::askAllPages(bool *comments)
{
    Dialogs::Message allPagesQuestion;
    allPagesQuestion.parent = window;
    allPagesQuestion.title = tr("QUESTION");
    allPagesQuestion.text = tr("All Note Pages?");
    allPagesQuestion.buttons = QMessageBox::Yes | QMessageBox::No;
    *comments = WorkspaceSettings::pdfComments();
    allPagesQuestion.checkBoxText = tr("Print each note's comment under its picture");
    // The check box starts from the stored setting and writes its state back through the pointer.
    allPagesQuestion.checkBox = comments;
    // Any answer but No means all pages.
    const bool allPages = Dialogs::current().message(allPagesQuestion) != QMessageBox::No;
    // The check box state is stored whichever answer is given.
    WorkspaceSettings::setPdfComments(*comments);
    return allPages;
}

void NotesExporter::exportPdf()
{
    QString fileName;
    const QString target = askPdfTarget(&fileName);
    if (target.isEmpty())
        return;

    QPrinter printer(QPrinter::HighResolution);
    // Cancelling page setup ends the export before the pages question.
    if (!Dialogs::current().pageSetup(&printer, window))
        return;
    bool comments = false;
    const bool allPages = askAllPages(&comments);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The printer's output name is the chosen file, while writePdf writes to target.
    printer.setOutputFileName(fileName);

    QGraphicsScene *shown = view->scene();
    // Exporting only the shown page with no scene in the view leaves nothing to export.
    if (!allPages && !shown)
        return;

    QList<NotesRender::PageContent> pages;
    // Pending edits are stored before the pages are collected, so all pages carry them.
    hooks.submitPendingEdits();
    if (allPages)
        pages = NotesRender::allPages(*document);
    else // the fields as they stand, even when not yet stored in the model
        pages.append(hooks.shownPage());
    writePdf(target, fileName, printer, pages, comments);
}

void NotesExporter::exportReport()
{
    // Beside the notes file and named after it.
    const QString notesFileName = hooks.notesFileName();
    // The report starts beside the notes file with .html, or as notes.html in the dialog's default
    // folder when there is no notes file.
    const QString name = notesFileName.isEmpty() ? tr("notes") : QFileInfo(notesFileName).completeBaseName();
    const QString start =
        notesFileName.isEmpty()
            ? name + QStringLiteral(".html")
            : QFileInfo(notesFileName).absoluteDir().filePath(name + QStringLiteral(".html"));
    const QString fileName = Dialogs::current().saveFileName(window, tr("Export report"), start,
                                                             tr("HTML report (*.html);;CSV table (*.csv)"));
    if (fileName.isEmpty())
        return;
    const QString target = TargetCheck::confirmed(window, fileName, FileCheck::Kind::Report);
    if (target.isEmpty())
        return;
    hooks.submitPendingEdits();
    // formatFor picks HTML or CSV from the chosen file name. The report goes to target, the
    // confirmed path.
    const NotesReport::WriteResult result =
        NotesReport::write(target, *document, NotesReport::formatFor(fileName), name);
    if (result.ok) {
        hooks.showStatusMessage(tr("Exported the report to %1").arg(QFileInfo(fileName).fileName()));
    } else {
        Dialogs::current().warning(window, tr("WARNING"),
                                   tr("The report could not be written to\n%1\n%2")
                                       .arg(QDir::toNativeSeparators(fileName), result.errorString),
                                   QMessageBox::Ok);
    }
}

void NotesExporter::writePdf(const QString &target, const QString &fileName, const QPrinter &printer,
                             const QList<NotesRender::PageContent> &pages, bool comments)
{
    NotesRender::PdfOptions options;
    options.comments = comments;
    std::unique_ptr<Progress> progress = Dialogs::current().progress(
        {window, tr("Export to PDF"), tr("Writing the note pages..."), int(pages.size()), true});
    // Only the printer's page layout and resolution are handed on.
    const NotesRender::PdfResult result = NotesRender::writePdf(
        target, printer.pageLayout(), printer.resolution(), pages, options, progress.get());
    progress.reset();
    if (result.outcome == NotesRender::Outcome::Written) {
        // The folder of a written PDF is stored as the start folder for a later export without a
        // notes file.
        WorkspaceSettings::setPdfFolder(QFileInfo(fileName).absolutePath());
        const QString written = QFileInfo(fileName).fileName();
        // One page gets its own singular wording; other counts use the plural message.
        hooks.showStatusMessage(pages.size() == 1
                                    ? tr("Exported 1 page to %1").arg(written)
                                    : tr("Exported %1 pages to %2").arg(pages.size()).arg(written));
    }
    if (result.outcome == NotesRender::Outcome::Failed) {
        Dialogs::current().warning(window, tr("WARNING"),
                                   tr("Failed to open file\n%1\nIs it writable?").arg(fileName),
                                   QMessageBox::Ok);
    }
}
