// Export of many note pages over an existing, reviewed result file: the verdict merge written as
// nested loops against the indexed merge, on the same data in the same run.
//
// Usage: bench_urfmerge [pages] [existing results]   (defaults 10000 10000)

#include "io/notesdocument.h"
#include "reference/urfmergereference.h"
#include "urf/notesexport.h"
#include "urf/zukenurffile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// Appends `pages` notes titled "Page 0" onward, all sharing one two-layer map and the same date,
// with 40 x 30 view rects laid out 300 to a row: page 301 gets the rect at (1, 1).
void addPages(NotesDocument &document, int pages)
{
    DsvLayer wiring;
    wiring.name = QStringLiteral("Wiring1");
    wiring.number = 1;
    DsvLayer silk;
    silk.name = QStringLiteral("SilkTop");
    const QVariantMap layers = layerListToMap({wiring, silk});
    for (int i = 0; i < pages; ++i) {
        NotesDocument::Note note;
        note.title = QStringLiteral("Page %1").arg(i);
        note.date = QStringLiteral("05.03.2024 09:07");
        note.hasViewRect = true;
        note.viewRect = QRectF(i % 300, i / 300, 40, 30);
        note.hasLayerMap = true;
        note.layerMap = layers;
        document.appendPage(note);
    }
}

// The reviewed file: an earlier export of the same pages (shifted, so only part of them match)
// with verdicts set on most results.
QByteArray reviewedFile(int pages, int results)
{
    NotesDocument document;
    // More pages than the fresh export will have, so the earlier file can supply `results`
    // results: with the defaults, 10000 + 2500 = 12500 pages.
    addPages(document, std::max(pages, results) + results / 4);
    ZukenUrfFile earlier = NotesExport::buildUrfFile(&document, QStringLiteral("earlier.urf"));
    ZukenUrfCase &notes = NotesExport::notesCase(earlier);
    QMap<int, ZukenUrfResult> kept;
    int n = 0;
    // Walks the first `results` results in key order. Only odd positions get a verdict and text,
    // changed in place in `notes.results`: n = 1 takes F and n = 3 takes Q.
    for (auto it = notes.results.begin(); it != notes.results.end() && n < results; ++it, ++n) {
        if (n % 2 == 0)
            continue; // every other page of the earlier export is left out, so matches are sparse
        static const ResultType verdicts[] = {ResultType::E, ResultType::F, ResultType::M, ResultType::Q};
        it->type = verdicts[n % 4];
        it->resultText = QStringLiteral("Reviewed %1").arg(n);
        kept.insert(it.key(), *it);
    }
    // Tops `kept` up to `results` entries from the start of the same map. A key that is already
    // kept is inserted again with the value changed above, so it keeps its verdict and does not
    // add to the size.
    for (auto it = notes.results.begin(); it != notes.results.end() && kept.size() < results; ++it)
        kept.insert(it.key(), *it);
    // The earlier case now holds only the kept results, and only those go into the text.
    notes.results = kept;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QTextStream out(&buffer);
    earlier.write(out);
    // QTextStream buffers its output; without the flush, `bytes` could be returned before all of
    // the text reaches it.
    out.flush();
    return bytes;
}

// Joins each notes result's type number, text and date in map order, so two files compare equal
// only when every result carries the same verdict, text and date in the same order. Keys are not
// part of it.
QString fingerprint(const ZukenUrfFile &file)
{
    QString out;
    for (const ZukenUrfResult &r : NotesExport::notesCase(file).results)
        out += QString::number(int(r.type)) + r.resultText + r.resultDate + QLatin1Char('\n');
    return out;
}

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// An existing result file whose one result has a param line of `commas` commas.
QByteArray longLineFile(int commas)
{
    // Each of the `commas` fields is a quoted name that cycles through p0 to p999: commas = 2
    // gives `      param,"p0","p1"`.
    QByteArray line = "      param";
    for (int i = 0; i < commas; ++i)
        line += ",\"p" + QByteArray::number(i % 1000) + '"';
    return "version,5.000\ndate,\"2024/3/5 09:07\"\nbegingroup,\"Notes\"\n  case,\"Notes\",\"2024/3/5 "
           "09:07\",1\n"
           "    result,F,\"Label-1\",,,\n" +
           line + "\n  endgroup\nendgroup\n";
}

