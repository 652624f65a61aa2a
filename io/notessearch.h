#pragma once

// Finding notes: what a search looks at in a note (title, comment as plain text, text drawn on
// the page, replies), the filters by review status and assignee, and a cache of the searched text
// so that a search over a thousand notes does not walk a thousand scenes each time a key is typed.
// The window's page list and the command-line tool use the same matching.

#include "io/review.h"

#include <QList>
#include <QObject>
#include <QString>

class NotesDocument;

// What a search asks of a note; an empty filter matches every note.
struct NotesFilter
{
    QString text; // case-insensitive; empty matches every note
    bool byStatus = false;
    ReviewStatus status = ReviewStatus::Open; // a note without review data is open
    bool byAssignee = false;
    QString assignee; // empty: notes assigned to nobody

    bool isEmpty() const { return text.isEmpty() && !byStatus && !byAssignee; }
};

namespace NotesSearch {

// The status a word names, case-insensitively; false for any other word.
bool statusFromWord(const QString &word, ReviewStatus *status);

// The text of a comment's HTML without laying it out: tags dropped, paragraphs and line breaks as
// new lines, entities decoded, the head (style sheet) left out.
QString plainText(const QString &html);
// The first line of a comment with text in it, as plain text.
QString firstLine(const QString &html);

// Everything of a note a text search looks at, case-folded, one part a line.
QString searchableText(const NotesDocument &document, int row);
// Whether a note with this searchable text and review matches.
bool matches(const QString &searchable, const Review &review, const NotesFilter &filter);
// The rows of the notes that match, in page order.
QList<int> matchingRows(const NotesDocument &document, const NotesFilter &filter);

} // namespace NotesSearch

// The searchable text of every note, made when a search first needs it and kept while the note
// stays as it is. It follows the page model: a change of title or comment, or a page added,
// removed or moved, drops what it concerns. Drawings change without the model knowing: whoever
// changes them calls forget().
class NotesSearchIndex : public QObject
{
    Q_OBJECT
public:
    explicit NotesSearchIndex(const NotesDocument *document, QObject *parent = nullptr);

    bool matches(int row, const NotesFilter &filter);
    QList<int> matchingRows(const NotesFilter &filter);
    void forget(int row);
    // Makes the text of up to `budget` notes that have none yet; true once every note has it.
    // Called in idle moments, so that the first search does not gather it all at once.
    bool prepare(int budget);

private:
    const QString &textOf(int row);

    const NotesDocument *document;
    QList<QString> texts; // one per row; null until made
};
