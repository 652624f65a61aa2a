/*
 * Holds the notes as rows of a four-column QStandardItemModel. Title, date and comment are cell
 * text; the scene, view rectangle, layer map and review are roles of the scene cell. tellChange
 * turns the model's dataChanged into noteChanged with the part that changed. The constructor's
 * handler answers every non-review change made outside program changes by stamping the review's
 * modified time. The document deletes the scenes of the rows it removes or clears; takePage hands
 * its scene out instead.
 */
#include "io/notesdocument.h"

#include "base/clock.h"

#include "io/pagemodel.h"
#include "scene/notesarrow.h"
#include "scene/notescircleitem.h"
#include "scene/notesconstants.h"
#include "scene/noteslineitem.h"
#include "scene/notespolylineitem.h"
#include "scene/notesrectangleitem.h"
#include "scene/notesscene.h"
#include "scene/notestextitem.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QStandardItem>
#include <QStandardItemModel>

NotesDocument::NotesDocument(QObject *parent)
    : QObject(parent)
    , pages(new QStandardItemModel(this))
{
    connect(pages, &QStandardItemModel::dataChanged, this, &NotesDocument::tellChange);
    // The model only tells real changes (a value written back unchanged is no change); review
    // changes carry their own times.
    connect(this, &NotesDocument::noteChanged, this, [this](int row, Part part) {
        // noteEdited writes the review back through setData. When the model reports that with the
        // review role alone, it arrives here as Part::Review and is ignored, so the stamp does not
        // set off another stamp.
        if (part != Part::Review && programChanges == 0)
            noteEdited(row);
    });
}

void NotesDocument::tellChange(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                               const QList<int> &roles)
{
    // A change spanning several columns is not narrowed to one part.
    if (topLeft.column() != bottomRight.column()) {
        emit noteChanged(topLeft.row(), Part::Several);
        return;
    }
    switch (topLeft.column()) {
    case Page::TitleColumn:
        emit noteChanged(topLeft.row(), Part::Title);
        return;
    case Page::DateColumn:
        emit noteChanged(topLeft.row(), Part::Date);
        return;
    case Page::CommentColumn:
        emit noteChanged(topLeft.row(), Part::Comment);
        return;
    case Page::SceneColumn:
        // An empty roles list means any data may have changed, so it counts as page data. A change
        // to only other roles of the scene cell emits nothing.
        if (roles.isEmpty() || roles.contains(Page::SceneRole) || roles.contains(Page::ViewRectRole) ||
            roles.contains(Page::LayerMapRole))
            emit noteChanged(topLeft.row(), Part::PageData);
        else if (roles.contains(Page::ReviewRole))
            emit noteChanged(topLeft.row(), Part::Review);
        return;
    default:
        emit noteChanged(topLeft.row(), Part::Several);
        return;
    }
}

NotesDocument::~NotesDocument()
{
    // The model is a child of this object and is deleted later with it. The scenes, which the
    // model only points to, are deleted here.
    deleteScenes(0, pages->rowCount());
}

int NotesDocument::pageCount() const
{
    return pages->rowCount();
}

QList<QStandardItem *> NotesDocument::makeRow(const Note &note) const
{
    // Roles are set only for the parts the note has, so an unset role reads as absent. appendRow
    // and insertRow put the items into columns in list order, which has to agree with Page's
    // column numbers.
    auto *sceneItem = new QStandardItem;
    if (note.scene)
        sceneItem->setData(QVariant::fromValue(note.scene), Page::SceneRole);
    if (note.hasViewRect)
        sceneItem->setData(note.viewRect, Page::ViewRectRole);
    if (note.hasLayerMap)
        sceneItem->setData(note.layerMap, Page::LayerMapRole);
    if (!note.review.isNull())
        sceneItem->setData(QVariant::fromValue(note.review), Page::ReviewRole);
    return {new QStandardItem(note.title), sceneItem, new QStandardItem(note.date),
            new QStandardItem(note.comment)};
}

int NotesDocument::appendPage(const Note &note)
{
    const int row = pages->rowCount();
    pages->appendRow(makeRow(note));
    return row;
}

int NotesDocument::insertPage(int row, const Note &note)
{
    // A row out of range is clamped: 10 in a three-row model appends at 3, and -2 inserts at 0.
    // The row actually used is returned.
    row = qBound(0, row, pages->rowCount());
    pages->insertRow(row, makeRow(note));
    return row;
}

