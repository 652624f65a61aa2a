/*
 * Undo takes the held item out of its scene and redo puts it back; when either fails the step
 * turns obsolete and leaves the scene alone.
 */
#include "scene/wdgaddcommand.h"

WdgAddCommand::WdgAddCommand(QGraphicsItem *item, QUndoCommand *parent)
    : WdgPageCommand(parent)
    , held(item, item ? item->scene() : nullptr)
{
}

void WdgAddCommand::undo()
{
    if (!held.takeOut()) {
        setObsolete(true);
        return;
    }
    held.scene()->update();
}

void WdgAddCommand::redo()
{
    if (!held.putBack()) {
        setObsolete(true);
        return;
    }
    held.scene()->update();
}
