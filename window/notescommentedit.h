#pragma once

#include <QTextEdit>

// The comment field. The page mapper moves a comment's HTML in and out through notesHtml: HTML
// beyond the rich-text layout budget is shown as plain text and handed back as it came while
// the user has not changed it; so is any other comment, so that a comment is never rewritten just
// by being shown.
class NotesCommentEdit : public QTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QString notesHtml READ notesHtml WRITE setNotesHtml USER true)

public:
    explicit NotesCommentEdit(QWidget *parent = nullptr);

    QString notesHtml() const;
    void setNotesHtml(const QString &html);

private:
    QString givenHtml; // the comment as the page holds it
    QString shownHtml; // the same as the toolkit words it, while nothing was changed
};
