/*
 * Turns the review data of every page into a CBOR payload behind a header of magic, version and
 * payload length, and reads such a payload back. Writing streams each page's Review as a map of
 * nine keys, or as null for a page without review data, inside a top-level "pages" array. Reading
 * makes two passes over the same bytes: walk() first checks the whole payload against the element,
 * depth and text-size bounds, then PayloadReader reads it again into Reviews. decode() accepts the
 * list only when every entry is valid and there is exactly one entry per page.
 */
#include "io/reviewtrailer.h"

#include "io/notesdocument.h"
#include "io/notesformat.h"

#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QCoreApplication>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace ReviewTrailer {

namespace {

using namespace NotesFile::Trailer;

// Years 1 to 9999: what a date and time can stand for.
constexpr qint64 MaxMsecs = Q_INT64_C(253402300799999);
constexpr qint64 MinMsecs = -Q_INT64_C(62135596800000);

// An invalid time is written as null, which time() reads back as an invalid QDateTime. A valid one
// is written as milliseconds since 1970, so it always reads back in UTC.
void writeTime(QCborStreamWriter &out, const QDateTime &time)
{
    if (time.isValid())
        out.append(time.toMSecsSinceEpoch());
    else
        out.appendNull();
}

// Written value by value: a thousand notes' conversations would otherwise be built as a tree of
// values first, only to be turned into these bytes.
void writeReview(QCborStreamWriter &out, const Review &review)
{
    // A null entry keeps the array's positions in step with the rows; review() reads it back as a
    // default, null Review.
    if (review.isNull()) {
        out.appendNull();
        return;
    }
    // The map's length is fixed up front, so it must match the nine key-value pairs written below
    // whenever a field is added or removed.
    out.startMap(9);
    out.append(QLatin1String("id"));
    // The id is written as its 16 raw bytes; the reader rejects any other length.
    out.append(review.id.toRfc4122());
    out.append(QLatin1String("status"));
    // The status is stored as its enum value, so the enum's order is part of the format; the
    // reader accepts 0 up to the value of Rejected.
    out.append(qint64(review.status));
    out.append(QLatin1String("verdict"));
    out.append(review.verdictLetter);
    out.append(QLatin1String("author"));
    out.append(review.author);
    out.append(QLatin1String("assignee"));
    out.append(review.assignee);
    out.append(QLatin1String("created"));
    writeTime(out, review.created);
    out.append(QLatin1String("modified"));
    writeTime(out, review.modified);
    out.append(QLatin1String("replies"));
    out.startArray(quint64(review.replies.size()));
    for (const ReviewReply &reply : review.replies) {
        out.startMap(3);
        out.append(QLatin1String("author"));
        out.append(reply.author);
        out.append(QLatin1String("time"));
        writeTime(out, reply.time);
        out.append(QLatin1String("text"));
        out.append(reply.text);
        out.endMap();
    }
    out.endArray();
    out.append(QLatin1String("mmPerUnit"));
    // Written as a double; the reader also accepts an integer or a half or single float here.
    out.append(review.mmPerUnit);
    out.endMap();
}

// Walks one value without keeping it, so that the values, texts and nesting are bounded before
// the toolkit builds anything of them. Only the kinds the writer uses are accepted.
bool walk(QCborStreamReader &reader, int depth, qint64 &elements)
{
    // Every value, containers and their contents alike, counts against one total for the whole
    // walk.
    if (++elements > MaxElements)
        return false;
    if (reader.isArray() || reader.isMap()) {
        // A container whose declared length already exceeds MaxElements is turned away before it
        // is entered.
        if (depth >= MaxDepth || (reader.isLengthKnown() && reader.length() > quint64(MaxElements)))
            return false;
        if (!reader.enterContainer())
            return false;
        // The error is checked before hasNext so that a read error ends the loop.
        while (reader.lastError() == QCborError::NoError && reader.hasNext()) {
            if (!walk(reader, depth + 1, elements))
                return false;
        }
        return reader.lastError() == QCborError::NoError && reader.leaveContainer();
    }
    if (reader.isString() || reader.isByteArray()) {
        qint64 total = 0;
        for (;;) {
            // Each chunk's size is checked before the chunk is read, so a string's chunks together
            // stay within MaxTextBytes. Writing the test as a subtraction keeps total plus chunk
            // from overflowing, and a negative size is counted as zero.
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
    // Scalars of the kinds the writer emits are passed over with next(); tags, undefined and any
    // simple value other than null or a boolean fail the walk.
    if (reader.isInteger() || reader.isFloat16() || reader.isFloat() || reader.isDouble() ||
        reader.isNull() || reader.isBool())
        return reader.next();
    return false;
}

// Where name stands among keys; -1 for none of them.
template <size_t N> int keyIndex(const QString &name, const char *const (&keys)[N])
{
    // A linear search: for example, "status" among review()'s keys yields 1, which is also its bit
    // in the seen mask.
    for (size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(keys[i]))
            return int(i);
    }
    return -1;
}

// The typed read of a payload that walk() found well formed and within its bounds, value by value
// into the reviews: no tree of values is built. Keys it does not know (a newer program's) are
// passed over; of a key given twice the first counts.
class PayloadReader
{
public:
    // Reads the payload from its start again, separately from the reader walk() used.
    explicit PayloadReader(const QByteArray &payload)
        : in(payload)
    {
    }

    // The list under "pages"; false when there is none.
    bool findPages()
    {
        // Keys before "pages" are skipped one value at a time; reading stops inside the array, so
        // any keys after it are never reached.
        if (!in.isMap() || !in.enterContainer())
            return false;
        while (in.hasNext()) {
            if (key() == QLatin1String("pages"))
                return in.isArray() && in.enterContainer();
            if (!skip())
                return false;
        }
        return false;
    }
    bool hasNext() { return in.lastError() == QCborError::NoError && in.hasNext(); }

    bool review(Review &review)
    {
        // A null entry is a page without review data; the Review is left as its default, null.
        if (in.isNull())
            return in.next();
        if (!in.isMap() || !in.enterContainer())
            return false;
        static const char *const Keys[] = {"id",      "status",   "verdict",   "author", "assignee",
                                           "created", "modified", "mmPerUnit", "replies"};
        bool ok = true;
        // One bit per key index. A repeated key finds its bit already set and is skipped: for
        // example, a second "author" sees bit 3 set.
        quint32 seen = 0;
        while (ok && in.hasNext()) {
            const int known = keyIndex(key(), Keys);
            if (known < 0 || (seen & (1u << known))) {
                ok = skip();
                continue;
            }
            seen |= 1u << known;
            switch (known) {
            case 0: {
                const QByteArray id = bytes();
                // bytes() returns an empty array for a value that is not a byte string or that
                // fails to read, so any of these fails the 16-byte test.
                ok = id.size() == 16;
                review.id = QUuid::fromRfc4122(id);
                break;
            }
            case 1: {
                qint64 status = -1;
                // Accepted only from 0 up to the value of Rejected, the range writeReview
                // produces.
                ok = integer(status) && status >= 0 && status <= int(ReviewStatus::Rejected);
                review.status = ReviewStatus(status);
                break;
            }
            case 2:
                ok = text(review.verdictLetter);
                break;
            case 3:
                ok = text(review.author);
                break;
            case 4:
                ok = text(review.assignee);
                break;
            case 5:
                ok = time(review.created);
                break;
            case 6:
                ok = time(review.modified);
                break;
            case 7:
                // The scale must be finite and not negative; 0 means unset.
                ok = number(review.mmPerUnit) && std::isfinite(review.mmPerUnit) && review.mmPerUnit >= 0;
                break;
            // Index 8, "replies".
            default:
                ok = replies(review.replies);
                break;
            }
        }
        // An id and a status are what makes a review.
        return ok && (seen & 3u) == 3u && !review.isNull() && in.leaveContainer();
    }

private:
    QCborStreamReader in;

    bool skip()
    {
        // Each skipped value starts a fresh count; the whole payload was already bounded by
        // decode()'s first walk.
        qint64 elements = 0;
        return walk(in, 0, elements);
    }
    // A map's key; empty (and passed over) when it is no text.
    QString key()
    {
        QString name;
        // A key that is not text is skipped here. The empty name then matches no known key, so the
        // caller skips its value as well.
        if (!text(name)) {
            skip();
            name.clear();
        }
        return name;
    }
    bool text(QString &out)
    {
        if (!in.isString())
            return false;
        out.clear();
        for (;;) {
            const auto chunk = in.readString();
            if (chunk.status == QCborStreamReader::EndOfString)
                return true;
            if (chunk.status != QCborStreamReader::Ok)
                return false;
            out += chunk.data;
        }
    }
    QByteArray bytes()
    {
        QByteArray out;
        if (!in.isByteArray())
            return out;
        for (;;) {
            const auto chunk = in.readByteArray();
            if (chunk.status != QCborStreamReader::Ok)
                return chunk.status == QCborStreamReader::EndOfString ? out : QByteArray();
            out += chunk.data;
        }
    }
    // An integer that fits a qint64.
    bool integer(qint64 &value)
    {
        // An unsigned value above qint64's maximum fails. A negative integer fits when its
        // magnitude is at most 2^63, so -2^63 is the lowest value accepted.
        if (in.isUnsignedInteger() && in.toUnsignedInteger() <= quint64(std::numeric_limits<qint64>::max()))
            value = qint64(in.toUnsignedInteger());
        else if (in.isNegativeInteger() && quint64(in.toNegativeInteger()) <= quint64(1) << 63)
            value = in.toInteger();
        else
            return false;
        return in.next();
    }
    bool number(double &value)
    {
        qint64 whole = 0;
        if (in.isInteger()) {
            // integer() has already advanced the reader, which is why this branch returns without
            // calling next().
            if (!integer(whole))
                return false;
            value = double(whole);
            return true;
        }
        if (in.isFloat16())
            value = double(in.toFloat16());
        else if (in.isFloat())
            value = double(in.toFloat());
        else if (in.isDouble())
            value = in.toDouble();
        else
            return false;
        return in.next();
    }
    // Milliseconds since 1970 in years 1 to 9999, or null for none.
    bool time(QDateTime &value)
    {
        if (in.isNull()) {
            value = QDateTime();
            return in.next();
        }
        qint64 ms = 0;
        // An out-of-range integer or a value of any other kind fails the field, and with it the
        // whole review.
        if (!integer(ms) || ms < MinMsecs || ms > MaxMsecs)
            return false;
        value = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        return true;
    }
    bool replies(QList<ReviewReply> &list)
    {
        // Unlike review(), a reply needs none of its keys: an empty map reads as a reply with
        // empty author and text and an invalid time.
        if (!in.isArray() || !in.enterContainer())
            return false;
        static const char *const Keys[] = {"author", "time", "text"};
        while (in.hasNext()) {
            if (!in.isMap() || !in.enterContainer())
                return false;
            ReviewReply reply;
            quint32 seen = 0;
            while (in.hasNext()) {
                const int known = keyIndex(key(), Keys);
                bool ok = true;
                if (known < 0 || (seen & (1u << known)))
                    ok = skip();
                else if (known == 0)
                    ok = text(reply.author);
                else if (known == 1)
                    ok = time(reply.time);
                else
                    ok = text(reply.text);
                // Also set after a skip; that changes nothing, since a known key is skipped only
                // when its bit is already set.
                if (known >= 0)
                    seen |= 1u << known;
                if (!ok)
                    return false;
            }
            if (!in.leaveContainer())
                return false;
            list.append(reply);
        }
        return in.leaveContainer();
    }
};

} // namespace

QByteArray encode(const NotesDocument &document)
{
    QByteArray payload;
    {
        QCborStreamWriter out(&payload);
        out.startMap(1);
        out.append(QLatin1String("pages"));
        // One entry per page in row order, which decode() checks against the file's page count.
        out.startArray(quint64(document.pageCount()));
        for (int row = 0; row < document.pageCount(); ++row)
            writeReview(out, document.review(row));
        out.endArray();
        out.endMap();
    }

    // The header is the magic, then the version and the payload's length as big-endian 32-bit
    // numbers; for example, a 200-byte payload ends the header with 00 00 00 C8.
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
    // Cleared at once and filled only after the whole list has been read, so any failure leaves it
    // empty.
    reviews.clear();
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    QCborStreamReader reader(payload);
    qint64 elements = 0;
    // The bounds walk covers the whole payload before the typed read, so the typed read meets only
    // values within the bounds. A stream cut short is told apart from one that breaks a bound or
    // holds a kind the writer never uses.
    if (!walk(reader, 0, elements))
        return fail(reader.lastError() == QCborError::EndOfFile
                        ? QCoreApplication::translate("WdgNotes", "it ends early")
                        : QCoreApplication::translate("WdgNotes", "it holds values beyond its bounds"));
    PayloadReader typed(payload);
    if (!typed.findPages())
        return fail(QCoreApplication::translate("WdgNotes", "it is no review list"));
    QList<Review> read;
    read.reserve(pages);
    while (typed.hasNext()) {
        // Checked before each read, so a list longer than the page count fails as soon as it
        // passes it; a shorter list fails after the loop.
        if (read.size() == pages)
            return fail(QCoreApplication::translate("WdgNotes", "it does not list the pages of the file"));
        Review review;
        if (!typed.review(review))
            return fail(QCoreApplication::translate("WdgNotes", "the review of page %1 is not valid")
                            .arg(read.size() + 1));
        read.append(review);
    }
    if (read.size() != pages)
        return fail(QCoreApplication::translate("WdgNotes", "it does not list the pages of the file"));
    reviews = read;
    return true;
}

} // namespace ReviewTrailer
