#include "io/reviewtrailer.h"

#include "io/notesdocument.h"
#include "io/notesformat.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QCborValue>
#include <QCoreApplication>
#include <QtEndian>

#include <cmath>

namespace ReviewTrailer {

namespace {

using namespace NotesFile::Trailer;

// Years 1 to 9999: what a date and time can stand for.
constexpr qint64 MaxMsecs = Q_INT64_C(253402300799999);
constexpr qint64 MinMsecs = -Q_INT64_C(62135596800000);

QCborValue timeValue(const QDateTime &time)
{
    return time.isValid() ? QCborValue(time.toMSecsSinceEpoch()) : QCborValue(nullptr);
}

QCborValue reviewValue(const Review &review)
{
    if (review.isNull())
        return QCborValue(nullptr);
    QCborArray replies;
    for (const ReviewReply &reply : review.replies) {
        replies.append(QCborMap{{QStringLiteral("author"), reply.author},
                                {QStringLiteral("time"), timeValue(reply.time)},
                                {QStringLiteral("text"), reply.text}});
    }
    return QCborMap{
        {QStringLiteral("id"), review.id.toRfc4122()},
        {QStringLiteral("status"), int(review.status)},
        {QStringLiteral("verdict"), review.verdictLetter},
        {QStringLiteral("author"), review.author},
        {QStringLiteral("assignee"), review.assignee},
        {QStringLiteral("created"), timeValue(review.created)},
        {QStringLiteral("modified"), timeValue(review.modified)},
        {QStringLiteral("replies"), replies},
        {QStringLiteral("mmPerUnit"), review.mmPerUnit},
    };
}

// Walks one value without keeping it, so that the values, texts and nesting are bounded before
// the toolkit builds anything of them. Only the kinds the writer uses are accepted.
bool walk(QCborStreamReader &reader, int depth, qint64 &elements)
{
    if (++elements > MaxElements)
        return false;
    if (reader.isArray() || reader.isMap()) {
        if (depth >= MaxDepth || (reader.isLengthKnown() && reader.length() > quint64(MaxElements)))
            return false;
        if (!reader.enterContainer())
            return false;
        while (reader.lastError() == QCborError::NoError && reader.hasNext()) {
            if (!walk(reader, depth + 1, elements))
                return false;
        }
        return reader.lastError() == QCborError::NoError && reader.leaveContainer();
    }
    if (reader.isString() || reader.isByteArray()) {
        qint64 total = 0;
        for (;;) {
            const qsizetype chunk = reader.currentStringChunkSize();
            if (chunk > MaxTextBytes - total)
                return false;
            const QCborStreamReader::StringResultCode read =
                reader.isString() ? reader.readString().status : reader.readByteArray().status;
            if (read == QCborStreamReader::EndOfString)
                return true;
            if (read != QCborStreamReader::Ok)
                return false;
            total += qMax<qsizetype>(chunk, 0);
        }
    }
    if (reader.isInteger() || reader.isFloat16() || reader.isFloat() || reader.isDouble() ||
        reader.isNull() || reader.isBool())
        return reader.next();
    return false;
}

// The typed reads of the decoded payload; each fails (sets ok false) on a value of another type.
class Fields
{
public:
    explicit Fields(const QCborMap &map)
        : map(map)
    {
    }
    bool ok = true;

    QString text(const char *key)
    {
        const QCborValue value = map.value(QLatin1String(key));
        if (value.isUndefined())
            return QString();
        ok = ok && value.isString();
        return value.toString();
    }
    QDateTime time(const char *key)
    {
        const QCborValue value = map.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return QDateTime();
        const qint64 ms = value.toInteger();
        ok = ok && value.isInteger() && ms >= MinMsecs && ms <= MaxMsecs;
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    }
    QCborValue value(const char *key) const { return map.value(QLatin1String(key)); }

private:
    const QCborMap &map;
};

bool reviewFrom(const QCborValue &value, Review &review)
{
    if (value.isNull())
        return true;
    if (!value.isMap())
        return false;
    const QCborMap map = value.toMap();
    Fields fields(map);
    const QCborValue id = fields.value("id");
    const QCborValue status = fields.value("status");
    if (!id.isByteArray() || id.toByteArray().size() != 16 || !status.isInteger() || status.toInteger() < 0 ||
        status.toInteger() > int(ReviewStatus::Rejected))
        return false;
    review.id = QUuid::fromRfc4122(id.toByteArray());
    review.status = ReviewStatus(status.toInteger());
    review.verdictLetter = fields.text("verdict");
    review.author = fields.text("author");
    review.assignee = fields.text("assignee");
    review.created = fields.time("created");
    review.modified = fields.time("modified");
    const QCborValue scale = fields.value("mmPerUnit");
    if (!scale.isUndefined()) {
        review.mmPerUnit = scale.toDouble(-1);
        fields.ok = fields.ok && (scale.isDouble() || scale.isInteger()) && std::isfinite(review.mmPerUnit) &&
                    review.mmPerUnit >= 0;
    }
    const QCborValue replies = fields.value("replies");
    if (!replies.isUndefined() && !replies.isArray())
        return false;
    for (const QCborValue &entry : replies.toArray()) {
        if (!entry.isMap())
            return false;
        const QCborMap replyMap = entry.toMap();
        Fields reply(replyMap);
        review.replies.append(ReviewReply{reply.text("author"), reply.time("time"), reply.text("text")});
        if (!reply.ok)
            return false;
    }
    return fields.ok && !review.isNull();
}

} // namespace

QByteArray encode(const NotesDocument &document)
{
    QCborArray pages;
    for (int row = 0; row < document.pageCount(); ++row)
        pages.append(reviewValue(document.review(row)));
    const QByteArray payload = QCborMap{{QStringLiteral("pages"), pages}}.toCborValue().toCbor();

    QByteArray trailer(Magic, MagicBytes);
    char numbers[8];
    qToBigEndian<quint32>(Version, numbers);
    qToBigEndian<quint32>(quint32(payload.size()), numbers + 4);
    trailer.append(numbers, 8);
    trailer.append(payload);
    return trailer;
}

bool decode(const QByteArray &payload, int pages, QList<Review> &reviews, QString *why)
{
    reviews.clear();
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    QCborStreamReader reader(payload);
    qint64 elements = 0;
    if (!walk(reader, 0, elements))
        return fail(reader.lastError() == QCborError::EndOfFile
                        ? QCoreApplication::translate("WdgNotes", "it ends early")
                        : QCoreApplication::translate("WdgNotes", "it holds values beyond its bounds"));
    QCborParserError error;
    const QCborValue root = QCborValue::fromCbor(payload, &error);
    if (error.error != QCborError::NoError || !root.isMap())
        return fail(QCoreApplication::translate("WdgNotes", "it is no review list"));
    const QCborValue list = root.toMap().value(QLatin1String("pages"));
    if (!list.isArray() || list.toArray().size() != pages)
        return fail(QCoreApplication::translate("WdgNotes", "it does not list the pages of the file"));
    QList<Review> read;
    read.reserve(pages);
    for (const QCborValue &entry : list.toArray()) {
        Review review;
        if (!reviewFrom(entry, review))
            return fail(QCoreApplication::translate("WdgNotes", "the review of page %1 is not valid")
                            .arg(read.size() + 1));
        read.append(review);
    }
    reviews = read;
    return true;
}

} // namespace ReviewTrailer
