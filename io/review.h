#pragma once

// The review conversation of one note: who wrote it, who must act, where it stands and what was
// said since. A note read from a file that carries none has an empty Review (no id) until it is
// first changed; the notes file keeps reviews in a trailer after its last page.

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>

enum class ReviewStatus { Open, Question, Fixed, Accepted, Rejected };

struct ReviewReply
{
    QString author;
    QDateTime time; // UTC
    QString text;   // plain text

    bool operator==(const ReviewReply &other) const
    {
        return author == other.author && time == other.time && text == other.text;
    }
    bool operator!=(const ReviewReply &other) const { return !(*this == other); }
};

struct Review
{
    QUuid id; // null: the note has no review data yet
    ReviewStatus status = ReviewStatus::Open;
    // A result letter read back from a result file that names no status of its own (such as M);
    // empty otherwise. Shown instead of the status word while set.
    QString verdictLetter;
    QString author;
    QString assignee;
    QDateTime created;          // UTC; invalid when unknown
    QDateTime modified;         // UTC; invalid when unknown
    QList<ReviewReply> replies; // oldest first
    // Board millimetres per scene unit for a page whose picture has no view rectangle, set by the
    // user from a known distance; 0 when unset.
    double mmPerUnit = 0.0;

    bool isNull() const { return id.isNull(); }
    bool operator==(const Review &other) const
    {
        return id == other.id && status == other.status && verdictLetter == other.verdictLetter &&
               author == other.author && assignee == other.assignee && created == other.created &&
               modified == other.modified && replies == other.replies && mmPerUnit == other.mmPerUnit;
    }
    bool operator!=(const Review &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(Review)

// The status as the window and the exports show it.
inline QString reviewStatusName(ReviewStatus status)
{
    switch (status) {
    case ReviewStatus::Question:
        return QStringLiteral("Question");
    case ReviewStatus::Fixed:
        return QStringLiteral("Fixed");
    case ReviewStatus::Accepted:
        return QStringLiteral("Accepted");
    case ReviewStatus::Rejected:
        return QStringLiteral("Rejected");
    case ReviewStatus::Open:
        break;
    }
    return QStringLiteral("Open");
}

// The lower-case English word of a status ("open", "question", ...), as the tool and the search use it.
inline QString reviewStatusWord(ReviewStatus status)
{
    return reviewStatusName(status).toLower();
}

// What a note shows as its status: a verdict letter read back while it is set, else the status;
// empty for a note without review data, so that such notes look as they always did.
inline QString reviewStatusText(const Review &review)
{
    if (review.isNull())
        return QString();
    return review.verdictLetter.isEmpty() ? reviewStatusName(review.status) : review.verdictLetter;
}
