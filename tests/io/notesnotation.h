#pragma once

// Notes of a document written short, for tables of merge cases: see fill() and described().

#include "io/notesdifftext.h"
#include "notestestkit.h"

namespace NotesNotation {

// Notes written as "id/title/comment/status/replies;...": id a digit or "-" for none, status
// O(pen), Q(uestion) or F(ixed), replies as author and minute ("ann1,bob2").
inline void fill(TestKit::PageModel &document, const QString &notes)
{
    for (const QString &text : notes.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList f = text.split(QLatin1Char('/'));
        QGraphicsScene *scene = document.appendPage(f[1], QStringLiteral("01.02.2024 10:30"), f[2]);
        TestKit::addPicture(scene, TestKit::solidPixmap(20, 10, Qt::darkBlue), QPointF(), {}, false);
        if (f[0] == QLatin1String("-"))
            continue;
        Review review;
        review.id = QUuid(QStringLiteral("{00000000-0000-0000-0000-00000000000%1}").arg(f[0]));
        review.status = ReviewStatus(qMax(0, QStringLiteral("OQF").indexOf(f[3])));
        for (const QString &reply : f[4].split(QLatin1Char(','), Qt::SkipEmptyParts))
            review.replies << ReviewReply{
                reply.chopped(1), QDateTime(QDate(2024, 3, 1), QTime(9, reply.right(1).toInt()), Qt::UTC),
                QStringLiteral("r")};
        document.setReview(document.pageCount() - 1, review);
    }
}

// "title/comment/status/replies;..." of each note.
inline QString described(const NotesDocument &document)
{
    QStringList notes;
    for (int r = 0; r < document.pageCount(); ++r) {
        QStringList replies;
        for (const ReviewReply &reply : document.review(r).replies)
            replies << reply.author + QString::number(reply.time.time().minute());
        const QStringList lines = NotesDiffText::noteLines(document, r);
        notes << document.title(r) + '/' + lines.filter(QStringLiteral("comment ")).join(QString()).mid(8) +
                     '/' + lines.filter(QStringLiteral("status ")).constFirst().at(7) + '/' +
                     replies.join(',');
    }
    return notes.join(QLatin1Char(';'));
}

} // namespace NotesNotation
