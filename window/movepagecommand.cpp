/*
 * Moves one note to another row as an undo step. The note is found by the scene taken at
 * construction, so redo and undo each look up its current row, move it there, then point the
 * mapper at it.
 */
#include "window/movepagecommand.h"

#include "io/notesdocument.h"

#include <QDataWidgetMapper>
#include <QGraphicsScene>

MovePageCommand::MovePageCommand(NotesDocument *document, QDataWidgetMapper *mapper, int from, int to,
                                 QUndoCommand *parent)
    : WdgPageCommand(QObject::tr("Move note %1 to %2").arg(from + 1).arg(to + 1), parent)
    , document(document)
    , mapper(mapper)
    , page(document->scene(from))
    , from(from)
    , to(to)
{
}

void MovePageCommand::moveTo(int row)
{
    if (!document)
        return;
    const int now = document->rowOfScene(page);
    // A scene that has left the document gives -1, and nothing moves.
    if (now < 0)
        return;
    document->movePage(now, row);
    if (mapper)
        mapper->setCurrentIndex(document->rowOfScene(page));
}

void MovePageCommand::redo()
{
    moveTo(to);
}

void MovePageCommand::undo()
{
    moveTo(from);
}

QGraphicsScene *MovePageCommand::pageScene() const
{
    return document && document->rowOfScene(page) >= 0 ? page : nullptr;
}