void NotesDocument::removePages(int row, int count)
{
    // A span that is empty or reaches past the end is ignored as a whole, not clipped.
    if (row < 0 || count <= 0 || row + count > pages->rowCount())
        return;
    // The rows go first: nothing that watches the model finds a deleted scene in them.
    QList<QGraphicsScene *> scenes;
    for (int i = row; i < row + count; ++i)
        scenes.append(scene(i));
    pages->removeRows(row, count);
    for (QGraphicsScene *gone : std::as_const(scenes))
        deleteScene(gone);
}

NotesDocument::OwnedScene NotesDocument::takePage(int row)
{
    if (row < 0 || row >= pages->rowCount())
        return OwnedScene();
    // The scene is read before the row's items are deleted. Those items only point to it, so it
    // survives and goes to the caller.
    OwnedScene owned(scene(row));
    qDeleteAll(pages->takeRow(row));
    return owned;
}

void NotesDocument::movePage(int from, int to)
{
    const int rows = pages->rowCount();
    if (from < 0 || from >= rows || to < 0 || to >= rows || from == to)
        return;
    // takeRow shrinks the model first, so to indexes the shortened list. Moving 0 to 2 in three
    // rows takes row 0 and inserts it at 2, the end.
    pages->insertRow(to, pages->takeRow(from));
}

void NotesDocument::clear()
{
    QList<QGraphicsScene *> scenes;
    for (int row = 0; row < pages->rowCount(); ++row)
        scenes.append(scene(row));
    for (QGraphicsScene *gone : std::as_const(scenes))
        deleteScene(gone);
    // clear also removes the model's columns and headers; makeRow brings the four columns back on
    // the next append.
    pages->clear();
}

void NotesDocument::deleteScenes(int row, int count)
{
    // There is no range check: a row past the end gives a null scene, which deleteScene skips.
    for (int i = row; i < row + count; ++i)
        deleteScene(scene(i));
}

void NotesDocument::deleteScene(QGraphicsScene *scene)
{
    if (!scene)
        return;
    // A text item losing focus while it is taken out would ask the scene to delete it later,
    // after the scene itself is gone.
    const QList<QGraphicsItem *> items = scene->items();
    for (QGraphicsItem *item : items) {
        if (QGraphicsObject *object = item->toGraphicsObject())
            object->blockSignals(true);
    }
    // The scene deletes every item it holds (children with their parents) and its own gesture state.
    delete scene;
}

QStandardItem *NotesDocument::cell(int row, int column) const
{
    return pages->item(row, column);
}

QString NotesDocument::textAt(int row, int column) const
{
    const QStandardItem *item = cell(row, column);
    // A missing row or column reads as an empty string, and the setters do nothing for it. Every
    // getter and setter below follows this rule.
    return item ? item->text() : QString();
}

void NotesDocument::setTextAt(int row, int column, const QString &text)
{
    if (QStandardItem *item = cell(row, column))
        item->setText(text);
}

QVariant NotesDocument::sceneData(int row, int role) const
{
    const QStandardItem *item = cell(row, Page::SceneColumn);
    return item ? item->data(role) : QVariant();
}

bool NotesDocument::hasPageCells(int row) const
{
    return cell(row, Page::TitleColumn) && cell(row, Page::SceneColumn);
}

NotesDocument::Note NotesDocument::note(int row) const
{
    Note note;
    note.title = title(row);
    note.date = date(row);
    note.comment = comment(row);
    const QVariant rect = sceneData(row, Page::ViewRectRole);
    // The flags come from whether the roles are set, so a note read here and passed to makeRow
    // sets the same roles again.
    note.hasViewRect = rect.isValid();
    note.viewRect = rect.toRectF();
    const QVariant map = sceneData(row, Page::LayerMapRole);
    note.hasLayerMap = map.isValid();
    note.layerMap = map.toMap();
    note.review = review(row);
    note.scene = scene(row);
    return note;
}

QString NotesDocument::title(int row) const
{
    return textAt(row, Page::TitleColumn);
}

void NotesDocument::setTitle(int row, const QString &title)
{
    setTextAt(row, Page::TitleColumn, title);
}

QString NotesDocument::date(int row) const
{
    return textAt(row, Page::DateColumn);
}

void NotesDocument::setDate(int row, const QString &date)
{
    setTextAt(row, Page::DateColumn, date);
}

QString NotesDocument::comment(int row) const
{
    return textAt(row, Page::CommentColumn);
}

