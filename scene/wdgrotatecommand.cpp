/*
 * Turns a text item between two fixed rotations, -90 and 0 degrees, where only the sign of the
 * stored rotation chooses which one redo sets.
 */
#include "scene/wdgrotatecommand.h"

WdgRotateCommand::WdgRotateCommand(QGraphicsItem *item, double rotation, QUndoCommand *parent)
    : WdgPageCommand(parent)
    , tracked(item, item ? item->scene() : nullptr)
    , m_rotation(rotation)
{
}

void WdgRotateCommand::undo()
{
    QGraphicsItem *item = tracked.get();
    if (!item) {
        setObsolete(true);
        return;
    }
    // The command toggles: undo gives the opposite of what redo set.
    item->setRotation(m_rotation < 0 ? 0.0 : -90.0);
    if (QGraphicsScene *scene = item->scene())
        scene->update();
}

void WdgRotateCommand::redo()
{
    QGraphicsItem *item = tracked.get();
    if (!item) {
        setObsolete(true);
        return;
    }
    // For example a stored rotation of -45 makes redo set -90 and undo 0; a stored 0 or 30 makes
    // redo set 0 and undo -90.
    item->setRotation(m_rotation < 0 ? -90.0 : 0.0);
    if (QGraphicsScene *scene = item->scene())
        scene->update();
}
