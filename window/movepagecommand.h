#pragma once

#include "scene/wdgpagecommand.h"

#include <QPointer>

class NotesDocument;
class QDataWidgetMapper;

// An undo step that moves a note to another place in the page order, which is the order saved.
// It finds its note by the note's scene, so other moves in between do not confuse it, and it
// shows the moved note after each move.
class MovePageCommand : public WdgPageCommand
{
public:
    MovePageCommand(NotesDocument *document, QDataWidgetMapper *mapper, int from, int to,
                    QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;
    QGraphicsScene *pageScene() const override;

private:
    void moveTo(int row);

    QPointer<NotesDocument> document;
    QPointer<QDataWidgetMapper> mapper;
    QGraphicsScene *page;
    int from;
    int to;
};
