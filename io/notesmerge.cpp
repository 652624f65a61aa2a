#include "io/notesmerge.h"

#include "io/notesdifftext.h"
#include "io/notesdocument.h"

#include <QDataStream>
#include <QGraphicsScene>
#include <QHash>
#include <QIODevice>
#include <QMultiHash>

#include <algorithm>

namespace NotesMerge {

namespace {

QString titleAndDate(const NotesDocument &document, int row)
{
    return document.title(row) + QLatin1Char('\n') + document.date(row);
}

// What of a note a change on both sides conflicts over: all of it but its id, times and replies.
QString content(const NotesDocument &document, int row)
{
    QStringList lines = NotesDiffText::noteLines(document, row);
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QString &line) {
                                   return line.startsWith(QLatin1String("id ")) ||
                                          line.startsWith(QLatin1String("reply "));
                               }),
                lines.end());
    // Formatting of the comment and the layers shown count too, though the text form leaves them out.
    lines << document.comment(row);
    if (document.hasLayerMap(row)) {
        QByteArray layers;
        QDataStream stream(&layers, QIODevice::WriteOnly);
        stream << document.layerMap(row);
        lines << QString::fromLatin1(layers.toBase64());
    }
    return lines.join(QLatin1Char('\n'));
}

// For each note of side, the base note it is a later version of, or -1 for a note the side added.
QList<int> matchToBase(const NotesDocument &base, const NotesDocument &side)
{
    QHash<QUuid, int> byId;
    QMultiHash<QString, int> byTitle; // base notes without an id
    for (int row = base.pageCount() - 1; row >= 0; --row) {
        const Review review = base.review(row);
        if (review.isNull())
            byTitle.insert(titleAndDate(base, row), row);
        else
            byId.insert(review.id, row);
    }
    QList<bool> taken(base.pageCount(), false);
    QList<int> match(side.pageCount(), -1);
    for (int row = 0; row < side.pageCount(); ++row) {
        const QUuid id = side.review(row).id;
        int found = byId.value(id, -1);
        // A note from an older file gets its id when first edited: until then only its title and
        // date tell it.
        if (id.isNull() || found < 0) {
            found = -1;
            // Inserted last row first, so the first of notes alike comes first.
            const QList<int> candidates = byTitle.values(titleAndDate(side, row));
            for (auto it = candidates.cbegin(); it != candidates.cend() && found < 0; ++it) {
                if (!taken.at(*it))
                    found = *it;
            }
        }
        if (found >= 0 && !taken.at(found)) {
            taken[found] = true;
            match[row] = found;
        }
    }
    return match;
}

QList<ReviewReply> joinedReplies(const QList<ReviewReply> &ours, const QList<ReviewReply> &theirs)
{
    QList<ReviewReply> joined = ours;
    for (const ReviewReply &reply : theirs) {
        if (!joined.contains(reply))
            joined.append(reply);
    }
    std::stable_sort(joined.begin(), joined.end(),
                     [](const ReviewReply &a, const ReviewReply &b) { return a.time < b.time; });
    return joined;
}

// One page of the result: the note of a side, with the review it ends up with.
struct Planned
{
    bool fromOurs = true;
    int row = -1;
    Review review;
    QString title;
    bool retitled = false;
};

class Merger
{
public:
    Merger(const NotesDocument &base, NotesDocument &ours, NotesDocument &theirs)
        : base(base)
        , ours(ours)
        , theirs(theirs)
        , oursBase(matchToBase(base, ours))
        , theirsBase(matchToBase(base, theirs))
        , theirsUsed(theirs.pageCount(), false)
    {
    }

