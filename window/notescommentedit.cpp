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
    if (!kept.isEmpty())
        return kept;
    // The toolkit words HTML its own way: a comment only shown goes back as it came, so that
    // paging through notes changes none of them.
    const QString html = toHtml();
    return html == shownHtml ? givenHtml : html;
}

void NotesCommentEdit::setNotesHtml(const QString &html)
{
    auto *notes = qobject_cast<NotesTextDocument *>(document());
    if (!notes || NotesTextDocument::withinBudget(html)) {
        if (notes)
            notes->setHtmlWithinBudget(QString()); // forgets HTML kept for an earlier comment
        setHtml(html);
        givenHtml = html;
        shownHtml = toHtml();
        return;
    }
    givenHtml.clear();
    shownHtml.clear();
    notes->setHtmlWithinBudget(html);
}
