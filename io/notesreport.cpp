/*
 * Builds review reports from a NotesDocument in two forms and writes them to a file. csv walks
 * every row and turns its review fields, board coordinates and the comment's plain text into
 * guarded, quoted cells. html builds one page: a summary table of notes per status, then one
 * article per note with its meta line, an embedded PNG of the page, the comment and the replies,
 * with every text from the notes escaped. write builds one of the two byte arrays in memory and
 * passes it to a TargetFile from openChecked, committing only when every byte went out. Times are
 * shown in UTC.
 */
#include "io/notesreport.h"

#include "io/notesdocument.h"
#include "io/notesrender.h"
#include "io/notessearch.h"
#include "io/targetfile.h"

#include <QBuffer>
#include <QGraphicsScene>
#include <QImage>
#include <QMap>

#include <memory>

namespace NotesReport {

namespace {

// Pictures larger than this (on their longer side) are scaled down: a report goes by e-mail.
constexpr int MaxPictureSide = 2000;

QString isoTime(const QDateTime &time)
{
    // An invalid time gives an empty string, so a missing timestamp leaves an empty CSV cell or an
    // empty datetime attribute rather than a placeholder.
    return time.isValid() ? time.toUTC().toString(Qt::ISODate) : QString();
}

QString shownTime(const QDateTime &time)
{
    // The readable twin of isoTime: the reply's time element carries isoTime in its datetime
    // attribute and this form as its visible text.
    return time.isValid() ? time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'")) : QString();
}

QString plainComment(const QString &html)
{
    // Comments are stored as HTML; reports show only their text. Trimming makes a comment of
    // markup and white space alone empty, so html() leaves out its div.
    return NotesSearch::plainText(html).trimmed();
}

// The centre of the host view the note was taken under, in board units; empty without one.
QString boardCoordinate(const NotesDocument &document, int row, bool x)
{
    // The rectangle is used only when hasViewRect is true and it is not null. With 'g' and 12
    // significant digits, a centre of 1234.5 prints as "1234.5", with no trailing zeros.
    const QRectF rect = document.viewRect(row);
    if (!document.hasViewRect(row) || rect.isNull())
        return QString();
    return QString::number(x ? rect.center().x() : rect.center().y(), 'g', 12);
}

QString lastReply(const Review &review)
{
    // Only the newest reply goes into the CSV, as "author, time: text"; a reply with an invalid
    // time gives "author, : text".
    if (review.replies.isEmpty())
        return QString();
    const ReviewReply &reply = review.replies.constLast();
    return QStringLiteral("%1, %2: %3").arg(reply.author, isoTime(reply.time), reply.text);
}

// A spreadsheet program takes a cell starting with one of these as a formula; a quote before
// it keeps text from the notes text.
QString csvField(QString text, bool fromFile = true)
{
    // The quote goes on before the quoting check, so it ends up inside the quotes. Examples:
    // "=SUM(A1)" becomes '=SUM(A1); a,b becomes "a,b"; x"y becomes "x""y".
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (fromFile && !text.isEmpty() && formulaStarts.contains(text.at(0)))
        text.prepend(QLatin1Char('\''));
    if (text.contains(QLatin1Char('"')) || text.contains(QLatin1Char(',')) ||
        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

// The page as drawn, as a PNG data: URI; empty for a page with nothing on it.
QString pictureUri(QGraphicsScene *scene)
{
    // A missing scene or an empty one gives no URI, and html() then writes no figure for the note.
    if (!scene || scene->items().isEmpty())
        return QString();
    QImage image = NotesRender::renderPageImage(scene);
    if (image.isNull())
        return QString();
    // Only an oversized image is scaled. For example, 4000x1000 becomes 2000x500, keeping the
    // aspect ratio.
    if (image.width() > MaxPictureSide || image.height() > MaxPictureSide)
        image = image.scaled(MaxPictureSide, MaxPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // If PNG encoding fails, the result is an empty URI, so the note is shown without a picture.
    if (!image.save(&buffer, "PNG"))
        return QString();
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString statusClass(const Review &review)
{
    // The class is "s-" plus the lowercased status name, matching the Style rules such as .s-open.
    // A name without a rule keeps the plain grey .status background.
    return QStringLiteral("s-") + reviewStatusName(review.status).toLower();
}

// No script runs and nothing is fetched, whatever a note holds; the layout fits a phone and prints
// one note per block without the links.
const char *const Style = R"(
body{font-family:system-ui,sans-serif;margin:0 auto;max-width:60em;padding:1em;line-height:1.4;color:#222}
h1{font-size:1.5em}h2{font-size:1.2em;margin:.2em 0}
table.summary{border-collapse:collapse}table.summary td,table.summary th{border:1px solid #bbb;padding:.2em .6em;text-align:left}
article{border-top:1px solid #ccc;padding:1em 0;overflow-wrap:anywhere}
.meta{color:#555;margin:.2em 0}.status{font-weight:bold;padding:0 .4em;border-radius:.3em;background:#eee}
.s-open{background:#fde2b8}.s-question{background:#d8e4fb}.s-fixed{background:#d4f0d0}.s-accepted{background:#c8ecc4}.s-rejected{background:#f6cccc}
.comment,.reply-text{white-space:pre-wrap}
figure.page{margin:.5em 0}figure.page img{display:block;width:20em;max-width:100%;height:auto;border:1px solid #999}
figure.page .close{display:none}
figure.page:target{position:fixed;top:0;left:0;right:0;bottom:0;margin:0;padding:.5em;background:#fff;overflow:auto;z-index:2}
figure.page:target img{width:auto;max-width:none}figure.page:target .close{display:block;margin-bottom:.5em}
ol.replies{padding-left:1.2em}ol.replies li{margin:.4em 0}
@media print{figure.page img{width:auto;max-width:100%}figure.page .close{display:none}article{break-inside:avoid}a{color:inherit;text-decoration:none}}
)";

} // namespace

QString statusText(const Review &review)
{
    return review.verdictLetter.isEmpty() ? reviewStatusName(review.status) : review.verdictLetter;
}

Format formatFor(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? Format::Csv : Format::Html;
}

QByteArray csv(const NotesDocument &document)
{
    // The header names 13 columns, and each row's fields below must keep this order.
    QStringList lines{
        QStringLiteral("Number,Id,Title,Status,Author,Assignee,Created,Modified,Board X,Board Y,"
                       "Comment,Replies,Last reply")};
    for (int row = 0; row < document.pageCount(); ++row) {
        // Rows are numbered from 1, as are the HTML articles, so both reports number a note the
        // same way.
        const Review review = document.review(row);
        // A note from an older file knows only the date it shows.
        const QString created = review.created.isValid() ? isoTime(review.created) : document.date(row);
        // Only the fields that pass through csvField get the formula guard and quoting. The row
        // number, id, status, modified time, coordinates and reply count are written as they come.
        const QStringList fields{
            QString::number(row + 1),
            review.isNull() ? QString() : review.id.toString(QUuid::WithoutBraces),
            csvField(document.title(row)),
            statusText(review),
            csvField(review.author),
            csvField(review.assignee),
            csvField(created),
            isoTime(review.modified),
            boardCoordinate(document, row, true),
            boardCoordinate(document, row, false),
            csvField(plainComment(document.comment(row))),
            QString::number(review.replies.size()),
            csvField(lastReply(review)),
        };
        lines.append(fields.join(QLatin1Char(',')));
    }
    // The byte-order mark goes first, and CRLF ends every row, the last one included, as the
    // header promises.
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

QByteArray html(const NotesDocument &document, const QString &reviewName)
{
    QString page;
    // The heading appears twice, in the title and in the h1, and is escaped once through the
    // shared %1.
    const QString heading = reviewName.isEmpty() ? QStringLiteral("Review report")
                                                 : QStringLiteral("Review report: %1").arg(reviewName);
    // The two-argument arg fills %1 and %2 in one pass, so a % sign in the review name is never
    // expanded again. The Content-Security-Policy blocks every source except data: images and the
    // inline style block.
    page +=
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                       "img-src data:; style-src 'unsafe-inline'\">\n<title>%1</title>\n<style>%2</style>\n"
                       "</head>\n<body>\n<h1>%1</h1>\n")
            .arg(esc(heading), QLatin1String(Style));

    // Keying the map by the status as an int lists the summary rows in enum order, with a row only
    // for each status that occurs. For example, three open notes and one fixed note give two rows
    // and an All row of 4.
    QMap<int, int> counts;
    for (int row = 0; row < document.pageCount(); ++row)
        ++counts[int(document.review(row).status)];
    page += QStringLiteral("<table class=\"summary\">\n<tr><th>Status</th><th>Notes</th></tr>\n");
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        page += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n")
                    .arg(reviewStatusName(ReviewStatus(it.key())))
                    .arg(it.value());
    // The All row is the page count, which equals the sum of the rows above it.
    page += QStringLiteral("<tr><th>All</th><th>%1</th></tr>\n</table>\n").arg(document.pageCount());

    for (int row = 0; row < document.pageCount(); ++row) {
        const Review review = document.review(row);
        const int number = row + 1;
        // The id note-N is where the figure's "Back to the report" link leads.
        page += QStringLiteral("<article id=\"note-%1\">\n<h2>%1. %2</h2>\n")
                    .arg(number)
                    .arg(esc(document.title(row)));
        // The status span always comes first. Author, assignee and date join it, separated by a
        // middle dot, only when they are not empty.
        QStringList meta{QStringLiteral("<span class=\"status %1\">%2</span>")
                             .arg(statusClass(review), esc(statusText(review)))};
        if (!review.author.isEmpty())
            meta << QStringLiteral("by %1").arg(esc(review.author));
        if (!review.assignee.isEmpty())
            meta << QStringLiteral("assigned to %1").arg(esc(review.assignee));
        if (!document.date(row).isEmpty())
            meta << esc(document.date(row));
        page += QStringLiteral("<p class=\"meta\">%1</p>\n").arg(meta.join(QStringLiteral(" &middot; ")));
        // The figure links to its own id, page-N. The :target rules in Style then fill the
        // viewport with the picture without any script, and the close link returns to note-N.
        const QString picture = pictureUri(document.scene(row));
        if (!picture.isEmpty())
            page += QStringLiteral(
                        "<figure class=\"page\" id=\"page-%1\"><a href=\"#page-%1\" title=\"Full size\">"
                        "<img width=\"320\" src=\"%2\" alt=\"Note %1 as drawn\"></a>"
                        "<a class=\"close\" href=\"#note-%1\">Back to the report</a></figure>\n")
                        .arg(number)
                        .arg(picture);
        // The comment is escaped plain text; the pre-wrap style keeps the line breaks plainText
        // made from its block elements.
        const QString comment = plainComment(document.comment(row));
        if (!comment.isEmpty())
            page += QStringLiteral("<div class=\"comment\">%1</div>\n").arg(esc(comment));
        if (!review.replies.isEmpty()) {
            page += QStringLiteral("<ol class=\"replies\">\n");
            // Replies are listed in their stored order, each with an escaped author and text.
            for (const ReviewReply &reply : review.replies)
                page +=
                    QStringLiteral("<li><b>%1</b> <time datetime=\"%2\">%3</time>"
                                   "<div class=\"reply-text\">%4</div></li>\n")
                        .arg(esc(reply.author), isoTime(reply.time), shownTime(reply.time), esc(reply.text));
            page += QStringLiteral("</ol>\n");
        }
        page += QStringLiteral("</article>\n");
    }
    page += QStringLiteral("</body>\n</html>\n");
    return page.toUtf8();
}

WriteResult write(const QString &fileName, const NotesDocument &document, Format format,
                  const QString &reviewName)
{
    WriteResult result;
    // The whole report is built in memory before the target is opened, so it is then written in a
    // single call.
    const QByteArray bytes = format == Format::Csv ? csv(document) : html(document, reviewName);
    const std::unique_ptr<TargetFile> file =
        TargetFile::openChecked(fileName, FileCheck::Kind::Report, &result.errorString);
    // On refusal, openChecked returns null and has already filled result.errorString, so ok stays
    // false.
    if (!file)
        return result;
    // After a short write or a failed commit, the error is read before cancelWriting discards the
    // new content; the file that was there before stays in place.
    if (file->write(bytes) != bytes.size() || !file->commit()) {
        result.errorString = file->errorString();
        file->cancelWriting();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace NotesReport
