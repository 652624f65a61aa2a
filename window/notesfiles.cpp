// The notes window's files: reading pages in and appending them, saving them with the checks of
// any save, the file lock, files changed by someone else, recovery copies and the quiet save when
// the window goes away.

#include "window/notesfiles.h"

#include "base/dialogs.h"
#include "io/filecheck.h"
#include "io/notesdocument.h"
#include "io/notesguard.h"
#include "scene/notestextitem.h"
#include "window/appversion.h"
#include "window/noteskeeper.h"
#include "window/targetcheck.h"

#include <QBuffer>
#include <QDataWidgetMapper>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTextDocument>
#include <QUndoStack>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

const QString NotesPathKey = QStringLiteral("notespath");

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The window has no other way to reach a user whose window is going away.
void tell(const QString &text)
{
    std::fprintf(stderr, "quillmark: %s\n", qPrintable(text));
}

} // namespace

NotesFiles::NotesFiles(QWidget *window, NotesDocument *document, QDataWidgetMapper *mapper,
                       QUndoStack *undoStack, const QString &fileName, Window hooks)
    : QObject(window)
    , window(window)
    , document(document)
    , mapper(mapper)
    , undoStack(undoStack)
    , hooks(std::move(hooks))
    , notesFileName(fileName)
    , fileVersionMajor(AppVersion::Major)
    , fileVersionMinor(AppVersion::Minor)
{
}

void NotesFiles::dropKeeper()
{
    delete keeper;
    keeper = nullptr;
}

NotesFile::SaveResult NotesFiles::write(const QString &path, bool showProgress)
{
    const QString target = path.isEmpty() ? notesFileName : path;
    if (target.isEmpty())
        return {}; // no file chosen yet: nothing to write to
    hooks.submitPendingEdits();
    if (keeper && keeper->lock(target) == NotesGuard::NotesLock::State::HeldByOther)
        return {false, tr("It is being edited by %1.").arg(keeper->lockOwner())};
    // A link to something else than a notes file is written through only when the user says so.
    QString written = target;
    const FileCheck::Target examined = FileCheck::examine(target, FileCheck::Kind::Notes);
    if (examined.state == FileCheck::Target::State::Ask) {
        written = TargetCheck::confirmed(window, target, FileCheck::Kind::Notes);
        if (written.isEmpty())
            return {false, tr("It %1.").arg(examined.reason)};
    }
    // A save the user waits for shows how far it is; it is not cancelled half-way (the previous
    // file would stay, but so would the question of what was saved).
    std::unique_ptr<Progress> progress;
    if (showProgress) {
        progress = Dialogs::current().progress(
            {window, tr("Save Notes"), tr("Saving the notes..."), document->pageCount(), false});
    }
    NotesFile::WriteProgress advanced;
    if (progress)
        advanced = [&progress](int done, int) { progress->advance(done); };
    // The file is replaced only once the new one is complete.
    const NotesFile::SaveResult result =
        NotesFile::saveNotesFile(written, *document, fileVersionMajor, fileVersionMinor, advanced);
    progress.reset();
    // The target moves only with a complete write: after a failed "Save as" the window keeps
    // saving where its pages are known to be.
    if (result.ok) {
        notesFileName = target;
        if (keeper)
            keeper->saved(target);
        // The editor's title names the file it saves to; a host may keep a title of its own.
        if (hooks.standalone())
            setTitleFromFile();
    }
    return result;
}

bool NotesFiles::saveReporting(const QString &path)
{
    const QString target = path.isEmpty() ? notesFileName : path;
    bool otherName = false;
    if (!confirmOverwriteChanged(target, &otherName))
        return otherName && askAndSave();
    const NotesFile::SaveResult result = write(target, true);
    if (result.ok) {
        const int notes = document->pageCount();
        const QString name = QFileInfo(target).fileName();
        hooks.showStatusMessage(notes == 1 ? tr("Saved 1 note to %1").arg(name)
                                           : tr("Saved %1 notes to %2").arg(notes).arg(name));
    }
    if (!result.ok) {
        Dialogs::current().warning(window, tr("WARNING"),
                                   tr("The notes could not be saved to\n%1\n%2")
                                       .arg(QDir::toNativeSeparators(target), result.errorString),
                                   QMessageBox::Ok);
    }
    return result.ok;
}

