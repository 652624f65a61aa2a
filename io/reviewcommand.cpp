/*
 * Applies one change of a note's review data as an undo step: redo and undo hand the after or
 * before Review to the document at the note's current row, which row() looks up again on every
 * call. Merging keeps this step's before and takes the later step's after, so undoing the merged
 * step returns to the first state.
 */
#include "io/reviewcommand.h"

#include "io/notesdocument.h"

#include <QStandardItemModel>

ReviewCommand::ReviewCommand(NotesDocument *document, int row, const Review &before, const Review &after,
                             const QString &text, int mergeId, QUndoCommand *parent)
    : WdgPageCommand(text, parent)
    , document(document)
    , page(document->model()->index(row, 0))
    , scene(document->scene(row))
    , before(before)
    , after(after)
    , mergeId(mergeId)
{
}

int ReviewCommand::row() const
{
    if (!document)
        return -1;
    // Tried before the persistent index, since a moved page keeps its scene but not its index.
    if (scene)
        return document->rowOfScene(scene);
    return page.isValid() ? page.row() : -1;
}

void ReviewCommand::redo()
{
    if (row() >= 0)
        document->setReview(row(), after);
}

void ReviewCommand::undo()
{
    if (row() >= 0)
        document->setReview(row(), before);
}

bool ReviewCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = dynamic_cast<const ReviewCommand *>(other);
    if (!next || mergeId < 0 || next->id() != mergeId || next->row() != row())
        return false;
    after = next->after;
    return true;
}

QGraphicsScene *ReviewCommand::pageScene() const
{
    return row() >= 0 ? document->scene(row()) : nullptr;
}