    QList<Planned> plan(Result &result)
    {
        QHash<int, int> theirsOfBase;
        for (int row = 0; row < theirs.pageCount(); ++row) {
            if (theirsBase.at(row) >= 0)
                theirsOfBase.insert(theirsBase.at(row), row);
        }
        for (int row = 0; row < ours.pageCount(); ++row) {
            const int baseRow = oursBase.at(row);
            const int theirsRow = baseRow >= 0 ? theirsOfBase.value(baseRow, -1) : addedInTheirs(row);
            if (theirsRow < 0) {
                // Removed by theirs: gone unless ours changed it since.
                if (baseRow < 0 || changed(ours, row, baseRow))
                    planned << Planned{true, row, ours.review(row), {}, false};
                continue;
            }
            theirsUsed[theirsRow] = true;
            const bool sameContent = content(ours, row) == content(theirs, theirsRow);
            const bool oursChanged = baseRow < 0 || content(ours, row) != content(base, baseRow);
            const bool theirsChanged = baseRow < 0 || content(theirs, theirsRow) != content(base, baseRow);
            const Review joined = joinedReview(ours.review(row), theirs.review(theirsRow));
            if (sameContent || !theirsChanged) {
                planned << Planned{true, row, joined, {}, false};
            } else if (!oursChanged) {
                planned << Planned{
                    false, theirsRow, joinedReview(theirs.review(theirsRow), ours.review(row)), {}, false};
            } else {
                planned << Planned{true, row, joined, {}, false};
                Review copy = theirs.review(theirsRow);
                copy.id = QUuid::createUuid();
                copy.status = ReviewStatus::Question;
                copy.verdictLetter.clear();
                planned << Planned{false, theirsRow, copy, conflictTitle(theirs.title(theirsRow)), true};
                ++result.conflictCopies;
            }
        }
        for (int row = 0; row < theirs.pageCount(); ++row) {
            if (theirsUsed.at(row))
                continue;
            const int baseRow = theirsBase.at(row);
            // Removed by ours: gone unless theirs changed it since.
            if (baseRow < 0 || changed(theirs, row, baseRow))
                planned << Planned{false, row, theirs.review(row), {}, false};
        }
        return planned;
    }

private:
    bool changed(const NotesDocument &side, int row, int baseRow) const
    {
        return content(side, row) != content(base, baseRow) ||
               side.review(row).replies != base.review(baseRow).replies;
    }

    // The note theirs added that is the same as a note ours added (the same id, or the same
    // title and date where neither has an id).
    int addedInTheirs(int oursRow) const
    {
        const QUuid id = ours.review(oursRow).id;
        for (int row = 0; row < theirs.pageCount(); ++row) {
            if (theirsBase.at(row) >= 0 || theirsUsed.at(row))
                continue;
            const QUuid theirId = theirs.review(row).id;
            if (id.isNull() ? theirId.isNull() && titleAndDate(theirs, row) == titleAndDate(ours, oursRow)
                            : theirId == id)
                return row;
        }
        return -1;
    }

    // The review of the side taken with the replies of both; the newer modification time of the two.
    static Review joinedReview(const Review &oursReview, const Review &theirsReview)
    {
        Review joined = oursReview;
        joined.replies = joinedReplies(oursReview.replies, theirsReview.replies);
        if (joined.isNull() && !theirsReview.isNull()) {
            // The side taken never edited a note the other did: it takes the other's id.
            const QList<ReviewReply> replies = joined.replies;
            joined = theirsReview;
            joined.replies = replies;
        }
        if (theirsReview.modified.isValid() &&
            (!joined.modified.isValid() || theirsReview.modified > joined.modified))
            joined.modified = theirsReview.modified;
        return joined;
    }

    const NotesDocument &base;
    NotesDocument &ours;
    NotesDocument &theirs;
    QList<int> oursBase;
    QList<int> theirsBase;
    QList<bool> theirsUsed;
    QList<Planned> planned;
};

// Takes every page out of document: the notes as they were, each with its scene now the caller's.
QList<NotesDocument::Note> takeAll(NotesDocument &document)
{
    QList<NotesDocument::Note> notes;
    for (int row = 0; row < document.pageCount(); ++row)
        notes << document.note(row);
    for (int row = document.pageCount() - 1; row >= 0; --row)
        document.takePage(row).release();
    return notes;
}

} // namespace

QString conflictTitle(const QString &title)
{
    return QStringLiteral("%1 (conflict copy)").arg(title);
}

Result merge(const NotesDocument &base, NotesDocument &ours, NotesDocument &theirs, NotesDocument &out)
{
    Result result;
    const QList<Planned> planned = Merger(base, ours, theirs).plan(result);
    QList<NotesDocument::Note> oursNotes = takeAll(ours);
    QList<NotesDocument::Note> theirsNotes = takeAll(theirs);
    QList<bool> oursPlaced(oursNotes.size(), false);
    QList<bool> theirsPlaced(theirsNotes.size(), false);
    for (const Planned &page : planned) {
        NotesDocument::Note note = page.fromOurs ? oursNotes.at(page.row) : theirsNotes.at(page.row);
        (page.fromOurs ? oursPlaced : theirsPlaced)[page.row] = true;
        note.review = page.review;
        if (page.retitled)
            note.title = page.title;
        out.appendPage(note);
    }
    for (int row = 0; row < oursNotes.size(); ++row) {
        if (!oursPlaced.at(row))
            NotesDocument::deleteScene(oursNotes.at(row).scene);
    }
    for (int row = 0; row < theirsNotes.size(); ++row) {
        if (!theirsPlaced.at(row))
            NotesDocument::deleteScene(theirsNotes.at(row).scene);
    }
    return result;
}

} // namespace NotesMerge
