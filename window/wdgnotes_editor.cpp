// The notes window as a program of its own: files dropped on it, zoom, the page number, the
// modified marker and the question before unsaved changes are closed away.

#include "scene/selectionhidden.h"
#include "window/wdgnotes.h"

#include "base/dialogs.h"
#include "io/filecheck.h"
#include "io/notesdocument.h"
#include "window/notesfiles.h"
#include "window/noteskeeper.h"
#include "window/notesmeasurer.h"
#include "window/notesstylebar.h"
#include "window/noteszoomstrip.h"
#include "window/workspacesettings.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDataWidgetMapper>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTextDocument>
#include <QUrl>

#include <functional>

namespace {

// Compared case-insensitively by isNotesFile, so "review.NTS" counts as a notes file too.
const QString NotesSuffix = QStringLiteral("nts");

// Filters events for the window without giving it another virtual to override, and watches the
// text items of the page shown for typing, which the undo history does not record.
class EditorEvents : public QObject
{
public:
    using Filter = std::function<bool(QObject *, QEvent *)>;

    // Parented to the window, so it is deleted with it; every event it filters goes to the given
    // function.
    EditorEvents(WdgNotes *window, Filter filter)
        : QObject(window)
        , window(window)
        , filter(std::move(filter))
    {
    }

    // Each change to the item's text marks the notes changed. Qt::UniqueConnection makes a
    // repeated call for the same item, as on every return to its page, add no second connection.
    // Without a keeper (view-only) or without an item nothing is connected.
    void watchText(QGraphicsTextItem *item)
    {
        NotesKeeper *keeper = window->notesKeeper();
        if (keeper && item)
            connect(item->document(), &QTextDocument::contentsChanged, keeper, &NotesKeeper::markChanged,
                    Qt::UniqueConnection);
    }

protected:
    // The filter's answer stands: true swallows the event, false passes it on to its target.
    bool eventFilter(QObject *watched, QEvent *event) override { return filter(watched, event); }

private:
    WdgNotes *window;
    Filter filter;
};

// Rebuilt on every call from the formats QImageReader reports, lowercased so that droppableFiles
// can compare them with a lowercased file suffix.
QStringList imageSuffixes()
{
    QStringList suffixes;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray &format : formats)
        suffixes << QString::fromLatin1(format).toLower();
    return suffixes;
}

// Only the last suffix counts: "pages.old.nts" is a notes file, "pages.nts.bak" is not.
bool isNotesFile(const QString &path)
{
    return QFileInfo(path).suffix().compare(NotesSuffix, Qt::CaseInsensitive) == 0;
}

} // namespace

