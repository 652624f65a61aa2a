// Note pages: adding, deleting, clearing, showing and navigating.

#include "window/wdgnotes.h"

#include "base/clock.h"
#include "base/dialogs.h"
#include "io/notesdocument.h"
#include "io/pagemodel.h"
#include "scene/notesconstants.h"
#include "scene/notespictureitem.h"
#include "scene/wdgresizecommand.h"
#include "window/notesfiles.h"
#include "window/notesmeasurer.h"
#include "window/notesreviewpanel.h"
#include "window/notesstylebar.h"
#include "window/noteszoomstrip.h"
#include "window/workspacesettings.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QDataWidgetMapper>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QUndoStack>

QGraphicsScene *WdgNotes::pageScene(int row) const
{
    return notesDocument->scene(row);
}

NotesScene *WdgNotes::createPageScene()
{
    return new NotesScene(nullptr);
}

void WdgNotes::addNewNote()
{
    if (Dialogs::current().question(this, tr("QUESTION"), tr("Add new node?"),
                                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;

    const int newRow = appendPage(tr("Note-%1").arg(noteMapper->currentIndex() + 1));
    noteMapper->setCurrentIndex(newRow);

    // Gets the window out of the way so the user can set up the host's view for the picture.
    if (hideWindowCheck->isChecked())
        hide();

    QMenu menu(this);
    QAction *fromHost = menu.addAction(tr("Copy in Veritrace."));
    menu.addAction(tr("Copy from Clipboard."));
    QAction *chosen = Dialogs::current().popupMenu(&menu, QCursor::pos());
    if (chosen && chosen == fromHost) {
        emit createImage();
        return;
    }

    // Without an image on the clipboard the page stays empty; a window hidden for the picture
    // comes back, or nothing would ever show it again.
    if (!addClipboardPicture()) {
        if (isHidden() && hideWindowCheck->isChecked())
            showNormal();
        return;
    }

    if (hideWindowCheck->isChecked()) {
        hideWindowCheck->setChecked(false);
        showNormal();
    }
    const int row = noteMapper->currentIndex();
    updateButtons(row);
    drawScene(row);
}

int WdgNotes::appendPage(const QString &title)
{
    NotesDocument::Note note;
    note.title = title;
    note.date = Clock::now().toString(QLatin1String(Page::DateFormat));
    note.scene = createPageScene();
    note.review = NotesDocument::newReview(WorkspaceSettings::reviewerName());
    return notesDocument->appendPage(note);
}

void WdgNotes::deleteNote()
{
    const int row = noteMapper->currentIndex();
    if (row < 0)
        return;
    if (Dialogs::current().warning(this, tr("WARNING"), tr("You want remove this note?"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;

    // Commands on the stack may point at the page's items and scene.
    undoStack->clear();
    const NotesDocument::OwnedScene taken = notesDocument->takePage(row);

    // The deleted page stays in the view until the next one is shown, so that the style chosen
    // on it carries over like on any other page switch.
    const int rows = notesDocument->pageCount();
    if (rows == 0) {
        detachView();
        clearEditors();
        updateButtons(-1);
    } else if (row >= rows) {
        noteMapper->toFirst();
    } else {
        noteMapper->setCurrentIndex(row);
    }

    // The scene goes when taken does, after the view has let go of it.
    if (taken && taken.get() == notesView->scene())
        detachView();
}

bool WdgNotes::cleanNotes()
{
    if (notesDocument->pageCount() == 0)
        return true;

    if (!viewOnly) {
        const QMessageBox::StandardButton answer =
            Dialogs::current().warning(this, tr("WARNING"), tr("You want save notes?"),
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::No)
            return true;
        if (answer != QMessageBox::Yes)
            return false;
        // The user asked to keep the notes: without a file that holds them nothing is cleared.
        if (!files->askAndSave())
            return false;
    }

    clearAllNotes();
    return true;
}

void WdgNotes::clearAllNotes()
{
    // Commands on the stack point at items and scenes that are about to go.
    undoStack->clear();
    detachView();
    notesDocument->clear();
    clearEditors();
    updateButtons(-1);
}

void WdgNotes::dropSceneConnections()
{
    for (const QMetaObject::Connection &connection : std::as_const(sceneConnections))
        disconnect(connection);
    sceneConnections.clear();
}

void WdgNotes::detachView()
{
    dropSceneConnections();
    notesView->setScene(nullptr);
}

void WdgNotes::clearEditors()
{
    titleEdit->clear();
    dateEdit->clear();
    commentEdit->clear();
    reviewPanel->showNote(-1);
}

void WdgNotes::drawScene(int row)
{
    if (notesDocument->hasPageCells(row)) {
        NotesScene *previous = currentScene();
        dropSceneConnections();

        NotesScene *scene = notesDocument->notesScene(row);

        // The style the user chose follows him to the next page; the line style and mode do not.
        // Only new items take it: the annotations of the page shown keep theirs.
        if (previous && scene && previous != scene)
            scene->adoptStyle(*previous);
        else if (!previous && scene && standalone)
            styleBar->applyRemembered(scene); // the style of the last session, or of a page deleted since
        // A gesture cannot go on on a page that is no longer shown.
        if (previous && previous != scene)
            previous->cancelGesture(false);

        notesView->setScene(scene);

        if (scene)
            connectScene(scene);
        measurer->pageShown(scene);

        const QRectF rect = notesDocument->viewRect(row);
        const QVariantMap layerMap = notesDocument->layerMap(row);
        // A pasted picture's page has a null rectangle: there is no host view to go back to.
        if (!rect.isNull() && !layerMap.isEmpty()) {
            const QList<DsvLayer> layers = layerListFromMap(layerMap);
            if (sendView)
                emit showNotePos(rect, layers);
        }
        zoomStrip->keepFitted();
        // A reader who turned to this page and stays on it a moment gets the pictures of the
        // pages beside it decoded meanwhile, so that paging on shows them at once; paging fast,
        // opening a file or exporting decodes nothing ahead.
        if (previous && scene && previous != scene)
            decodeAheadTimer()->start();
    }
    reviewPanel->showNote(row);
    updateButtons(row);
}

QTimer *WdgNotes::decodeAheadTimer()
{
    if (!aheadTimer) {
        aheadTimer = new QTimer(this);
        aheadTimer->setSingleShot(true);
        aheadTimer->setInterval(DecodeAheadDelayMs);
        connect(aheadTimer, &QTimer::timeout, this, [this] {
            const int row = noteMapper->currentIndex();
            for (const int next : {row + 1, row - 1}) {
                if (next < 0 || next >= notesDocument->pageCount())
                    continue;
                for (const QGraphicsPixmapItem *item : notesDocument->items(next).pictures) {
                    if (const auto *picture = dynamic_cast<const NotesPictureItem *>(item))
                        picture->decodeAhead();
                }
            }
        });
    }
    return aheadTimer;
}

void WdgNotes::connectScene(NotesScene *scene)
{
    scene->setReadOnly(viewOnly);
    sceneConnections << connect(scene, &NotesScene::itemMoved, this, &WdgNotes::itemMoved)
                     << connect(scene, &NotesScene::textInserted, this, &WdgNotes::textInserted)
                     << connect(scene, &NotesScene::itemSelected, this, &WdgNotes::itemSelected)
                     << connect(scene, &NotesScene::arrowInserted, this, &WdgNotes::arrowInserted)
                     << connect(scene, &NotesScene::circleInserted, this, &WdgNotes::circleInserted)
                     << connect(scene, &NotesScene::rectangleInserted, this, &WdgNotes::rectangleInserted)
                     << connect(scene, &NotesScene::copyToClipBoard, this, &WdgNotes::copyToClipBoard)
                     << connect(scene, &NotesScene::copyAllToClipBoard, this, &WdgNotes::copyAllToClipBoard)
                     << connect(scene, &NotesScene::setRubberBandSelection, this,
                                &WdgNotes::setRubberBandSelection)
                     << connect(scene, &NotesScene::freehandLineInserted, this,
                                &WdgNotes::freehandLineInserted)
                     << connect(scene, &NotesScene::polyLineInserted, this, &WdgNotes::polyLineInserted)
                     << connect(this, &WdgNotes::spaceBarPressed, scene, &NotesScene::spaceBarPressed)
                     << connect(scene, &NotesScene::copyFromClipBoard, this, &WdgNotes::copyFromClipBoard);
    scene->setResizeReport([this](QGraphicsItem *item, const QVariant &oldGeometry) {
        undoStack->push(new WdgResizeCommand(item, oldGeometry));
    });
    const QList<QGraphicsItem *> items = scene->items();
    for (QGraphicsItem *item : items) {
        if (item->type() != Notes::TextType)
            continue;
        // Between an item and its own scene: made once, kept while the page is not shown.
        if (auto *text = dynamic_cast<NotesTextItem *>(item)) {
            connect(text, &NotesTextItem::lostFocus, scene, &NotesScene::editorLostFocus,
                    Qt::UniqueConnection);
            connect(text, &NotesTextItem::selectedChange, scene, &NotesScene::itemSelected,
                    Qt::UniqueConnection);
        }
    }
}

void WdgNotes::updateButtons(int row)
{
    previousButton->setEnabled(row > 0);
    nextButton->setEnabled(row < notesDocument->pageCount() - 1);
}
