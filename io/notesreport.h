#pragma once

// Reports of a review for people without Quillmark: a CSV table (one row per note) for
// spreadsheets and one self-contained HTML page with a picture of each note and its conversation.
// Everything taken from the notes is escaped, so a title is shown as typed and never as markup.

#include <QByteArray>
#include <QString>

#include "io/review.h"

class NotesDocument;

namespace NotesReport {

enum class Format { Csv, Html };

// What a note's status shows: its verdict letter while it has one, else the status word.
QString statusText(const Review &review);

// Csv for a name ending in ".csv" (any case), else Html.
Format formatFor(const QString &fileName);

// RFC 4180 with CRLF line ends, UTF-8 after a byte-order mark, a header row and one row per note.
QByteArray csv(const NotesDocument &document);
// One HTML page, UTF-8: no scripts, nothing fetched from elsewhere (pictures are data: URIs).
QByteArray html(const NotesDocument &document, const QString &reviewName = QString());

struct WriteResult
{
    bool ok = false;
    QString errorString;
};

// Writes the report of the given format; the file is replaced only once it is complete, and a
// link is written through only to a report (TargetFile::openChecked). reviewName (the notes
// file's name, say) heads the HTML page.
WriteResult write(const QString &fileName, const NotesDocument &document, Format format,
                  const QString &reviewName = QString());

} // namespace NotesReport
