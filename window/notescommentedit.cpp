#include "window/notescommentedit.h"

#include "scene/notestextdocument.h"

NotesCommentEdit::NotesCommentEdit(QWidget *parent)
    : QTextEdit(parent)
{
    // Comments come from files: their HTML may load inline data and our own resources, never a
    // local file (an <img src="/dev/zero"> would otherwise be read until memory runs out).
    setDocument(new NotesTextDocument(this));
}

QString NotesCommentEdit::notesHtml() const
{
    const auto *notes = qobject_cast<const NotesTextDocument *>(document());
    const QString kept = notes ? notes->keptHtml() : QString();
    return kept.isEmpty() ? toHtml() : kept;
}

void NotesCommentEdit::setNotesHtml(const QString &html)
{
    auto *notes = qobject_cast<NotesTextDocument *>(document());
    if (!notes || NotesTextDocument::withinBudget(html)) {
        if (notes)
            notes->setHtmlWithinBudget(QString()); // forgets HTML kept for an earlier comment
        setHtml(html);
        return;
    }
    notes->setHtmlWithinBudget(html);
}
