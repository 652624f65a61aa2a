#pragma once

#include "scene/helditem.h"
#include "scene/wdgpagecommand.h"

// Takes the first selected item of a scene out of it. While done the command holds the item
// outside the scene and frees it if it is destroyed then.
class WdgDeleteCommand : public WdgPageCommand
{
public:
    explicit WdgDeleteCommand(QGraphicsScene *scene, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    QGraphicsScene *pageScene() const override { return held.scene(); }

    QGraphicsItem *item() const { return held.item(); }

private:
    HeldItem held;
};
