/*
 * Turns the HTML of note comments into plain text and matches notes against a filter of status,
 * assignee and text. plainText is a small tag scanner: it drops the content of head-like elements,
 * turns block tags into line breaks and decodes a few entities. searchableText joins a note's
 * title, comment text, text items and reply texts and case-folds the result, which matches
 * compares against the case-folded filter text. NotesSearchIndex caches that text per row, keeps
 * the cache in step with the model's row signals, forgets rows on dataChanged, builds missing
 * entries lazily in textOf, and lets prepare fill the cache a few rows at a time.
 */
#include "io/notessearch.h"

#include "io/notesdocument.h"
#include "scene/notestextitem.h"

#include <QStandardItemModel>

namespace {

// Elements whose content is no text of the comment.
bool skipsContent(const QString &tag)
{
    // plainText drops everything between one of these opening tags and its matching closing tag.
    return tag == QLatin1String("head") || tag == QLatin1String("style") || tag == QLatin1String("script") ||
           tag == QLatin1String("title");
}

// A block element ends a line where it starts and where it ends (paragraphs are often left
// unclosed); a line break ends one where it stands.
bool breaksLine(QString tag)
{
    // The leading slash is removed, so <p> and </p> both break a line. For example, "<p>a<p>b"
    // gives "a\nb".
    if (tag == QLatin1String("br"))
        return true;
    if (tag.startsWith(QLatin1Char('/')))
        tag.remove(0, 1);
    static const QStringList blocks{QStringLiteral("p"),  QStringLiteral("li"), QStringLiteral("div"),
                                    QStringLiteral("tr"), QStringLiteral("h1"), QStringLiteral("h2"),
                                    QStringLiteral("h3"), QStringLiteral("pre")};
    return blocks.contains(tag);
}

QString entity(const QString &name)
{
    // Only the names listed here and numeric references are decoded. Any other name returns a null
    // string, and plainText then keeps the '&' as literal text. &nbsp; becomes an ordinary space.
    if (name == QLatin1String("lt"))
        return QStringLiteral("<");
    if (name == QLatin1String("gt"))
        return QStringLiteral(">");
    if (name == QLatin1String("amp"))
        return QStringLiteral("&");
    if (name == QLatin1String("quot"))
        return QStringLiteral("\"");
    if (name == QLatin1String("apos"))
        return QStringLiteral("'");
    if (name == QLatin1String("nbsp"))
        return QStringLiteral(" ");
    if (name == QLatin1String("micro"))
        return QStringLiteral("\u00b5");
    if (name == QLatin1String("deg"))
        return QStringLiteral("\u00b0");
    if (name == QLatin1String("plusmn"))
        return QStringLiteral("\u00b1");
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        // "#x" or "#X" is read as hex and "#" alone as decimal. Zero, values above 0x10FFFF and
        // text that is not a number all give a null string.
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                              ? name.mid(2).toUInt(&ok, 16)
                              : name.mid(1).toUInt(&ok);
        if (ok && code > 0 && code <= 0x10FFFF)
            return QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
    }
    return QString();
}

} // namespace

