#pragma once

// A notes file as stable, line-based text, for reading what changed between two versions (git diff
// through a textconv driver): per note its id, title, status, assignee, comment as text, replies,
// and one line per drawing with its kind, position and size; pictures as their size and a hash.
// The same document always gives the same text; a change to a note shows as a change of its lines.

#include <QString>
#include <QStringList>

class NotesDocument;

namespace NotesDiffText {

// The lines of one note, without its heading. Every line starts with its field's word ("title",
// "reply", "arrow", ...), followed by a space; line breaks inside a value are written as "\n".
QStringList noteLines(const NotesDocument &document, int row);

// The whole document: "note N" and the note's lines indented by two spaces, for each note.
QString text(const NotesDocument &document);

} // namespace NotesDiffText