void NotesDocument::setComment(int row, const QString &comment)
{
    setTextAt(row, Page::CommentColumn, comment);
}

bool NotesDocument::hasViewRect(int row) const
{
    return sceneData(row, Page::ViewRectRole).isValid();
}

QRectF NotesDocument::viewRect(int row) const
{
    return sceneData(row, Page::ViewRectRole).toRectF();
}

void NotesDocument::setViewRect(int row, const QRectF &rect)
{
    if (QStandardItem *item = cell(row, Page::SceneColumn))
        item->setData(rect, Page::ViewRectRole);
}

bool NotesDocument::hasLayerMap(int row) const
{
    return sceneData(row, Page::LayerMapRole).isValid();
}

QVariantMap NotesDocument::layerMap(int row) const
{
    return sceneData(row, Page::LayerMapRole).toMap();
}

void NotesDocument::setLayerMap(int row, const QVariantMap &map)
{
    if (QStandardItem *item = cell(row, Page::SceneColumn))
        item->setData(map, Page::LayerMapRole);
}

QGraphicsScene *NotesDocument::scene(int row) const
{
    // Gives null for a row without a scene or a row out of range.
    return qvariant_cast<QGraphicsScene *>(sceneData(row, Page::SceneRole));
}

NotesScene *NotesDocument::notesScene(int row) const
{
    // Also null when the stored scene is not a NotesScene.
    return qobject_cast<NotesScene *>(scene(row));
}

int NotesDocument::rowOfScene(const QGraphicsScene *scene) const
{
    // A linear search over the rows. It gives -1 for null or for a scene that no row holds.
    if (!scene)
        return -1;
    for (int row = 0; row < pages->rowCount(); ++row) {
        if (this->scene(row) == scene)
            return row;
    }
    return -1;
}

NotesDocument::PageItems NotesDocument::items(int row) const
{
    PageItems result;
    const QGraphicsScene *page = scene(row);
    if (!page)
        return result;
    // items() includes children. The Notes type numbers decide which class each pointer is cast
    // to, and items of any other type are left out.
    const QList<QGraphicsItem *> all = page->items();
    for (QGraphicsItem *item : all) {
        switch (item->type()) {
        case Notes::PictureType:
            result.pictures.append(static_cast<QGraphicsPixmapItem *>(item));
            break;
        case Notes::TextType:
            result.texts.append(static_cast<NotesTextItem *>(item));
            break;
        case Notes::ArrowType:
            result.arrows.append(static_cast<NotesArrow *>(item));
            break;
        case Notes::CircleType:
            result.circles.append(static_cast<NotesCircleItem *>(item));
            break;
        case Notes::RectangleType:
            result.rectangles.append(static_cast<NotesRectangleItem *>(item));
            break;
        case Notes::LineType:
            result.freehandLines.append(static_cast<NotesLineItem *>(item));
            break;
        case Notes::PolyLineType:
            result.polyLines.append(static_cast<NotesPolyLineItem *>(item));
            break;
        default:
            break;
        }
    }
    return result;
}

Review NotesDocument::review(int row) const
{
    return sceneData(row, Page::ReviewRole).value<Review>();
}

void NotesDocument::setReview(int row, const Review &review)
{
    QStandardItem *item = cell(row, Page::SceneColumn);
    if (!item)
        return;
    // A null review removes the role rather than storing an empty value, so hasReviews stops
    // counting the row.
    if (review.isNull())
        item->setData(QVariant(), Page::ReviewRole);
    else
        item->setData(QVariant::fromValue(review), Page::ReviewRole);
}

bool NotesDocument::hasReviews() const
{
    // True as soon as any row has the review role set.
    for (int row = 0; row < pageCount(); ++row)
        if (sceneData(row, Page::ReviewRole).isValid())
            return true;
    return false;
}

Review NotesDocument::newReview(const QString &author)
{
    Review review;
    // The id is random, and created and modified start as the same UTC instant.
    review.id = QUuid::createUuid();
    review.author = author;
    review.created = Clock::now().toUTC();
    review.modified = review.created;
    return review;
}

void NotesDocument::noteEdited(int row)
{
    if (!cell(row, Page::SceneColumn))
        return;
    // A note edited before it had a review gets one here, with a fresh id and a modified time
    // only; created and author stay unset.
    Review edited = review(row);
    if (edited.isNull())
        edited.id = QUuid::createUuid();
    edited.modified = Clock::now().toUTC();
    setReview(row, edited);
}
