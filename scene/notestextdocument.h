#pragma once

#include <QTextDocument>

// The document given to a text annotation whose HTML comes from a notes file. HTML from a file
// must not make the program read other files: an image reference such as <img src="/dev/zero">
// would otherwise be loaded from the local file system when the text is laid out. Only inline
// data and the program's own resources are loaded.
//
// setNotesHtml() also settles what the HTML writer cannot give back: a colour the HTML names in a
// way the toolkit cannot parse (for example "color:@#00ff00") is held as an invalid colour, drawn
// black and written back as #000000, so a saved file would read differently from the one opened.
// Such colours become the black they are drawn in.
class NotesTextDocument : public QTextDocument
{
    Q_OBJECT

public:
    explicit NotesTextDocument(QObject *parent = nullptr);

    // Lays out html as rich text when it is within the budget below (and layOut is true);
    // otherwise shows its text flattened to plain text and keeps the HTML itself (see keptHtml).
    // False when flattened.
    bool setHtmlWithinBudget(const QString &html, bool layOut = true);
    // As setHtmlWithinBudget, then settles the colours (see above).
    bool setNotesHtml(const QString &html, bool layOut = true);

    // The HTML this document was given when it had to be flattened, as long as its text has not
    // been changed since (undoing the changes counts as unchanged): what is saved in its place.
    // Empty otherwise.
    QString keptHtml() const { return isModified() ? QString() : flattenedHtml; }

    // The toolkit's layout of rich text costs far more than its length in nested tables (each
    // level about doubles it; 300 of them: minutes), in huge column and row spans and in deep
    // nesting. What people write and paste stays far inside these bounds; a file or a clipboard
    // that goes beyond is shown as plain text. Nesting counts tables, lists, block quotes and
    // divisions; cells count by their spans (a cell spanning 3 columns and 2 rows counts 6).
    static constexpr int MaxTableDepth = 6;
    static constexpr int MaxDepth = 64;
    static constexpr int MaxElements = 10000;
    static constexpr int MaxCells = 2000;
    static constexpr int MaxSpan = 100;
    // The layout's cost, in about microseconds of an optimised build: per element, per cell, and
    // per table doubling with its depth. One text may cost up to MaxTextCost; a notes file's texts
    // together up to MaxFileCost, beyond which the reader shows further texts flattened.
    static constexpr qint64 MaxTextCost = 100000;
    static constexpr qint64 MaxFileCost = 500000;
    // The cost of laying out html, from a cheap scan of its tags; MaxTextCost + 1 when it is beyond
    // one of the bounds above.
    static qint64 layoutCost(const QString &html);
    static bool withinBudget(const QString &html) { return layoutCost(html) <= MaxTextCost; }
    // The text of html without its markup: block ends as line breaks, cells separated by tabs.
    static QString flattenedText(const QString &html);

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QString flattenedHtml;
};
