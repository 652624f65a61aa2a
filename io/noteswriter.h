#pragma once

// Writer of the ".nts" notes file (numbers in io/notesformat.h): every page of a notes document,
// in the layout of format 7.0. It knows no window.

#include "io/notesformat.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class NotesDocument;
class QDataStream;
class QIODevice;

namespace NotesFile {

// Called after each page written with the pages written so far and their number.
using WriteProgress = std::function<void(int done, int total)>;

struct SaveResult
{
    bool ok = false;
    QString errorString; // why the save failed; empty on success
};

// Writes all pages of the document as a format major.minor file (the layout of 7.0) to a stream
// whose version the function sets to StreamVersion. Items other than pictures and annotations
// are not written; text items with empty plain text are skipped.
void writeNotes(QDataStream &out, const NotesDocument &document, qint32 major = FormatMajor,
                qint32 minor = FormatMinor, const WriteProgress &progress = {});

// Writes to an open device; false when the device reported a write error.
bool writeNotes(QIODevice *device, const NotesDocument &document, qint32 major = FormatMajor,
                qint32 minor = FormatMinor, const WriteProgress &progress = {});

// Atomic save (TargetFile): the file at path is replaced only once the new one is complete, so a
// failed save leaves the previous file untouched. An empty path fails, and so does a path that is
// not a regular file or a link to anything but a notes file (FileCheck::examine).
SaveResult saveNotesFile(const QString &path, const NotesDocument &document, qint32 major = FormatMajor,
                         qint32 minor = FormatMinor, const WriteProgress &progress = {});

} // namespace NotesFile
