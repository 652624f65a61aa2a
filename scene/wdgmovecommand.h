#pragma once

#include "scene/trackeditem.h"
#include "scene/wdgpagecommand.h"

#include <QPointF>

// Records a drag of one item. Consecutive drags of the same item merge into one step.
class WdgMoveCommand : public WdgPageCommand
{
public:
    enum { Id = 1234 };

    WdgMoveCommand(QGraphicsItem *item, const QPointF &oldPos, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    QGraphicsScene *pageScene() const override { return tracked.scene(); }
    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand *command) override;

    QGraphicsItem *item() const { return tracked.get(); }
    QPointF oldPosition() const { return oldPos; }
    QPointF newPosition() const { return newPos; }

private:
    TrackedItem tracked;
    QPointF oldPos;
    QPointF newPos;
};
