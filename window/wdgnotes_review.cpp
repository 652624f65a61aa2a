// The review conversation in the notes window: the panel beside the comment, the name the
// reviewer signs with, and the modified time of notes whose drawings change.

#include "window/wdgnotes.h"

#include "base/dialogs.h"
#include "io/notesdocument.h"
#include "io/reviewcommand.h"
#include "scene/wdgpagecommand.h"
#include "window/notesreviewpanel.h"
#include "window/noteszoomstrip.h"
#include "window/workspacesettings.h"

#include <QAction>
#include <QDataWidgetMapper>
#include <QPointer>
#include <QUndoStack>

#include <algorithm>
#include <utility>

void WdgNotes::createReview()
{
    reviewPanel = new NotesReviewPanel(notesDocument, undoStack, viewOnly, this);
    reviewPanel->setObjectName(QStringLiteral("reviewPanel"));
    // The strip shows the status of the note shown, also as undo and redo change it.
    connect(notesDocument, &NotesDocument::noteChanged, this, [this](int row, NotesDocument::Part part) {
        if (zoomStrip && row == noteMapper->currentIndex() && part == NotesDocument::Part::Review)
            zoomStrip->updatePageLabel();
    });
    if (viewOnly)
        return;

    auto *reviewerNameAction = new QAction(tr("Reviewer name"), this);
    reviewerNameAction->setObjectName(QStringLiteral("reviewerNameAction"));
    reviewerNameAction->setToolTip(
        tr("Sign new notes and replies as %1").arg(WorkspaceSettings::reviewerName()));
    connect(reviewerNameAction, &QAction::triggered, this, [this, reviewerNameAction] {
        askReviewerName();
        reviewerNameAction->setToolTip(
            tr("Sign new notes and replies as %1").arg(WorkspaceSettings::reviewerName()));
    });
    addAction(reviewerNameAction);
    reviewPanel->setReviewerAction(reviewerNameAction);

    // A step done, undone or redone on a page's drawings is an edit of that note. Review steps
    // stamp their own review, and a history that is emptied edits nothing.
    // The stack clears itself when the window goes, after this object has stopped being a
    // WdgNotes: the lambda holds only what it needs, and the document by a guarded pointer.
    connect(
        undoStack, &QUndoStack::indexChanged, this,
        [stack = undoStack, document = QPointer<NotesDocument>(notesDocument), last = 0](int index) mutable {
            const int previous = std::exchange(last, index);
            if (!document || stack->count() == 0)
                return;
            // The same index: the new step was merged into the one on top.
            const int from = previous == index ? index - 1 : std::min(previous, index);
            const int to = std::min(std::max(previous, index), stack->count());
            for (int i = std::max(from, 0); i < to; ++i) {
                const auto *step = dynamic_cast<const WdgPageCommand *>(stack->command(i));
                if (!step || dynamic_cast<const ReviewCommand *>(step))
                    continue;
                const int row = document->rowOfScene(step->pageScene());
                if (row >= 0)
                    document->noteEdited(row);
            }
        });
}

void WdgNotes::askReviewerName()
{
    QString name = WorkspaceSettings::reviewerName();
    if (Dialogs::current().text(this, tr("Reviewer name"), tr("New notes and replies are signed with:"),
                                &name))
        WorkspaceSettings::setReviewerName(name);
}