// The strip asks for the page position through the lambda whenever it needs it, so its label
// follows the mapper's current row, the page count and that page's review status. notesView,
// noteMapper, notesDocument and measurer must exist before this runs.
void WdgNotes::createEditorControls()
{
    zoomStrip = new NotesZoomStrip(this, notesView, [this] {
        const int row = noteMapper->currentIndex();
        return NotesZoomStrip::PagePosition{row, notesDocument->pageCount(),
                                            reviewStatusText(notesDocument->review(row))};
    });
    measurer->showIn(zoomStrip);

    // How to start, over an empty view.
    emptyHint = new QLabel(notesView->viewport());
    emptyHint->setObjectName(QStringLiteral("emptyHint"));
    emptyHint->setAlignment(Qt::AlignCenter);
    emptyHint->setStyleSheet(QStringLiteral("color: gray; font-size: 16pt;"));
    emptyHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    emptyHint->hide();

    // The resize check runs for every watched event; the drop handling only for drag events in a
    // standalone window.
    editorEvents = new EditorEvents(this, [this](QObject *watched, QEvent *event) {
        const QEvent::Type type = event->type();
        // The viewport is resized once the scroll bars have their place.
        if (type == QEvent::Resize && watched == notesView->viewport() && !emptyHint->isHidden())
            emptyHint->setGeometry(notesView->viewport()->rect());
        // Events passed on here go to their target as if no filter were installed.
        if (!standalone || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
            return false;
        // The cast holds because the drag enter and drag move events derive from QDropEvent.
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList files = droppableFiles(drop->mimeData());
        if (files.isEmpty())
            return false; // text dragged into an editor, say
        // Accepting enter and move with a copy action is what lets the drop arrive; only the drop
        // itself opens anything.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (type == QEvent::Drop)
            dropFiles(files);
        return true;
    });
    // Drops on the view reach its viewport, not the window, so both carry the filter.
    notesView->viewport()->installEventFilter(editorEvents);
    installEventFilter(editorEvents);

    // While the file keeping reads pages, each inserted row would relabel the strip; the pagesRead
    // hook refreshes the label once when reading ends instead.
    const auto pagesChanged = [this] {
        if (!files->isReadingPages())
            zoomStrip->updatePageLabel();
        updateEmptyHint();
    };
    connect(noteModel, &QStandardItemModel::rowsInserted, this, pagesChanged);
    connect(noteModel, &QStandardItemModel::rowsRemoved, this, pagesChanged);
    connect(noteModel, &QStandardItemModel::modelReset, this, pagesChanged);
    // Each page turned to has its text items watched for typing.
    connect(noteMapper, &QDataWidgetMapper::currentIndexChanged, this, [this](int row) {
        watchTextItems(pageScene(row));
        zoomStrip->updatePageLabel();
    });
}

void WdgNotes::setStandalone(bool on)
{
    standalone = on;
    setAcceptDrops(on);
    notesView->viewport()->setAcceptDrops(on);
    // Without a host these would promise what nothing answers.
    hideWindowCheck->setVisible(!on);
    sendViewCheck->setVisible(!on);
    updateEmptyHint();
    if (on)
        restoreWorkspace();
    if (!on || viewOnly)
        return;
    // The toolkit shows "[*]" as the modified marker; every title this window sets gets one.
    const auto markTitle = [this](const QString &title) {
        // The "[*]" check stops the recursion: setting "Notes" makes "Notes[*]", whose own
        // windowTitleChanged finds the marker and sets nothing.
        if (standalone && !viewOnly && !title.contains(QLatin1String("[*]")))
            setWindowTitle(title + QLatin1String("[*]"));
    };
    connect(this, &QWidget::windowTitleChanged, this, markTitle);
    // A window without a title yet gets the default one, marked.
    markTitle(windowTitle().isEmpty() ? tr("Quillmark - new notes") : windowTitle());
    if (NotesKeeper *keeper = notesKeeper())
        connect(keeper, &NotesKeeper::unsavedChangesChanged, this, &WdgNotes::updateModifiedMarker);
    updateModifiedMarker();
}

// The toolkit shows the "[*]" of the title as "*" only while the window is modified, which here
// needs a standalone, editing window whose keeper holds unsaved changes.
void WdgNotes::updateModifiedMarker()
{
    if (standalone)
        setWindowModified(!viewOnly && notesKeeper() && notesKeeper()->hasUnsavedChanges());
}

// Nothing is watched for a null or non-notes scene or without a keeper; otherwise text inserted
// later and text already on the page are both watched.
void WdgNotes::watchTextItems(QGraphicsScene *scene)
{
    auto *scenes = qobject_cast<NotesScene *>(scene);
    auto *events = static_cast<EditorEvents *>(editorEvents);
    if (!scenes || !notesKeeper())
        return;
    connect(scenes, &NotesScene::textInserted, events, &EditorEvents::watchText, Qt::UniqueConnection);
    const QList<QGraphicsItem *> items = scene->items();
    for (QGraphicsItem *item : items) {
        // The type check makes the static_cast valid.
        if (item->type() == NotesTextItem::Type)
            events->watchText(static_cast<NotesTextItem *>(item));
    }
}

QString WdgNotes::statusMessage() const
{
    return zoomStrip->statusMessage();
}

// Shown only in a standalone window without pages. The viewer's hint leaves out images because
// droppableFiles takes none in view-only mode.
void WdgNotes::updateEmptyHint()
{
    const bool empty = standalone && notesDocument->pageCount() == 0;
    if (empty) {
        emptyHint->setText(viewOnly ? tr("Drop a notes file here, or click \"Load existing Notes\".")
                                    : tr("Drop images or a notes file here, or click \"New Note\"."));
        emptyHint->setGeometry(notesView->viewport()->rect());
    }
    emptyHint->setVisible(empty);
}

void WdgNotes::restoreWorkspace()
{
    // The window's place is restored in both modes; the style bar only exists to matter when
    // editing.
    WorkspaceSettings::restoreWindow(this, pageSplitter);
    if (viewOnly)
        return;
    styleBar->restoreRemembered();
}

void WdgNotes::saveWorkspace()
{
    if (standalone)
        WorkspaceSettings::saveWindow(this, pageSplitter);
}

// Whatever is hidden here returns to its previous state, so a strip hidden before the grab stays
// hidden after it.
QPixmap WdgNotes::grabPage(const QRect &area)
{
    QWidget *statusRow = zoomStrip->strip();
    const bool stripHidden = statusRow->isHidden();
    const bool lockHidden = toolLockLabel->isHidden();
    statusRow->hide();
    toolLockLabel->hide();
    // The unselected guard keeps the shown scene's selection marks out of the picture while it
    // lives.
    const SelectionHidden unselected(notesView->scene());
    // The default area, with size -1 by -1, makes QWidget::grab take the whole view.
    const QPixmap page = notesView->grab(area);
    statusRow->setHidden(stripHidden);
    toolLockLabel->setHidden(lockHidden);
    return page;
}

double WdgNotes::zoomFactor() const
{
    return zoomStrip->zoomFactor();
}

bool WdgNotes::isPageFitted() const
{
    return zoomStrip->isPageFitted();
}

// Null data or data without URLs gives an empty list; remote URLs are skipped. In view-only mode
// the image list is empty, so dropping "a.png" and "b.nts" yields only "b.nts".
QStringList WdgNotes::droppableFiles(const QMimeData *data) const
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    const QStringList images = viewOnly ? QStringList() : imageSuffixes();
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (isNotesFile(path) || images.contains(QFileInfo(path).suffix().toLower()))
            files << path;
    }
    return files;
}

