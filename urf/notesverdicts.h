#pragma once

// Verdicts coming home: the verdicts a result file holds for the results this program exported
// are read back into the review status of their notes. Results are matched to notes as the
// export's merge matches them (by title and position); a result without a verdict (E) changes
// nothing. Q, F, A and N give the status Question, Fixed, Accepted and Rejected; a verdict no
// status stands for (M) is kept as its letter.

#include "io/review.h"
#include "urf/urfconstants.h"

#include <QList>
#include <QString>

class NotesDocument;

namespace NotesVerdicts {

struct Change
{
    int row = -1;
    Review before;
    Review after;
};

struct Reading
{
    bool ok = false;       // the result file could be read
    QString errorString;   // why not
    QList<Change> changes; // notes whose review data the verdicts change, in row order
};

// The review data a verdict gives a note: a note without any gets an id; modified is now.
Review withVerdict(const Review &review, ResultType verdict);

// Reads the result file (URF or RST) and says what its verdicts change; the document is not touched.
Reading read(const NotesDocument &document, const QString &resultFileName);

// read, then the changes made; the number of notes changed, or -1 (with errorString) when the
// file cannot be read.
int apply(NotesDocument &document, const QString &resultFileName, QString *errorString = nullptr);

} // namespace NotesVerdicts
