#include "scene/notesscene.h"

#include "base/dialogs.h"
#include "scene/arrowgesture.h"
#include "scene/circlegesture.h"
#include "scene/framecopygesture.h"
#include "scene/freehandgesture.h"
#include "scene/measuregesture.h"
#include "scene/polylinegesture.h"
#include "scene/rectanglegesture.h"
#include "scene/selectmovegesture.h"
#include "scene/textgesture.h"

#include <QAction>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QTextCursor>

#include <algorithm>

namespace {
bool anyOfType(const QList<QGraphicsItem *> &items, int type)
{
    return std::any_of(items.cbegin(), items.cend(),
                       [type](const QGraphicsItem *item) { return item->type() == type; });
}
} // namespace

template <class Item, class Change> void NotesScene::changeFirstSelected(Change change)
{
    // Only the first selected item takes the style, and only when it is of the kind the style
    // belongs to; the page is repainted whenever any selected item is of that kind.
    const QList<QGraphicsItem *> selected = selectedItems();
    if (!anyOfType(selected, Item::Type))
        return;
    if (selected.first()->type() == Item::Type)
        change(static_cast<Item *>(selected.first()));
    update();
}

NotesScene::NotesScene(QObject *parent)
    : QGraphicsScene(parent)
{
    // The toolkit's index files every item in each cell it covers of a grid that it makes finer as
    // items are added: items of some size (many arrows over one picture) were filed thousands of
    // times each, so memory and paint time grew with the square of their number. A fixed grid of
    // 32 cells, the one a page of fewer than 33 items always had, keeps it linear.
    setBspTreeDepth(5);

    auto selectMoveGesture = std::make_unique<SelectMoveGesture>(*this);
    auto polyLineGesture = std::make_unique<PolyLineGesture>(*this);
    selectMove = selectMoveGesture.get();
    polyLine = polyLineGesture.get();
    gestures[InsertArrow] = std::make_unique<ArrowGesture>(*this);
    gestures[InsertText] = std::make_unique<TextGesture>(*this);
    gestures[SelectMove] = std::move(selectMoveGesture);
    gestures[InsertCircle] = std::make_unique<CircleGesture>(*this);
    gestures[InsertRectangle] = std::make_unique<RectangleGesture>(*this);
    gestures[InsertPolyLine] = std::move(polyLineGesture);
    gestures[InsertFreehandLine] = std::make_unique<FreehandGesture>(*this);
    auto measureGesture = std::make_unique<MeasureGesture>(*this);
    measure = measureGesture.get();
    gestures[Measure] = std::move(measureGesture);
    frameCopy = std::make_unique<FrameCopyGesture>(*this);
}

NotesScene::~NotesScene()
{
    // The guide line lives outside the scene; previews are freed with it.
    dropGesture();
    // Text items report focus loss to this scene; the base destructor deletes the items after
    // this part of the scene is gone, so those reports must not reach it any more.
    const QList<QGraphicsItem *> all = items();
    for (QGraphicsItem *item : all) {
        if (item->type() == NotesTextItem::Type)
            static_cast<NotesTextItem *>(item)->disconnect(this);
    }
}

void NotesScene::setLineColor(const QColor &color)
{
    m_lineColor = color;
    changeFirstSelected<NotesArrow>([&](NotesArrow *arrow) { arrow->setColor(color); });
}

void NotesScene::setTextColor(const QColor &color)
{
    m_textColor = color;
    changeFirstSelected<NotesTextItem>([&](NotesTextItem *text) { text->setDefaultTextColor(color); });
}

void NotesScene::setFont(const QFont &font)
{
    m_font = font;
    changeFirstSelected<NotesTextItem>([&](NotesTextItem *text) { text->setFont(font); });
}

void NotesScene::setLineWidth(int width)
{
    m_lineWidth = width;
}

void NotesScene::setLineStyle(Qt::PenStyle style)
{
    m_lineStyle = style;
}

void NotesScene::adoptStyle(const NotesScene &other)
{
    m_lineColor = other.m_lineColor;
    m_lineWidth = other.m_lineWidth;
    m_textColor = other.m_textColor;
    m_font = other.m_font;
}

bool NotesScene::isFrameCopyPending() const
{
    return frameCopy->isPending();
}

NotesGesture *NotesScene::gestureFor(Mode_t mode) const
{
    const auto at = std::size_t(mode);
    return at < gestures.size() ? gestures[at].get() : selectMove;
}

bool NotesScene::isDragging() const
{
    return std::any_of(gestures.cbegin(), gestures.cend(),
                       [](const std::unique_ptr<NotesGesture> &gesture) { return gesture->isDragging(); });
}

bool NotesScene::cancelGesture(bool abandon)
{
    const bool dragging = isDragging();
    const bool polyLineDropped = abandon && polyLine->isDrawing();
    const bool pendingFrame = frameCopy->cancel();
    dropGesture();
    if (polyLineDropped)
        polyLine->abandon();
    if (dragging || pendingFrame)
        emit setRubberBandSelection(QGraphicsView::RubberBandDrag);
    return dragging || polyLineDropped || pendingFrame;
}

bool NotesScene::isGestureInProgress() const
{
    return isDragging() || polyLine->isDrawing();
}

