#pragma once

// Three-way merge of a review kept by several people: the version both started from (base) and
// two later versions (ours, theirs). Notes are matched by id; notes without one (from older files)
// by title and date. A note added on one side is kept, a note changed on one side only takes that
// side, replies of both sides are joined; a note changed on both sides in anything but its replies
// keeps ours and gets theirs beside it as a conflict copy, so that nothing is lost. A note removed
// on one side stays removed unless the other side changed it.

#include <QString>

class NotesDocument;

namespace NotesMerge {

struct Result
{
    int conflictCopies = 0;
};

// Appends the merged notes to out, moving the pages (and their scenes) of ours and theirs into it:
// ours and theirs are left empty, base is not changed. The notes keep ours' order, and notes that
// only theirs has follow in theirs' order.
Result merge(const NotesDocument &base, NotesDocument &ours, NotesDocument &theirs, NotesDocument &out);

// The title of the conflict copy of a note titled title.
QString conflictTitle(const QString &title);

} // namespace NotesMerge
