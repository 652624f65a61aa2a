/*
 * Places a new editable text item at the press point, connects its focus and selection signals to
 * the scene, and announces it through the scene's textInserted signal once it is set up.
 */
#include "scene/textgesture.h"

#include "scene/notesconstants.h"
#include "scene/notesscene.h"
#include "scene/notestextitem.h"

#include <QGraphicsSceneMouseEvent>

void TextGesture::press(QGraphicsSceneMouseEvent *event)
{
    setDrag(QGraphicsView::RubberBandDrag);
    // The press makes an item instead of selecting, so the view starts no rubber band for it.
    setDrag(QGraphicsView::NoDrag);
    auto *item = new NotesTextItem();
    item->setFont(scene.font());
    item->setTextInteractionFlags(Qt::TextEditable);
    item->setZValue(TextZ);
    QObject::connect(item, &NotesTextItem::lostFocus, &scene, &NotesScene::editorLostFocus,
                     Qt::UniqueConnection);
    QObject::connect(item, &NotesTextItem::selectedChange, &scene, &NotesScene::itemSelected,
                     Qt::UniqueConnection);
    // The item joins the scene before it is placed and selected, so the selection below changes
    // the scene's own selection.
    scene.addItem(item);
    item->setDefaultTextColor(scene.textColor());
    item->setPos(event->scenePos());
    item->setSelected(true);
    item->setHtml(QStringLiteral(" "));
    // Emitted last, once the item is placed, coloured and selected.
    emit scene.textInserted(item);
}
