// The link to the host inspection application, the clipboard, the small view operations and the
// export slots.

#include "window/wdgnotes.h"

#include "io/notesdocument.h"
#include "scene/notesconstants.h"
#include "scene/notespictureitem.h"
#include "window/notesexporter.h"
#include "window/notesfiles.h"
#include "window/noteszoomstrip.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDataWidgetMapper>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QUndoStack>

#include <memory>

// Takes the pixmap the host made, turns it into a movable, selectable picture on the page now
// shown, and records the host view rectangle and layers with that page. It then refreshes the
// buttons and redraws. If the hide-window box is checked, the window comes back; addNewNote hid it
// while the host view was set up.
void WdgNotes::createdImage(QPixmap *image, QList<DsvLayer> layers, QRectF rect)
{
    // A null pointer returns before the page, the buttons or the window are touched.
    if (!image)
        return;

    // The window owns the host's picture from here on.
    std::unique_ptr<QPixmap> owned(image);
    // The item is built from the pixmap while the host's object still exists; the next line
    // deletes that object.
    auto picture = std::make_unique<NotesPictureItem>(*owned);
    owned.reset();
    picture->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
    picture->setZValue(PictureZ);
    const QVariantMap layerMap = layerListToMap(layers);
    // The true flag marks a picture that came from the host. Pasted pictures in addPicture get
    // false.
    picture->setData(PictureHasLayersKey, true);
    picture->setData(PictureLayersKey, layerMap);
    // With the origin at the middle of the picture, transforms set on the item act about its
    // centre rather than its top-left corner.
    picture->setTransformOriginPoint(picture->boundingRect().center());

    // The picture goes to the page the mapper shows. If that row has no scene, the unique_ptr
    // still owns the item and deletes it when this method returns.
    const int row = noteMapper->currentIndex();
    if (QGraphicsScene *scene = notesDocument->scene(row)) {
        scene->addItem(picture.release());
        notesDocument->noteEdited(row);
        notesDocument->setViewRect(row, rect);
        // The page remembers the layers of its host pictures so that the view can be shown again
        // and exported; later pictures win for layers of the same name.
        if (!layerMap.isEmpty()) {
            // The merge keeps the page's own layers and overwrites equal names: page {A:1, B:2}
            // plus picture {B:3, C:4} gives {A:1, B:3, C:4}.
            QVariantMap pageMap = notesDocument->layerMap(row);
            for (auto it = layerMap.cbegin(); it != layerMap.cend(); ++it)
                pageMap.insert(it.key(), it.value());
            notesDocument->setLayerMap(row, pageMap);
        }
    }

    // Buttons and drawing are refreshed even when no scene took the picture.
    updateButtons(row);
    drawScene(row);

    if (hideWindowCheck->isChecked()) {
        showNormal();
        repaint();
    }
}

void WdgNotes::setSendView(bool on)
{
    sendView = on;
}

void WdgNotes::rubberBandChanged(QRect viewportRect, QPointF, QPointF)
{
    // The view reports an empty rectangle when the band ends; the last real one is kept.
    if (viewportRect.isValid())
        rubberBandRect = notesView->rubberBandRect();
}

void WdgNotes::setRubberBandSelection(QGraphicsView::DragMode mode)
{
    notesView->setDragMode(mode);
}

void WdgNotes::copyToClipBoard()
{
    // Copies only the area of the last rubber band that rubberBandChanged kept.
    const QPixmap frame = grabPage(rubberBandRect);
    QGuiApplication::clipboard()->setImage(frame.toImage());
    // Clearing the rectangle means a later copy passes an empty rectangle unless a new band has
    // been drawn.
    rubberBandRect = QRect();
}

void WdgNotes::copyAllToClipBoard()
{
    QGuiApplication::clipboard()->setImage(grabPage().toImage());
}

bool WdgNotes::addClipboardPicture()
{
    return addPicture(QGuiApplication::clipboard()->image());
}

// Returns false only for a null image. The picture is flagged as having no host layers.
bool WdgNotes::addPicture(const QImage &image)
{
    if (image.isNull())
        return false;

    auto picture = std::make_unique<NotesPictureItem>(QPixmap::fromImage(image));
    picture->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
    picture->setZValue(PictureZ);
    picture->setData(PictureHasLayersKey, false);

    const int row = noteMapper->currentIndex();
    if (QGraphicsScene *scene = notesDocument->scene(row)) {
        scene->addItem(picture.release());
        notesDocument->noteEdited(row);
        // The page no longer shows the host's view.
        notesDocument->setViewRect(row, QRectF());
        notesDocument->setLayerMap(row, QVariantMap());
    }
    return true;
}

void WdgNotes::copyFromClipBoard(QPointF)
{
    // A view-only window ignores the paste. A clipboard without an image changes nothing and
    // redraws nothing.
    if (viewOnly || !addClipboardPicture())
        return;
    const int row = noteMapper->currentIndex();
    updateButtons(row);
    drawScene(row);
}

void WdgNotes::shrinkToItems()
{
    // The scene rectangle shrinks to the bounding box of its items.
    if (QGraphicsScene *scene = notesView->scene())
        scene->setSceneRect(scene->itemsBoundingRect());
}

QRectF WdgNotes::dina4Rect()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the result is a null rectangle.
    if (!screen)
        return QRectF();
    // DIN A4 edges in millimetres divided by 2.54.
    return QRectF(0, 0, screen->logicalDotsPerInchX() * 82.67716535433071,
                  screen->logicalDotsPerInchY() * 116.92913385826772);
}

void WdgNotes::createExporter()
{
    // The exporter reaches the window only through these callbacks. Each one reads the window's
    // state at the moment it is called, not when the hooks are built.
    NotesExporter::Window hooks;
    hooks.notesFileName = [this] { return files->fileName(); };
    hooks.submitPendingEdits = [this] { submitPendingEdits(); };
    hooks.grabPage = [this] { return grabPage(); };
    hooks.shownPage = [this] {
        // The shown page is described by the editors' current text, the comment as HTML, the
        // view's scene and the review status of the row that owns that scene.
        return NotesRender::PageContent{
            titleEdit->text(), dateEdit->text(), commentEdit->toHtml(), notesView->scene(),
            reviewStatusText(notesDocument->review(notesDocument->rowOfScene(notesView->scene())))};
    };
    hooks.showStatusMessage = [this](const QString &text) { zoomStrip->showStatusMessage(text); };
    hooks.showFirstPage = [this] { noteMapper->toFirst(); };
    hooks.pushStep = [this](QUndoCommand *step) { undoStack->push(step); };
    exporter = new NotesExporter(this, notesDocument, notesView, std::move(hooks));
}

void WdgNotes::onSaveUrf()
{
    exporter->saveUrf();
}

void WdgNotes::toSaveImages()
{
    exporter->saveImages();
}

void WdgNotes::onExportToPdf()
{
    exporter->exportPdf();
}