// Two notes files in one drop open nothing, not even the images dropped with them.
void WdgNotes::dropFiles(const QStringList &files)
{
    QStringList notes;
    QStringList images;
    for (const QString &file : files)
        (isNotesFile(file) ? notes : images) << file;
    if (notes.size() > 1) {
        Dialogs::current().warning(this, tr("WARNING"), tr("Only one notes file can be opened at a time."),
                                   QMessageBox::Ok);
        return;
    }
    // Cancelling the question about the current pages also drops the images, which would otherwise
    // land on pages meant to be discarded.
    if (!notes.isEmpty() && !openNotesFile(notes.constFirst()))
        return;
    if (images.isEmpty() || viewOnly)
        return;
    const QStringList unread = addImagePages(images);
    if (!unread.isEmpty()) {
        QStringList shown;
        for (const QString &file : unread)
            shown << QDir::toNativeSeparators(file);
        Dialogs::current().warning(this, tr("WARNING"),
                                   tr("These files could not be read as pictures:\n%1").arg(shown.join('\n')),
                                   QMessageBox::Ok);
    }
}

// The question comes only when pages are shown; the path is made absolute before the file keeping
// takes it.
bool WdgNotes::openNotesFile(const QString &path)
{
    if (notesDocument->pageCount() > 0 && !cleanNotes())
        return false;
    files->takeFrom(QFileInfo(path).absoluteFilePath());
    return true;
}

// In view-only mode every file counts as unread. For "a.png", "b.txt", "c.jpg" with b unreadable,
// pages for a and c are appended, a is shown and ["b.txt"] is answered.
QStringList WdgNotes::addImagePages(const QStringList &files)
{
    if (viewOnly)
        return files;
    QStringList unread;
    int firstRow = -1;
    for (const QString &file : files) {
        // Only a regular file: a dropped FIFO would block the window, a device never end.
        QFile input;
        if (!FileCheck::openRegular(input, file)) {
            unread << file;
            continue;
        }
        // The reader's allocation limit keeps a hostile header from asking for gigabytes.
        QImageReader reader(&input);
        // Orientation metadata, such as a camera's rotation tag, is applied to the picture.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull()) {
            unread << file;
            continue;
        }
        // Only the last suffix is dropped: "scan.v2.png" gives the title "scan.v2".
        const int row = appendPage(QFileInfo(file).completeBaseName());
        // addPicture acts on the current page, so each new page is made current before its picture
        // is added.
        noteMapper->setCurrentIndex(row);
        addPicture(image);
        if (firstRow < 0)
            firstRow = row;
    }
    if (firstRow >= 0) {
        noteMapper->setCurrentIndex(firstRow);
        updateButtons(firstRow);
        drawScene(firstRow);
    }
    return unread;
}

bool WdgNotes::addPastedPicture(const QImage &image)
{
    const int row = noteMapper->currentIndex();
    // The current row must be a page with its cells in the document.
    if (viewOnly || image.isNull() || !notesDocument->hasPageCells(row))
        return false;
    addPicture(image);
    updateButtons(row);
    drawScene(row);
    // A window hidden so the user could prepare the picture comes back with it.
    if (isHidden() && hideWindowCheck->isChecked())
        showNormal();
    return true;
}

// The workspace is saved on every close attempt, even one the user cancels afterwards.
void WdgNotes::closeEvent(QCloseEvent *event)
{
    saveWorkspace();
    NotesKeeper *keeper = notesKeeper();
    if (!standalone || viewOnly || !keeper) {
        QWidget::closeEvent(event);
        return;
    }
    submitPendingEdits();
    // A new window whose pages were all deleted and which never had a file closes without asking,
    // even with changes recorded.
    const bool nothingToSave = notesDocument->pageCount() == 0 && files->fileName().isEmpty();
    if (!keeper->hasUnsavedChanges() || nothingToSave) {
        QWidget::closeEvent(event);
        return;
    }
    const QMessageBox::StandardButton answer = Dialogs::current().question(
        this, tr("QUESTION"), tr("The notes have unsaved changes.\nSave them before closing?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save) {
        const bool saved = files->saveCurrent();
        // A failed save keeps the window open with its pages.
        if (!saved) {
            event->ignore();
            return;
        }
    } else if (answer == QMessageBox::Discard) {
        // Without pages the destructor writes nothing and drops the recovery copy.
        clearAllNotes();
    } else {
        // Cancel, or closing the question box, keeps the window open.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
