#include "notestextdocument.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>

#include <limits>
#include <tuple>
#include <utility>

NotesTextDocument::NotesTextDocument(QObject *parent)
    : QTextDocument(parent)
{
}

namespace {

// Sets every brush of the format whose colour is invalid to black; true when one was set.
bool settleBrushes(QTextFormat &format, std::initializer_list<int> properties)
{
    // Each listed property is looked at on its own, so a format can have its foreground and
    // background brushes both changed in one call.
    bool changed = false;
    for (const int property : properties) {
        if (!format.hasProperty(property))
            continue;
        QBrush brush = format.brushProperty(property);
        // A brush with Qt::NoBrush paints nothing, so its colour is left alone; only a brush that
        // paints but has an invalid colour becomes black.
        if (brush.style() != Qt::NoBrush && !brush.color().isValid()) {
            brush.setColor(Qt::black);
            format.setProperty(property, brush);
            changed = true;
        }
    }
    return changed;
}

} // namespace

namespace {

// One tag of an HTML text, read as the toolkit's HTML reader reads it: '<', optional spaces, an
// optional '/', the name up to a space, '/' or '>', then attributes up to the '>' that is not
// inside a quoted value.
struct HtmlTag
{
    QString name; // lower case
    bool closing = false;
    bool selfClosing = false;
    QStringView body; // between the name and '>'
};

bool isSpace(QChar c)
{
    // Only these five characters count as space; any other character is part of a tag name or of
    // the text.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Walks html: onText for each run of text, onTag for each tag (false from it stops the walk and
// the answer is false). Comments and declarations are skipped.
template <class OnText, class OnTag> bool walkHtml(QStringView html, OnText onText, OnTag onTag)
{
    const qsizetype n = html.size();
    qsizetype at = 0;
    while (at < n) {
        const qsizetype open = html.indexOf(u'<', at);
        // With no further '<' the rest is text and the walk ends with true.
        if (open < 0) {
            onText(html.mid(at));
            break;
        }
        if (open > at)
            onText(html.mid(at, open - at));
        qsizetype i = open + 1;
        // Spaces after '<' are skipped, so "< b>" is read as the tag b.
        while (i < n && isSpace(html[i]))
            ++i;
        if (i < n && html[i] == u'!') {
            const bool comment = html.mid(i).startsWith(u"!--");
            // A comment runs to the "-->" found after its "!--", a declaration to its first '>';
            // when that end is missing, the rest of the text is skipped.
            const qsizetype end = comment ? html.indexOf(u"-->", i + 3) : html.indexOf(u'>', i);
            at = end < 0 ? n : end + (comment ? 3 : 1);
            continue;
        }
        HtmlTag tag;
        if (i < n && html[i] == u'/') {
            tag.closing = true;
            ++i;
        }
        const qsizetype nameStart = i;
        // The name stops at '/', so "<br/>" has the name "br" and the body "/".
        while (i < n && !isSpace(html[i]) && html[i] != u'>' && html[i] != u'/')
            ++i;
        tag.name = html.mid(nameStart, i - nameStart).toString().toLower();
        // The '>' ends the tag unless it is inside a value quoted right after its '='.
        qsizetype end = i;
        QChar quote;
        bool afterEquals = false;
        // A quote opens a value only straight after '=', spaces between them allowed; a stray
        // quote elsewhere does not hide a later '>'. With no closing '>', end reaches n and the
        // walk stops after this tag.
        for (; end < n; ++end) {
            const QChar c = html[end];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'>') {
                break;
            } else if (c == u'=') {
                afterEquals = true;
            } else if (afterEquals && (c == u'"' || c == u'\'')) {
                quote = c;
                afterEquals = false;
            } else if (!isSpace(c)) {
                afterEquals = false;
            }
        }
        tag.body = html.mid(i, end - i);
        tag.selfClosing = tag.body.endsWith(u'/');
        if (!onTag(tag))
            return false;
        // The walk resumes after the '>', or past the end for an unclosed tag, which ends the
        // loop.
        at = end + 1;
    }
    return true;
}

// The value of a numeric attribute such as colspan; 1 when absent or not positive, and
// std::numeric_limits<int>::max() when it has too many digits to be meant.
int spanOf(QStringView body, QStringView attribute)
{
    qsizetype at = 0;
    // A hit not followed by '=' (such as the name inside another attribute's value) is passed over
    // and the search goes on after it.
    while ((at = body.indexOf(attribute, at, Qt::CaseInsensitive)) >= 0) {
        qsizetype i = at + attribute.size();
        at = i;
        while (i < body.size() && isSpace(body[i]))
            ++i;
        if (i >= body.size() || body[i] != u'=')
            continue;
        ++i;
        // Quotes are skipped like spaces, so colspan="3", colspan='3' and colspan=3 all give 3.
        while (i < body.size() && (isSpace(body[i]) || body[i] == u'"' || body[i] == u'\''))
            ++i;
        qint64 value = 0;
        // Reading stops at the first non-digit; the cap is checked at each digit, so the 64-bit
        // value cannot overflow. colspan=0 or colspan=x gives 0, which is answered with 1.
        for (; i < body.size() && body[i].isDigit(); ++i) {
            value = value * 10 + body[i].digitValue();
            if (value > std::numeric_limits<int>::max())
                return std::numeric_limits<int>::max();
        }
        return value > 0 ? int(value) : 1;
    }
    return 1;
}

// Tags the reader closes by itself or that hold nothing: they do not nest.
bool isFlat(const QString &name)
{
    // Flat tags are never pushed onto layoutCost's stack of open tags, so their close tags find no
    // match there and are ignored.
    static const QStringList flat = {QStringLiteral("p"),    QStringLiteral("li"),    QStringLiteral("td"),
                                     QStringLiteral("th"),   QStringLiteral("tr"),    QStringLiteral("dt"),
                                     QStringLiteral("dd"),   QStringLiteral("br"),    QStringLiteral("img"),
                                     QStringLiteral("hr"),   QStringLiteral("meta"),  QStringLiteral("link"),
                                     QStringLiteral("html"), QStringLiteral("head"),  QStringLiteral("body"),
                                     QStringLiteral("col"),  QStringLiteral("option")};
    return flat.contains(name);
}

bool isBlock(const QString &name)
{
    // Both opening and closing forms of these tags end a line in flattenedText.
    static const QStringList blocks = {
        QStringLiteral("p"),  QStringLiteral("div"), QStringLiteral("li"),    QStringLiteral("tr"),
        QStringLiteral("ul"), QStringLiteral("ol"),  QStringLiteral("table"), QStringLiteral("blockquote"),
        QStringLiteral("h1"), QStringLiteral("h2"),  QStringLiteral("h3"),    QStringLiteral("h4"),
        QStringLiteral("h5"), QStringLiteral("h6"),  QStringLiteral("pre"),   QStringLiteral("dt"),
        QStringLiteral("dd"), QStringLiteral("hr")};
    return blocks.contains(name);
}

void appendDecoded(QString &out, QStringView text)
{
    static const std::pair<const char16_t *, char16_t> named[] = {
        {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", u' '}};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A run of spaces, tabs or line breaks becomes one space, and none at all right after a
        // space, newline or tab already in the output.
        if (isSpace(c)) {
            if (!out.endsWith(u' ') && !out.endsWith(u'\n') && !out.endsWith(u'\t'))
                out += u' ';
            continue;
        }
        const qsizetype semicolon = c == u'&' ? text.indexOf(u';', i) : -1;
        // An entity is recognised only when its ';' lies within ten characters of the '&';
        // otherwise the '&' and what follows are copied as they stand.
        if (semicolon > i && semicolon - i <= 10) {
            const QStringView entity = text.mid(i + 1, semicolon - i - 1);
            char32_t code = 0;
            if (entity.startsWith(u'#')) {
                bool ok = false;
                const uint value = entity.startsWith(u"#x", Qt::CaseInsensitive)
                                       ? entity.mid(2).toUInt(&ok, 16)
                                       : entity.mid(1).toUInt(&ok, 10);
                // A number that does not parse, is zero or lies above the last Unicode code point
                // leaves code at 0, so the entity is copied as text.
                code = ok && value > 0 && value <= 0x10FFFF ? char32_t(value) : 0;
            } else {
                for (const auto &[name, value] : named) {
                    if (entity == QStringView(name))
                        code = value;
                }
            }
            if (code != 0) {
                out += QString::fromUcs4(&code, 1);
                // Resuming after the ';' drops the whole entity from the input.
                i = semicolon;
                continue;
            }
        }
        out += c;
    }
}

} // namespace

qint64 NotesTextDocument::layoutCost(const QString &html)
{
    constexpr qint64 ElementCost = 3;
    constexpr qint64 CellCost = 25;
    // tables is raised before the shift, so a first table adds 20 << 1 = 40 and a table inside it
    // 20 << 2 = 80. For "<table><tr><td colspan=2>": 3 + 40, then 3 for tr, then 3 + 25 * 2 for
    // td, a cost of 99.
    constexpr qint64 TableCost = 20; // at depth 1; twice that a level deeper
    QStringList open;                // the nesting tags now open, innermost last
    int tables = 0;
    int elements = 0;
    int cells = 0;
    qint64 cost = 0;
    const bool within = walkHtml(
        html, [](QStringView) {},
        [&](const HtmlTag &tag) {
            if (tag.name.isEmpty())
                return true;
            if (tag.closing) {
                // As the reader does: a close tag ends the innermost open one of its name, and
                // every one inside it; a close tag with none open is ignored.
                const qsizetype at = open.lastIndexOf(tag.name);
                if (at >= 0) {
                    for (qsizetype i = at; i < open.size(); ++i)
                        tables -= open.at(i) == QLatin1String("table");
                    open.resize(at);
                }
                return true;
            }
            // Passing any limit stops the walk, and the caller then gets MaxTextCost + 1 in place
            // of a partial cost.
            if (++elements > MaxElements)
                return false;
            cost += ElementCost;
            if (tag.name == QLatin1String("td") || tag.name == QLatin1String("th")) {
                // A cell is priced by the area it spans, colspan times rowspan, and each span is
                // checked against MaxSpan before they are multiplied.
                const int columns = spanOf(tag.body, u"colspan");
                const int rows = spanOf(tag.body, u"rowspan");
                if (columns > MaxSpan || rows > MaxSpan)
                    return false;
                cells += columns * rows;
                cost += CellCost * columns * rows;
                if (cells > MaxCells)
                    return false;
            }
            if (tag.selfClosing || isFlat(tag.name))
                return true;
            open.append(tag.name);
            if (tag.name == QLatin1String("table")) {
                if (++tables > MaxTableDepth)
                    return false;
                cost += TableCost << tables;
            }
            // The depth test comes after the push, so the new tag counts toward MaxDepth.
            return open.size() <= MaxDepth && cost <= MaxTextCost;
        });
    return within ? cost : MaxTextCost + 1;
}

QString NotesTextDocument::flattenedText(const QString &html)
{
    QString text;
    // While this is set, text is dropped and only the close tag of the same name ends it; other
    // tags inside are ignored.
    QString skipping; // the tag whose content is not text (style, script, head title)
    walkHtml(
        html,
        [&](QStringView run) {
            if (skipping.isEmpty())
                appendDecoded(text, run);
        },
        [&](const HtmlTag &tag) {
            if (!skipping.isEmpty()) {
                if (tag.closing && tag.name == skipping)
                    skipping.clear();
                return true;
            }
            if (!tag.closing && !tag.selfClosing &&
                (tag.name == QLatin1String("style") || tag.name == QLatin1String("script") ||
                 tag.name == QLatin1String("title"))) {
                skipping = tag.name;
            } else if (tag.name == QLatin1String("br") || (isBlock(tag.name) && !text.isEmpty())) {
                while (text.endsWith(u' '))
                    text.chop(1);
                if (tag.name == QLatin1String("br") || !text.endsWith(u'\n'))
                    text += u'\n';
            } else if (!tag.closing && (tag.name == QLatin1String("td") || tag.name == QLatin1String("th")) &&
                       !text.isEmpty() && !text.endsWith(u'\n')) {
                // "<tr><td>a<td>b</tr>" gives "a\tb": the first cell opens an empty text and gets
                // no tab, the second gets one, and the trailing newline from </tr> is trimmed at
                // the end.
                text += u'\t';
            }
            return true;
        });
    return text.trimmed();
}

bool NotesTextDocument::setHtmlWithinBudget(const QString &html, bool layOut)
{
    // With layOut false the HTML is flattened whatever its cost.
    if (layOut && withinBudget(html)) {
        flattenedHtml.clear();
        setHtml(html);
        return true;
    }
    // The flattened form keeps the text but none of its formatting; the HTML is kept beside it in
    // flattenedHtml.
    setPlainText(flattenedText(html));
    flattenedHtml = html;
    // Replacing the content with its flattened form leaves the document marked as unmodified.
    setModified(false);
    return false;
}

bool NotesTextDocument::setNotesHtml(const QString &html, bool layOut)
{
    // A flattened document has no formats, so nothing is settled and the answer is false.
    if (!setHtmlWithinBudget(html, layOut))
        return false;
    // Collected first and changed afterwards: a changed format may merge fragments.
    QList<std::pair<int, QTextBlockFormat>> blocks;
    QList<std::tuple<int, int, QTextCharFormat>> fragments;
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        if (settleBrushes(blockFormat, {QTextFormat::BackgroundBrush, QTextFormat::ForegroundBrush}))
            blocks.append({block.position(), blockFormat});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat charFormat = fragment.charFormat();
            if (settleBrushes(charFormat, {QTextFormat::ForegroundBrush, QTextFormat::BackgroundBrush}))
                fragments.append({fragment.position(), fragment.length(), charFormat});
        }
    }
    // Formats are written back through a cursor at the positions recorded above; changing a format
    // moves no text, so the later positions stay valid.
    QTextCursor cursor(this);
    for (const auto &[position, format] : blocks) {
        cursor.setPosition(position);
        cursor.setBlockFormat(format);
    }
    for (const auto &[position, length, format] : fragments) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    return true;
}

QVariant NotesTextDocument::loadResource(int type, const QUrl &name)
{
    const QString scheme = name.scheme().toLower();
    if (scheme == QLatin1String("data") || scheme == QLatin1String("qrc") ||
        (scheme.isEmpty() && name.path().startsWith(QLatin1Char(':'))))
        return QTextDocument::loadResource(type, name);
    // Images under any other scheme, a plain file path included, get a transparent one-pixel
    // image.
    if (type == QTextDocument::ImageResource) {
        // A null answer would make the image handler load the name from disk itself; a blank
        // stand-in keeps the layout without touching the file.
        QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        return blank;
    }
    // Other kinds of resource under those schemes get an empty answer without reaching the base
    // class.
    return QVariant();
}
