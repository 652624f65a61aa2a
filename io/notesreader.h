#pragma once

// Reader of the ".nts" notes file (numbers in io/notesformat.h). It appends the pages it reads to
// a notes document and says what it read; it knows no window. What a caller does with new pages
// (naming the untitled ones, connecting their text items) it does after the read, and it chooses
// the scene each page gets.

#include "io/notesformat.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

class NotesDocument;
class NotesScene;
class QIODevice;

namespace NotesFile {

// Makes the scene of one page. The reader owns nothing it makes: the scene goes to the document
// with its page, or is deleted when its page is dropped.
using SceneFactory = std::function<NotesScene *()>;

struct ReadOptions
{
    // Called after each page with the bytes read so far and the file's size. May be empty.
    std::function<void(qint64 done, qint64 total)> progress;
};

struct ReadResult
{
    bool opened = false; // the file could be opened (always true for readNotes on a device)
    qint32 major = 0;    // format version read from the file (0.0 for an empty file)
    qint32 minor = 0;
    qint32 pagesDeclared = -1; // page count of a format 7 file; -1 for older formats (no count)
    int firstRow = -1;         // document row of the first page read
    int pagesRead = 0;         // rows appended to the document, from firstRow on
    // Document rows of the pages read whose title in the file is empty (see nameUntitledPages).
    QList<int> untitledRows;
    bool damaged = false;     // the read stopped at a stream error or an impossible count
    qint64 damageOffset = -1; // byte offset at which reading stopped, -1 when not damaged
    // Pages (counted from 1 in the file) with a text item or comment whose rich text is beyond
    // the layout budget (see NotesTextDocument): shown as plain text, saved back as read.
    QList<int> flattenedPages;
    QString message; // when damaged: one sentence saying why and where reading stopped, fit
                     // to follow the caller's own "damaged, N pages read" text; when not
                     // opened because it is no regular file: why; else empty
};

// Reads a notes file from an open device and appends one page per page read to the document.
// Pages read completely before any damage are kept; the page during which the damage was found is
// dropped (its scene deleted). No count from the file is trusted for allocation or looping beyond
// what the remaining bytes can hold.
ReadResult readNotes(QIODevice *device, NotesDocument &document, const SceneFactory &createScene,
                     const ReadOptions &options = {});

} // namespace NotesFile
