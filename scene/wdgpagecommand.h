#pragma once

#include <QUndoCommand>

class QGraphicsScene;

// An undo step on one note page. One history serves all pages, so the window shows the page of
// a step before it undoes or redoes it.
class WdgPageCommand : public QUndoCommand
{
public:
    using QUndoCommand::QUndoCommand;

    // The scene of the page the step changes; nullptr once that scene is gone.
    virtual QGraphicsScene *pageScene() const = 0;
};
