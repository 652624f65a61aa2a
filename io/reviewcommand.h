#pragma once

#include "io/review.h"
#include "scene/wdgpagecommand.h"

#include <QGraphicsScene>
#include <QPersistentModelIndex>
#include <QPointer>

class NotesDocument;

// An undo step that changes a note's review data (status, assignee, a reply, a verdict read
// back). It follows its note when pages are moved (by its scene: a moved row is taken out of the
// model and put back, which persistent indexes do not survive) and does nothing once the note is
// gone.
// Steps of one kind on one note may merge (an assignee typed letter by letter is one step):
// give them the same mergeId.
class ReviewCommand : public WdgPageCommand
{
public:
    ReviewCommand(NotesDocument *document, int row, const Review &before, const Review &after,
                  const QString &text, int mergeId = -1, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;
    int id() const override { return mergeId; }
    bool mergeWith(const QUndoCommand *other) override;
    QGraphicsScene *pageScene() const override;

    int row() const; // -1 once the note is gone
    const Review &reviewBefore() const { return before; }
    const Review &reviewAfter() const { return after; }

private:
    QPointer<NotesDocument> document;
    QPersistentModelIndex page;     // for a page without a scene
    QPointer<QGraphicsScene> scene; // the page's scene, when it has one
    Review before;
    Review after;
    int mergeId;
};
