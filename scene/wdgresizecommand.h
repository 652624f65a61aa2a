#pragma once

#include "scene/trackeditem.h"
#include "scene/wdgpagecommand.h"

#include <QVariant>

// Records one drag of a resize handle: the item's geometry before and after it.
class WdgResizeCommand : public WdgPageCommand
{
public:
    // Takes the item's present geometry as the one after the resize.
    WdgResizeCommand(QGraphicsItem *item, const QVariant &oldGeometry, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    QGraphicsScene *pageScene() const override { return tracked.scene(); }

private:
    void apply(const QVariant &geometry);

    TrackedItem tracked;
    QVariant oldGeometry;
    QVariant newGeometry;
};
