#pragma once

// The ".nts" notes file: its numbers (io/notesformat.h), reader (io/notesreader.h) and writer
// (io/noteswriter.h), and opening a file by name. All of it works on a notes document and a scene
// factory, never on a window, so that the window and the command-line tool share it.

#include "io/notesformat.h"
#include "io/notesreader.h"
#include "io/noteswriter.h"

class NotesDocument;

namespace NotesFile {

// Opens path and reads it with readNotes. A file that does not exist or cannot be opened gives
// opened == false and changes nothing; one that is there but no regular file (a FIFO, a device,
// a link to one) is not opened at all, and message then says so.
ReadResult loadNotesFile(const QString &path, NotesDocument &document, const SceneFactory &createScene,
                         const ReadOptions &options = {});

// Names the untitled pages of a read as the viewer does: every one is "Note%1" with the index of
// the page shown while reading (-1 for none) plus 2 in format 7 files, plus 1 in older files.
void nameUntitledPages(NotesDocument &document, const ReadResult &result, int shownIndex);

} // namespace NotesFile