// Merge of a small export into a file with one very long line; against picking the line's fields
// one by one with QString::section, as the reader did before.
void longLineRows(const QString &dirPath)
{
    std::printf("export over a file with one long param line:\n");
    // Each size exports 10 pages over a file that holds a single result whose param line has that
    // many fields.
    for (const int commas : {16000, 32000, 200000}) {
        const QString path = dirPath + QStringLiteral("/long-%1.urf").arg(commas);
        const QByteArray bytes = longLineFile(commas);
        NotesDocument document;
        addPages(document, 10);
        QElapsedTimer timer;
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0)
                return;
        }
        timer.start();
        const bool written = NotesExport::exportNotes(&document, path);
        const double exportMs = ms(timer);
        std::printf("  %6d commas  whole export %9.1f ms%s", commas, exportMs, written ? "" : " NOT WRITTEN");
        // The section() loop is timed only at the smallest size. Each call takes one field by
        // looking at the line anew, so the loop grows far faster than the line does.
        if (commas <= 16000) {
            const QString text =
                QString::fromLatin1(bytes.mid(bytes.indexOf("      param")).split('\n').first());
            timer.restart();
            qsizetype total = 0;
            // Field k is the k-th quoted name: k = 1 gives "p0" with its quotes, 4 characters.
            for (int k = 1; k <= commas; ++k)
                total += text.section(QLatin1Char(','), k, k).size();
            std::printf("   fields by section(), line alone %9.1f ms (%lld chars)", ms(timer),
                        (long long)total);
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // With no arguments, 10000 pages are exported over 10000 existing results.
    const int pages = args.size() > 1 ? args[1].toInt() : 10000;
    const int results = args.size() > 2 ? args[2].toInt() : 10000;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("review.urf"));
    {
        QFile file(path);
        // The scope closes the file, so every byte is on disk before `buildUrfFile` and the read
        // open it.
        if (!file.open(QIODevice::WriteOnly) || file.write(reviewedFile(pages, results)) < 0)
            return 1;
    }

    NotesDocument document;
    addPages(document, pages);

    QElapsedTimer timer;
    timer.start();
    const ZukenUrfFile fresh = NotesExport::buildUrfFile(&document, path);
    const double buildMs = ms(timer);

    ZukenUrfFile existing;
    timer.restart();
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return 1;
        existing.readFile(&file);
    }
    const double readMs = ms(timer);
    const int readResults = int(NotesExport::notesCase(existing).results.size());

    // Each merge starts from its own copy of `fresh`, so both see the same input and can be
    // compared afterwards.
    ZukenUrfFile nested = fresh;
    timer.restart();
    mergeFromNestedLoops(nested, existing);
    const double nestedMs = ms(timer);

    // Starting at 1e300 lets the first run replace it; only the fastest of the five runs is kept.
    double indexedMs = 1e300;
    ZukenUrfFile indexed;
    for (int run = 0; run < 5; ++run) {
        indexed = fresh;
        timer.restart();
        indexed.mergeFrom(existing);
        indexedMs = std::min(indexedMs, ms(timer));
    }

    // Counts results of the indexed merge whose type is anything but E.
    int carried = 0;
    for (const ZukenUrfResult &r : NotesExport::notesCase(indexed).results)
        carried += r.type != ResultType::E ? 1 : 0;
    const bool identical = fingerprint(nested) == fingerprint(indexed);

    timer.restart();
    // The whole export writes over `path`, which still holds the reviewed file read above.
    const bool written = NotesExport::exportNotes(&document, path);
    const double exportMs = ms(timer);

    std::printf("pages %d, existing results read %d, verdicts carried %d\n", pages, readResults, carried);
    std::printf("build from page model     %9.1f ms\n", buildMs);
    std::printf("read existing file        %9.1f ms\n", readMs);
    std::printf("merge, nested loops       %9.1f ms\n", nestedMs);
    std::printf("merge, indexed (best of 5)%9.1f ms   speed-up %.0fx\n", indexedMs, nestedMs / indexedMs);
    std::printf("whole export (build, read, merge, write) %9.1f ms, written %s\n", exportMs,
                written ? "yes" : "NO");
    std::printf("merge results identical: %s\n", identical ? "yes" : "NO");
    longLineRows(dir.path());
    // Exits with 2 when the two merges differ or the export was not written.
    return identical && written ? 0 : 2;
}