namespace NotesSearch {

bool statusFromWord(const QString &word, ReviewStatus *status)
{
    // The word is compared, ignoring case, with each status's word. When nothing matches, *status
    // is left untouched and the result is false.
    for (const ReviewStatus each : {ReviewStatus::Open, ReviewStatus::Question, ReviewStatus::Fixed,
                                    ReviewStatus::Accepted, ReviewStatus::Rejected}) {
        if (word.compare(reviewStatusWord(each), Qt::CaseInsensitive) == 0) {
            *status = each;
            return true;
        }
    }
    return false;
}

QString plainText(const QString &html)
{
    QString text;
    text.reserve(html.size());
    QString skipping; // the element whose content is left out, until it ends
    qsizetype i = 0;
    const qsizetype n = html.size();
    while (i < n) {
        const QChar c = html.at(i);
        if (c == QLatin1Char('<')) {
            // A '<' with no closing '>' ends the scan, so the text after it is dropped.
            const qsizetype end = html.indexOf(QLatin1Char('>'), i);
            if (end < 0)
                break;
            // The loop starts at 1 so that the slash of a closing tag survives. For example, "<P
            // class=x>" gives "p", "</div >" gives "/div" and "<br/>" gives "br".
            QString tag = html.mid(i + 1, end - i - 1).trimmed().toLower();
            for (qsizetype k = 1; k < tag.size(); ++k) {
                if (tag.at(k).isSpace() || tag.at(k) == QLatin1Char('/')) {
                    tag.truncate(k);
                    break;
                }
            }
            i = end + 1;
            // While skipping, every tag is dropped until the closing tag of the skipped element
            // appears.
            if (!skipping.isEmpty()) {
                if (tag == QLatin1Char('/') + skipping)
                    skipping.clear();
                continue;
            }
            if (skipsContent(tag))
                skipping = tag;
            else if (breaksLine(tag) && !text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
                text += QLatin1Char('\n');
            continue;
        }
        if (!skipping.isEmpty()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('&')) {
            const qsizetype end = html.indexOf(QLatin1Char(';'), i);
            // The ';' must come within 10 characters of the '&'. Otherwise, or for an unknown
            // name, the '&' is copied as is; for example, "a & b;" keeps its '&'.
            if (end > i && end - i <= 10) {
                const QString decoded = entity(html.mid(i + 1, end - i - 1));
                if (!decoded.isNull()) {
                    text += decoded;
                    i = end + 1;
                    continue;
                }
            }
        }
        // Line breaks in the source are white space; the markup says where lines end.
        text += (c == QLatin1Char('\n') || c == QLatin1Char('\r')) ? QChar(QLatin1Char(' ')) : c;
        ++i;
    }
    return text.trimmed();
}

QString firstLine(const QString &html)
{
    // Returns the first line with text in it, trimmed, or an empty string when the comment has
    // none.
    const QString text = plainText(html);
    const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
    for (QStringView line : lines) {
        if (!line.trimmed().isEmpty())
            return line.trimmed().toString();
    }
    return QString();
}

QString searchableText(const NotesDocument &document, int row)
{
    // Case folding the joined text once lets matches compare it with a case-folded filter text by
    // plain containment.
    QStringList parts{document.title(row), plainText(document.comment(row))};
    const NotesDocument::PageItems items = document.items(row);
    for (const NotesTextItem *text : items.texts)
        parts << text->toPlainText();
    const Review review = document.review(row);
    for (const ReviewReply &reply : review.replies)
        parts << reply.text;
    return parts.join(QLatin1Char('\n')).toCaseFolded();
}

bool matches(const QString &searchable, const Review &review, const NotesFilter &filter)
{
    if (filter.byStatus && review.status != filter.status)
        return false;
    // Assignees are compared after trimming both sides, but with case kept.
    if (filter.byAssignee && review.assignee.trimmed() != filter.assignee.trimmed())
        return false;
    return filter.text.isEmpty() || searchable.contains(filter.text.toCaseFolded());
}

QList<int> matchingRows(const NotesDocument &document, const NotesFilter &filter)
{
    QList<int> rows;
    for (int row = 0; row < document.pageCount(); ++row) {
        // The searchable text is built only when the filter has text; status and assignee need
        // only the review.
        const QString searchable = filter.text.isEmpty() ? QString() : searchableText(document, row);
        if (matches(searchable, document.review(row), filter))
            rows << row;
    }
    return rows;
}

} // namespace NotesSearch

// A null entry in texts means the row's text has not been built yet; an empty, non-null entry
// means it was built and is empty.
NotesSearchIndex::NotesSearchIndex(const NotesDocument *document, QObject *parent)
    : QObject(parent)
    , document(document)
{
    const QStandardItemModel *model = document->model();
    texts.resize(document->pageCount());
    // Inserted rows get null entries at the same positions, and removed rows take their entries
    // with them. This keeps every cached text aligned with its row.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        texts.insert(first, last - first + 1, QString());
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { texts.remove(first, last - first + 1); });
    connect(model, &QAbstractItemModel::modelReset, this,
            [this] { texts = QList<QString>(this->document->pageCount()); });
    // A changed row loses its cached text, and the next textOf rebuilds it.
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                    forget(row);
            });
}

void NotesSearchIndex::forget(int row)
{
    if (row >= 0 && row < texts.size())
        texts[row] = QString();
}

const QString &NotesSearchIndex::textOf(int row)
{
    // If the cache size no longer matches the page count, every entry is dropped rather than any
    // being trusted.
    if (texts.size() != document->pageCount())
        texts = QList<QString>(document->pageCount());
    QString &text = texts[row];
    if (text.isNull()) {
        text = NotesSearch::searchableText(*document, row);
        // An empty result is stored as a non-null empty string, so the row counts as built and is
        // not rebuilt on every call.
        if (text.isNull())
            text = QStringLiteral(""); // made, and empty
    }
    return text;
}

bool NotesSearchIndex::prepare(int budget)
{
    for (int row = 0; row < document->pageCount(); ++row) {
        if (row < texts.size() && !texts.at(row).isNull())
            continue;
        // The budget counts rows built, not rows visited. With five uncached rows and a budget of
        // 3, three rows are built and the call returns false; the next call builds the other two
        // and returns true.
        if (budget-- <= 0)
            return false;
        textOf(row);
    }
    return true;
}

bool NotesSearchIndex::matches(int row, const NotesFilter &filter)
{
    if (row < 0 || row >= document->pageCount())
        return false;
    // An empty filter matches every row in range without reading its review or text.
    if (filter.isEmpty())
        return true;
    static const QString none;
    // When the filter has no text, the static empty string stands in for the row text, so textOf
    // is not called and nothing is built.
    return NotesSearch::matches(filter.text.isEmpty() ? none : textOf(row), document->review(row), filter);
}

QList<int> NotesSearchIndex::matchingRows(const NotesFilter &filter)
{
    QList<int> rows;
    for (int row = 0; row < document->pageCount(); ++row) {
        if (matches(row, filter))
            rows << row;
    }
    return rows;
}
