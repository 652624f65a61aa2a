/*
 * Deletes the first selected item of a scene: redo takes it out, undo puts it back, and a step
 * whose item can no longer move turns obsolete.
 */
#include "scene/wdgdeletecommand.h"

namespace {
QGraphicsItem *firstSelected(QGraphicsScene *scene)
{
    // A null scene or an empty selection gives the held item nothing to hold.
    if (!scene)
        return nullptr;
    const QList<QGraphicsItem *> selected = scene->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    // Deselected before it leaves, so the scene's selection no longer lists it.
    selected.first()->setSelected(false);
    return selected.first();
}
} // namespace

WdgDeleteCommand::WdgDeleteCommand(QGraphicsScene *scene, QUndoCommand *parent)
    : WdgPageCommand(parent)
    , held(firstSelected(scene), scene)
{
}

void WdgDeleteCommand::undo()
{
    if (!held.putBack()) {
        setObsolete(true);
        return;
    }
    held.scene()->update();
}

void WdgDeleteCommand::redo()
{
    if (!held.takeOut())
        setObsolete(true);
}