QLineF NotesScene::shownMeasurement() const
{
    return measure->shown();
}

bool NotesScene::hasSelectedItemOfType(int type) const
{
    return anyOfType(selectedItems(), type);
}

void NotesScene::setMode(Mode_t mode)
{
    // A drag gesture cut off by a mode change can no longer be finished by its release.
    // The polyline preview stays: it is finished by the space bar in any mode.
    if (mode != m_mode)
        dropGesture();
    m_mode = mode;
}

void NotesScene::editorLostFocus(NotesTextItem *item)
{
    if (!item)
        return;
    QTextCursor cursor = item->textCursor();
    cursor.clearSelection();
    item->setTextCursor(cursor);

    // An item that is being taken out of this scene (by an undo command, or with its page)
    // is left to whoever takes it.
    if (item->scene() != this || item->isLeavingScene())
        return;
    // Placement gives the item the HTML " ", which the toolkit reads as an empty document;
    // both forms mean nothing was typed (or everything typed was deleted again).
    const QString text = item->toPlainText();
    if (text.isEmpty() || text == QStringLiteral(" ")) {
        if (pressedItem == item)
            pressedItem = nullptr;
        removeItem(item);
        // Deleted later: this runs inside the item's own focus-out handling.
        item->deleteLater();
    }
}

void NotesScene::spaceBarPressed()
{
    polyLine->finish();
}

void NotesScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    lastPressPos = event->scenePos();
    // Only Select/Move hands the press to the items: drawing must not select or grab the
    // picture under the pen, and a pending frame copy leaves the press to the view's rubber band.
    // Decided before the press is handled: placing text switches to Select/Move on the way.
    const bool toItems = m_mode == SelectMove && !frameCopy->isPending() && !readOnly;
    selectMove->forget();

    const QList<QGraphicsItem *> hit =
        items(event->buttonDownScenePos(Qt::LeftButton), Qt::IntersectsItemShape, Qt::DescendingOrder);
    pressedItem = hit.isEmpty() ? nullptr : hit.first();

    if (event->button() != Qt::LeftButton && isDragging()) {
        // Another button during a drag ends it: nothing is drawn and no menu opens over it,
        // since a menu would eat the release the drag waits for.
        cancelGesture(false);
        event->accept();
        return;
    }

    if (event->button() == Qt::RightButton)
        pressRight(event);
    else if (frameCopy->isPending())
        frameCopy->press(event); // the press starts the frame's rubber band; nothing is drawn
    else if (event->button() == Qt::LeftButton)
        gestureFor(m_mode)->press(event);

    if (toItems)
        QGraphicsScene::mousePressEvent(event);
    else if (!frameCopy->isPending())
        event->accept(); // the drawing has it; the view starts no rubber band either
}

void NotesScene::pressRight(QGraphicsSceneMouseEvent *event)
{
    if (!selectedItems().isEmpty()) {
        // A selection takes the right button for itself.
    } else if (polyLine->isDrawing()) {
        polyLine->takeBackCorner();
    } else {
        showPageMenu(event->screenPos());
    }
}

void NotesScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // An unfinished polyline follows the cursor in any mode, unless a drag does.
    if (!gestureFor(m_mode)->move(event))
        polyLine->move(event);
    if (m_mode == SelectMove)
        QGraphicsScene::mouseMoveEvent(event);
}

void NotesScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (frameCopy->isPending())
        frameCopy->release(event);
    else
        gestureFor(m_mode)->release(event);
    if (m_mode == SelectMove)
        QGraphicsScene::mouseReleaseEvent(event);
}

void NotesScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // A double click would open a text item for typing.
    if (readOnly)
        event->accept();
    else
        QGraphicsScene::mouseDoubleClickEvent(event);
}

void NotesScene::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    // A text item's menu pastes into it and turns it.
    if (readOnly)
        event->accept();
    else
        QGraphicsScene::contextMenuEvent(event);
}

void NotesScene::showPageMenu(const QPoint &screenPos)
{
    QMenu menu;
    // These entries are not translated.
    QAction *copyFrame = menu.addAction(QStringLiteral("Copy Frame to Clip Board"));
    QAction *copyAll = menu.addAction(QStringLiteral("Copy all to Clip Board"));
    QAction *copyPixmap = menu.addAction(QStringLiteral("Copy Pixmap from Clip Board"));
    QAction *chosen = Dialogs::current().popupMenu(&menu, screenPos);
    if (!chosen)
        return;
    if (chosen == copyFrame) {
        emit setRubberBandSelection(QGraphicsView::RubberBandDrag);
        frameCopy->arm();
    } else if (chosen == copyAll) {
        emit copyAllToClipBoard();
    } else if (chosen == copyPixmap) {
        emit copyFromClipBoard(lastPressPos);
    }
}

void NotesScene::dropGesture()
{
    for (const std::unique_ptr<NotesGesture> &gesture : gestures)
        gesture->cancel();
}

void NotesScene::discard(QGraphicsItem *item)
{
    if (!item)
        return;
    if (pressedItem == item)
        pressedItem = nullptr;
    if (item->scene() == this)
        removeItem(item);
    delete item;
}