bool NotesFiles::askAndSave()
{
    QString fileName =
        Dialogs::current().saveFileName(window, tr("Save Notes as..."), notesFileName, tr("Notes (*.nts)"));
    if (fileName.isEmpty())
        return false;
    // A name typed without a suffix gets the one of the filter, or the file would not be listed
    // as notes. The dialog asked before replacing the name as typed, not this one.
    if (QFileInfo(fileName).suffix().isEmpty()) {
        fileName += fileName.endsWith(QLatin1Char('.')) ? QStringLiteral("nts") : QStringLiteral(".nts");
        if (QFileInfo::exists(fileName) && !NotesGuard::sameFile(fileName, notesFileName) &&
            Dialogs::current().question(
                window, tr("QUESTION"),
                tr("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(fileName)),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return false;
    }
    return saveReporting(fileName);
}

bool NotesFiles::saveCurrent()
{
    if (hooks.viewOnly())
        return false;
    return notesFileName.isEmpty() ? askAndSave() : saveReporting(QString());
}

void NotesFiles::setTitleFromFile()
{
    const QString baseName = QFileInfo(notesFileName).baseName();
    window->setWindowTitle(hooks.viewOnly() ? tr("View Veritrace Notes %1").arg(baseName)
                                            : tr("Add Notes %1").arg(baseName));
}

NotesFile::ReadResult NotesFiles::readPages(const QString &source)
{
    NotesFile::ReadOptions options;
    // Reading shows how far it is, in thousandths of the file.
    std::unique_ptr<Progress> progress = Dialogs::current().progress(
        {window, tr("Load existing Notes"), tr("Reading the notes..."), 1000, false});
    options.progress = [&progress](qint64 done, qint64 total) {
        if (total > 0)
            progress->advance(int(done * 1000 / total));
    };
    // The page label follows the model row by row; for a file it is set once, after the read.
    readingPages = true;
    const NotesFile::ReadResult result =
        NotesFile::loadNotesFile(source, *document, hooks.createScene, options);
    // Untitled pages are named after the page shown while reading, which does not move.
    NotesFile::nameUntitledPages(*document, result, mapper->currentIndex());
    for (int row = result.firstRow; row >= 0 && row < result.firstRow + result.pagesRead; ++row) {
        for (NotesTextItem *item : document->items(row).texts)
            hooks.textItemRead(item);
    }
    readingPages = false;
    progress.reset();
    hooks.pagesRead();
    if (result.opened)
        mapper->toFirst();
    else if (!result.message.isEmpty())
        Dialogs::current().warning(window, tr("WARNING"),
                                   tr("The notes file\n%1\ncannot be opened: %2.")
                                       .arg(QDir::toNativeSeparators(source), result.message),
                                   QMessageBox::Ok);
    return result;
}

void NotesFiles::warnAfterReading(const QString &source, const NotesFile::ReadResult &result,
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
        Dialogs::current().warning(window, tr("WARNING"), text, QMessageBox::Ok);
    }
    if (!result.flattenedPages.isEmpty()) {
        QStringList pages;
        for (const int page : result.flattenedPages.mid(0, 10))
            pages << QString::number(page);
        if (result.flattenedPages.size() > 10)
            pages << QStringLiteral("...");
        Dialogs::current().warning(
            window, tr("WARNING"),
            tr("The notes file\n%1\nholds rich text too complex to lay out on page(s) %2. "
               "It is shown as plain text and saved as it was read.")
                .arg(QDir::toNativeSeparators(source), pages.join(QStringLiteral(", "))),
            QMessageBox::Ok);
    }
}

void NotesFiles::load()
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

void NotesFiles::append(const QString &fileName)
{
    QSettings().setValue(NotesPathKey, QFileInfo(fileName).absolutePath());
    // The file only lends its pages: the window keeps its own file (title, lock and save target)
    // and the history of the pages it had. The new rows count as unsaved changes.
    const NotesFile::ReadResult result = readPages(fileName);
    warnAfterReading(fileName, result, QString());
}

void NotesFiles::takeFrom(const QString &fileName)
{
    // Pages still shown after the save question were kept on purpose ("No"): the file's pages
    // are added to them.
    if (document->pageCount() > 0)
        append(fileName);
    else
        loadFrom(fileName);
}

QString NotesFiles::askFileToOpen() const
{
    QString startDir = notesFileName;
    if (startDir.isEmpty())
        startDir = QSettings().value(NotesPathKey).toString();
    if (startDir.isEmpty())
        startDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return Dialogs::current().openFileName(window, tr("Open Veritrace Notes file"), startDir,
                                           tr("Notes (*nts)"));
}

void NotesFiles::loadFrom(const QString &fileName)
{
    notesFileName = fileName;
    QSettings().setValue(NotesPathKey, QFileInfo(fileName).absolutePath());
    load();
}

void NotesFiles::createKeeper(QTextDocument *comment)
{
    keeper = new NotesKeeper([this] { return serializePages(); }, window);
    keeper->watchUndoStack(undoStack);
    const auto changed = [this] { keeper->markChanged(); };
    connect(document->model(), &QStandardItemModel::rowsInserted, keeper, changed);
    connect(document->model(), &QStandardItemModel::rowsRemoved, keeper, changed);
    // The mapper writes every editor back when it loses focus, also when nothing was typed: the
    // comment comes back reworded by the toolkit and the view, which has no editable property,
    // as an empty value. Only typing and real page data count as changes.
    auto commentTyped = std::make_shared<bool>(false);
    // Typing is what makes an undo step; putting a page's comment into the editor is none.
    connect(comment, &QTextDocument::undoAvailable, keeper, [commentTyped](bool typed) {
        if (typed)
            *commentTyped = true;
    });
    connect(document, &NotesDocument::noteChanged, keeper,
            [this, commentTyped](int, NotesDocument::Part part) {
                // Review data changes through undo steps, which the history counts, or as the
                // stamp of an edit that counts itself; a step undone leaves no change behind.
                if (part == NotesDocument::Part::Review)
                    return;
                if (part == NotesDocument::Part::Comment) {
                    if (!*commentTyped)
                        return;
                    *commentTyped = false;
                }
                keeper->markChanged();
            });
}

QByteArray NotesFiles::serializePages() const
{
    if (document->pageCount() == 0)
        return {};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!NotesFile::writeNotes(&buffer, *document, fileVersionMajor, fileVersionMinor))
        return {};
    return buffer.data();
}

bool NotesFiles::lockBeforeLoading()
{
    if (!keeper || keeper->lock(notesFileName) != NotesGuard::NotesLock::State::HeldByOther)
        return true;
    const QMessageBox::StandardButton answer =
        Dialogs::current().warning(window, tr("WARNING"),
                                   tr("The notes file\n%1\nis being edited by %2.\nOpen it view-only?")
                                       .arg(native(notesFileName), keeper->lockOwner()),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        hooks.becomeViewOnly();
        return true;
    }
    // Not opened: nothing of that file may be written by this window.
    notesFileName = keeper->notesPath();
    return false;
}

QString NotesFiles::offerRecovery(bool *restored)
{
    *restored = false;
    if (!keeper)
        return notesFileName;
    const QString copy = NotesGuard::recoveryFileFor(notesFileName);
    const QFileInfo copyInfo(copy);
    const QFileInfo fileInfo(notesFileName);
    if (!copyInfo.exists() || (fileInfo.exists() && copyInfo.lastModified() <= fileInfo.lastModified()))
        return notesFileName;

    const QString beside = NotesGuard::besideName(notesFileName);
    const QMessageBox::StandardButton answer = Dialogs::current().question(
        window, tr("QUESTION"),
        tr("Notes of\n%1\nthat were never saved were kept in a recovery copy on %2.\n"
           "Yes restores them. No keeps both: the copy is put beside the file as\n%3\n"
           "Discard deletes the copy.")
            .arg(native(notesFileName), QLocale().toString(copyInfo.lastModified(), QLocale::ShortFormat),
                 native(beside)),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Discard, QMessageBox::Yes);
    if (answer == QMessageBox::Yes) {
        *restored = true;
        return copy;
    }
    if (answer == QMessageBox::Discard)
        QFile::remove(copy);
    else if (!NotesGuard::moveFile(copy, beside))
        tell(tr("the recovery copy %1 could not be moved to %2; it stays where it is")
                 .arg(native(copy), native(beside)));
    return notesFileName;
}

bool NotesFiles::confirmOverwriteChanged(const QString &target, bool *askedForOtherName)
{
    *askedForOtherName = false;
    if (!keeper || !NotesGuard::sameFile(target, keeper->notesPath()))
        return true;
    // What could not be read of a damaged file is lost once it is written over.
    QString reason;
    if (keeper->loadedDamaged())
        reason = tr("was damaged when it was opened; only part of it could be read");
    else if (keeper->changedOnDisk())
        reason = tr("was changed on disk since it was opened or saved here");
    else
        return true;
    const QMessageBox::StandardButton answer = Dialogs::current().warning(
        window, tr("WARNING"),
        tr("The notes file\n%1\n%2.\n"
           "Yes overwrites it with these notes. Save keeps it and saves these notes under "
           "another name. Cancel saves nothing.")
            .arg(native(target), reason),
        QMessageBox::Yes | QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer == QMessageBox::Save) {
        *askedForOtherName = true;
        return false;
    }
    return answer == QMessageBox::Yes;
}

void NotesFiles::keepPagesOnClose()
{
    hooks.submitPendingEdits();
    QString target = notesFileName;
    QString reason;
    if (keeper && !target.isEmpty()) {
        if (keeper->loadedDamaged())
            reason = tr("was damaged when it was opened");
        else if (keeper->changedOnDisk())
            reason = tr("was changed on disk by someone else");
        if (!reason.isEmpty())
            target = NotesGuard::besideName(notesFileName);
    }

    QString failure;
    if (!target.isEmpty()) {
        const NotesFile::SaveResult result =
            NotesFile::saveNotesFile(target, *document, fileVersionMajor, fileVersionMinor);
        if (result.ok) {
            if (!keeper)
                return;
            if (reason.isEmpty()) {
                keeper->saved(target);
            } else {
                keeper->removeRecoveryCopy();
                tell(tr("%1 %2; the notes were saved beside it as %3")
                         .arg(native(notesFileName), reason, native(target)));
            }
            return;
        }
        failure = tr("could not be saved to %1 (%2)").arg(native(target), result.errorString);
    } else {
        failure = tr("have no notes file");
    }

    // Nowhere else to keep them: the recovery copy in the user's data folder.
    if (keeper && keeper->writeRecoveryCopy(true))
        tell(tr("the notes %1; they are kept in %2").arg(failure, native(keeper->recoveryFile())));
    else
        tell(tr("the notes %1 and no recovery copy could be written").arg(failure));
}
