#pragma once

// The review data of a notes document as the trailer after the last page of a notes file (layout
// in io/notesformat.h, NotesFile::Trailer). The payload is CBOR: per page in file order null, or a
// map with "id" (16 bytes), "status" (0 Open, 1 Question, 2 Fixed, 3 Accepted, 4 Rejected),
// "verdict", "author", "assignee" (texts), "created", "modified" (milliseconds since 1970 UTC, or
// null), "replies" (maps of "author", "time", "text") and "mmPerUnit".

#include "io/review.h"

#include <QByteArray>
#include <QList>
#include <QString>

class NotesDocument;

namespace ReviewTrailer {

// The whole trailer: magic, version, payload length and payload.
QByteArray encode(const NotesDocument &document);

// The review of every one of `pages` pages from a payload (null reviews for notes without one).
// A payload that is damaged, exceeds a bound or does not fit the pages gives false and says why;
// reviews is then left empty.
bool decode(const QByteArray &payload, int pages, QList<Review> &reviews, QString *why);

} // namespace ReviewTrailer
