// A big review: 100 pages (or as many as asked for), each with a full-screen (1920 x 1080) picture
// of its own part of the synthetic board and a few drawings. Measures, against floors taken in
// the same run:
//   - opening the file in the viewer until the first page is painted
//     (floor: reading the file's bytes plus decoding one picture, in a process of its own),
//   - resident memory with the file open and one page shown,
//   - resave: read and write the file (floor: copying it), and whether the pictures' bytes stay,
//   - PDF export of every page: time, peak memory and size against the pictures' PNG bytes,
//   - paging through every page in the viewer: the slowest and the median switch, peak memory,
//   - open and resave of the same document with review data on every page, against the plain one,
//   - the tool as a user runs it, a new process each time: resave against `cp` + `sync` of the
//     same file, dump against reading the file, and the PDF, each with its peak memory.
// Each open and export runs in a fresh process of this program, so memory figures are its own.
//
// Usage: bench_document [pages [FILE]]   (default 100; FILE is made unless it exists, and kept)
//        bench_document open FILE        (child: open, paint the first page, print figures)
//        bench_document pdf FILE OUT     (child: export every page to OUT, print figures)
//        bench_document floor FILE       (child: read FILE and decode its first picture)
//        bench_document page FILE        (child: page through every page, print figures)
//        bench_document make FILE [pages [reviews]] (writes the document only, with review data)
//        bench_document resave FILE N    (reads and writes FILE N times, for a profiler)
//        bench_document tool FILE        (the tool's figures only)

#include "examples/generator/syntheticboard.h"
#include "io/notesdocument.h"
#include "io/notesfile.h"
#include "scene/notesarrow.h"
#include "scene/notespictureitem.h"
#include "scene/notesrectangleitem.h"
#include "scene/notesscene.h"
#include "window/wdgnotes.h"
#include "window/widgetdialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QDataWidgetMapper>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr QSize PictureSize(1920, 1080);

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Median
{
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double median()
    {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0 : values[values.size() / 2];
    }
};

// VmRSS and VmHWM of this process in MiB.
std::pair<double, double> memoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    double rss = 0, hwm = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            const QList<QByteArray> words = line.simplified().split(' ');
            if (words.size() >= 2 && words[0] == "VmRSS:")
                rss = words[1].toDouble() / 1024.0;
            if (words.size() >= 2 && words[0] == "VmHWM:")
                hwm = words[1].toDouble() / 1024.0;
        }
    }
    return {rss, hwm};
}

// The document: page i looks at a part of the board of its own (the golden-ratio steps never
// repeat a view), so that no two pictures are the same. With reviews, every note carries review
// data: a status, an assignee and three replies.
void makeDocument(const QString &path, int pages, qint64 *pngBytes, bool reviews = false)
{
    const SyntheticBoard board;
    const QRectF extent = board.extent();
    const QList<DsvLayer> layers = SyntheticBoard::reviewLayers();
    NotesDocument document;
    *pngBytes = 0;
    for (int i = 0; i < pages; ++i) {
        const double zoom = 1.0 + (i % 5) * 0.6;
        const QSizeF viewSize(extent.width() / zoom, extent.width() / zoom * 9 / 16);
        const double across = std::fmod(i * 0.6180339887, 1.0);
        const double down = std::fmod(i * 0.4142135624, 1.0);
        const QPointF origin(extent.left() + (extent.width() - viewSize.width()) * across,
                             extent.top() + (extent.height() - viewSize.height()) * down);
        const QRectF view(origin, viewSize);
        auto *scene = new NotesScene;
        auto *picture = new NotesPictureItem(QPixmap::fromImage(board.render(view, PictureSize, layers)));
        picture->setZValue(-1);
        picture->setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsMovable);
        picture->setData(PictureHasLayersKey, true);
        picture->setData(PictureLayersKey, layerListToMap(layers));
        scene->addItem(picture);
        *pngBytes += picture->pngBytes().size();
        picture->releaseDecoded();
        scene->addItem(new NotesArrow(QLineF(200, 200, 600, 500), Qt::red, QPointF()));
        scene->addItem(new NotesRectangleItem(QRectF(800, 300, 400, 250), Qt::blue, 3, Qt::DashLine));
        NotesDocument::Note note;
        note.title = QStringLiteral("Finding %1").arg(i + 1);
        note.date = QStringLiteral("05.03.2024 09:07");
        note.comment = QStringLiteral("<p>Check clearance near U%1.</p>").arg(i + 1);
        note.hasViewRect = true;
        note.viewRect = view;
        note.hasLayerMap = true;
        note.layerMap = layerListToMap(layers);
        note.scene = scene;
        if (reviews) {
            note.review = NotesDocument::newReview(QStringLiteral("Ada Reviewer"));
            note.review.status = ReviewStatus(i % 5);
            note.review.assignee = QStringLiteral("Layout team");
            for (int r = 0; r < 3; ++r)
                note.review.replies.append({QStringLiteral("Bo Designer"), note.review.created,
                                            QStringLiteral("Reply %1 to finding %2.").arg(r + 1).arg(i + 1)});
        }
        document.appendPage(note);
    }
    NotesFile::saveNotesFile(path, document);
}

// Answers as a user does: the file to open or to export to, Yes to every question, the page set-up
// accepted.
class Answers : public WidgetDialogs
{
public:
    explicit Answers(const QString &out)
        : out(out)
    {
    }
    QMessageBox::StandardButton message(const Message &) override { return QMessageBox::Yes; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return out;
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return out;
    }
    bool pageSetup(QPrinter *, QWidget *) override { return true; }

private:
    QString out;
};

// Opens the file in a running viewer ("Load existing Notes") and paints the first page; the
// start of a viewer with the file is timed as well.
int openChild(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    {
        WdgNotes started(path, 1);
        started.resize(1280, 900);
        started.show();
        started.view()->viewport()->grab();
    }
    const double startMs = ms(timer);

    Dialogs::install(std::make_unique<Answers>(path));
    WdgNotes viewer(QString(), 1);
    viewer.resize(1280, 900);
    viewer.show();
    viewer.view()->viewport()->grab();
    timer.restart();
    viewer.loadExistingNotes();
    const double loadedMs = ms(timer);
    viewer.view()->viewport()->grab(); // the first page, painted
    if (qEnvironmentVariableIsSet("QUILL_BENCH_SPLIT"))
        std::fprintf(stderr, "loaded %.1f ms, painted %.1f ms\n", loadedMs, ms(timer) - loadedMs);
    const double openMs = ms(timer);
    const auto [rss, hwm] = memoryMiB();
    std::printf("%.1f %.1f %.1f\n", openMs, rss, startMs);
    return viewer.document()->pageCount() > 0 ? 0 : 1;
}

// Opens the file and shows every page in turn, as PageDown does, each painted before the next.
int pageChild(const QString &path)
{
    WdgNotes viewer(path, 1);
    viewer.resize(1280, 900);
    viewer.show();
    viewer.view()->viewport()->grab();
    Median switches, afterPause;
    QElapsedTimer timer;
    for (int row = 1; row < viewer.document()->pageCount(); ++row) {
        // Every tenth page is looked at for a tenth of a second before the next, as a reader does.
        const bool paused = row % 10 == 0;
        if (paused) {
            timer.start();
            while (timer.elapsed() < 100)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        timer.start();
        viewer.mapper()->toNext();
        viewer.view()->viewport()->grab();
        (paused ? afterPause : switches).add(ms(timer));
    }
    const double slowest =
        switches.values.empty() ? 0 : *std::max_element(switches.values.begin(), switches.values.end());
    if (qEnvironmentVariableIsSet("QUILL_BENCH_SPLIT"))
        std::fprintf(stderr, "switch after a pause: median %.1f ms, slowest %.1f ms\n", afterPause.median(),
                     afterPause.values.empty()
                         ? 0
                         : *std::max_element(afterPause.values.begin(), afterPause.values.end()));
    const auto [rss, hwm] = memoryMiB();
    // The floor of a switch: decoding the page's picture on its own, with nothing shown.
    Median decodes;
    for (int row = 0; row < viewer.document()->pageCount(); ++row) {
        for (const QGraphicsPixmapItem *item : viewer.document()->items(row).pictures) {
            const QByteArray png = static_cast<const NotesPictureItem *>(item)->pngBytes();
            timer.start();
            if (NotesPictureItem::decodePng(png).isNull())
                return 1;
            decodes.add(ms(timer));
        }
    }
    const double slowestDecode =
        decodes.values.empty() ? 0 : *std::max_element(decodes.values.begin(), decodes.values.end());
    std::printf("%.1f %.1f %.1f %.1f %.1f\n", slowest, switches.median(), hwm, slowestDecode,
                decodes.median());
    return viewer.document()->pageCount() > 0 ? 0 : 1;
}

int pdfChild(const QString &path, const QString &out)
{
    Dialogs::install(std::make_unique<Answers>(out));
    QElapsedTimer timer;
    timer.start();
    WdgNotes viewer(path, 1);
    viewer.resize(1280, 900);
    viewer.show();
    viewer.onExportToPdf();
    const bool ok = QFileInfo(out).size() > 0;
    const double exportMs = ms(timer);
    const auto [rss, hwm] = memoryMiB();
    std::printf("%.1f %.1f %.1f\n", exportMs, rss, hwm);
    return ok ? 0 : 1;
}

// The floor of opening: the file's bytes read, one picture decoded.
double openFloorMs(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    const qsizetype start = bytes.indexOf("\x89PNG");
    const qsizetype end = bytes.indexOf("IEND", start) + 8;
    const QImage first = NotesPictureItem::decodePng(bytes.mid(start, end - start));
    const double floor = ms(timer);
    return first.isNull() ? -1 : floor;
}

// A command run as a user runs it, its output thrown away: wall time and the process's own peak
// memory (the operating system's account of the finished child); a negative time when it failed.
struct ToolRun
{
    double ms = -1;
    double peakMiB = 0;
};

ToolRun runTool(const QStringList &command)
{
    std::vector<QByteArray> words;
    for (const QString &word : command)
        words.push_back(word.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t child = 0;
    ToolRun run;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            run.ms = ms(timer);
            run.peakMiB = double(usage.ru_maxrss) / 1024.0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// The tool's figures: each command against its floor, run in turn so that both see the same machine.
void benchTool(const QString &path, const QString &dir)
{
    const QString tool = QStringLiteral(QUILL_TOOL_PATH);
    const QString out = dir + QStringLiteral("/tool-resaved.nts");
    const QString copied = dir + QStringLiteral("/tool-copied.nts");
    const QString pdfOut = dir + QStringLiteral("/tool.pdf");
    const QString copyAndSync = QStringLiteral("cp \"$1\" \"$2\" && sync \"$2\"");
    Median resave, resavePeak, copy, dump, dumpPeak, read, pdf, pdfPeak;
    constexpr int Runs = 7;
    for (int run = 0; run < Runs; ++run) {
        const ToolRun r = runTool({tool, QStringLiteral("resave"), path, out});
        const ToolRun c = runTool(
            {QStringLiteral("sh"), QStringLiteral("-c"), copyAndSync, QStringLiteral("sh"), path, copied});
        const ToolRun d = runTool({tool, QStringLiteral("dump"), path});
        const ToolRun f = runTool({QStringLiteral("cat"), path});
        if (r.ms < 0 || c.ms < 0 || d.ms < 0 || f.ms < 0) {
            std::printf("the tool at %s failed\n", qPrintable(tool));
            return;
        }
        resave.add(r.ms);
        resavePeak.add(r.peakMiB);
        copy.add(c.ms);
        dump.add(d.ms);
        dumpPeak.add(d.peakMiB);
        read.add(f.ms);
        if (run < 3) {
            const ToolRun p = runTool({tool, QStringLiteral("pdf"), path, pdfOut});
            pdf.add(p.ms);
            pdfPeak.add(p.peakMiB);
        }
    }
    QFile a(path), b(out);
    const bool identical =
        a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
    const double resaveMs = resave.median(), copyMs = copy.median(), dumpMs = dump.median(),
                 readMs = read.median();
    std::printf("the tool, a new process each time (medians of %d):\n"
                "   resave %8.1f ms   peak %6.1f MiB   floor (cp + sync) %8.1f ms   ratio %.2f   bytes "
                "identical: %s\n"
                "   dump   %8.1f ms   peak %6.1f MiB   floor (cat the file) %5.1f ms   ratio %.2f\n"
                "   pdf    %8.1f ms   peak %6.1f MiB\n",
                Runs, resaveMs, resavePeak.median(), copyMs, resaveMs / copyMs, identical ? "yes" : "NO",
                dumpMs, dumpPeak.median(), readMs, dumpMs / readMs, pdf.median(), pdfPeak.median());
}

QList<double> runChild(const QStringList &args, int expected = 3)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(600000);
    QList<double> figures;
    for (const QByteArray &word : child.readAllStandardOutput().simplified().split(' '))
        figures.append(word.toDouble());
    if (child.exitCode() != 0 || figures.size() != expected)
        std::printf("child %s failed\n", qPrintable(args.join(' ')));
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    // Before the application exists: a process starts as a copy of the one that starts it and takes
    // its peak memory along, so the tool is started from this process while it is still small.
    if (argc == 3 && std::strcmp(argv[1], "tool") == 0) {
        QTemporaryDir dir;
        benchTool(QString::fromLocal8Bit(argv[2]), dir.path());
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("open"))
        return openChild(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("floor")) {
        // The decoder's first use (libraries, tables) is paid before the clock starts, as the
        // opening window has paid it for its icons.
        QImage small(8, 8, QImage::Format_RGB32);
        small.fill(Qt::gray);
        QByteArray smallPng;
        QBuffer smallBuffer(&smallPng);
        smallBuffer.open(QIODevice::WriteOnly);
        small.save(&smallBuffer, "PNG");
        if (NotesPictureItem::decodePng(smallPng).isNull())
            return 1;
        const double floorMs = openFloorMs(args[2]);
        std::printf("%.1f\n", floorMs);
        return floorMs < 0 ? 1 : 0;
    }
    if (args.size() == 3 && args[1] == QLatin1String("page"))
        return pageChild(args[2]);
    if (args.size() == 4 && args[1] == QLatin1String("pdf"))
        return pdfChild(args[2], args[3]);
    if (args.size() == 4 && args[1] == QLatin1String("resave")) {
        QTemporaryDir dir;
        for (int i = 0; i < args[3].toInt(); ++i) {
            NotesDocument document;
            NotesFile::loadNotesFile(args[2], document, [] { return new NotesScene; });
            NotesFile::saveNotesFile(dir.filePath(QStringLiteral("resaved.nts")), document);
        }
        return 0;
    }
    if (args.size() >= 3 && args.size() <= 5 && args[1] == QLatin1String("make")) {
        qint64 pngBytes = 0;
        makeDocument(args[2], args.size() >= 4 ? std::max(1, args[3].toInt()) : 100, &pngBytes,
                     args.size() == 5 && args[4] == QLatin1String("reviews"));
        return 0;
    }

    const int pages = args.size() > 1 ? std::max(1, args[1].toInt()) : 100;
    QTemporaryDir dir;
    const QString path = args.size() > 2 ? args[2] : dir.filePath(QStringLiteral("review.nts"));
    qint64 pngBytes = 0;
    if (!QFileInfo::exists(path)) {
        makeDocument(path, pages, &pngBytes);
    } else {
        // A kept file: its pictures' PNG bytes are what its pictures hold.
        NotesDocument document;
        NotesFile::loadNotesFile(path, document, [] { return new NotesScene; });
        for (int row = 0; row < document.pageCount(); ++row)
            for (const QGraphicsPixmapItem *item : document.items(row).pictures)
                if (const auto *picture = dynamic_cast<const NotesPictureItem *>(item))
                    pngBytes += picture->pngBytes().size();
    }
    const qint64 fileBytes = QFileInfo(path).size();
    std::printf("%d pages of %dx%d pictures: file %.1f MB, pictures' PNG bytes %.1f MB\n", pages,
                PictureSize.width(), PictureSize.height(), fileBytes / 1e6, pngBytes / 1e6);

    constexpr int Runs = 5;
    Median open, rss, floor, warmFloor, start;
    for (int run = 0; run < Runs; ++run) {
        const QList<double> f = runChild({QStringLiteral("open"), path});
        if (f.size() == 3) {
            open.add(f[0]);
            rss.add(f[1]);
            start.add(f[2]);
        }
        // In a new process, as the opening is: its memory is new and costs a page fault where it
        // is first touched (dear on virtual machines), which a process that has read the file
        // before no longer pays. Both are shown.
        const QList<double> floorMs = runChild({QStringLiteral("floor"), path}, 1);
        if (floorMs.size() == 1)
            floor.add(floorMs[0]);
        warmFloor.add(openFloorMs(path));
    }
    const double openMs = open.median();
    std::printf("open (Load existing Notes), first page shown %8.1f ms\n"
                "   floor (read bytes + decode one) in a new process %8.1f ms   ratio %.2f\n"
                "   floor in a process that read the file before     %8.1f ms   ratio %.2f\n",
                openMs, floor.median(), openMs / floor.median(), warmFloor.median(),
                openMs / warmFloor.median());
    std::printf("viewer started with the file, first page shown %8.1f ms (window construction included)\n",
                start.median());
    std::printf("resident memory, file open and one page shown %8.1f MiB\n", rss.median());

    // Resave as the tool does it, against copying the file.
    Median resave, copy, copySynced, readPart;
    bool identical = true;
    for (int run = 0; run < Runs; ++run) {
        const QString out = dir.filePath(QStringLiteral("resaved.nts"));
        const QString copied = dir.filePath(QStringLiteral("copied.nts"));
        QFile::remove(copied);
        QElapsedTimer timer;
        timer.start();
        QFile::copy(path, copied);
        copy.add(ms(timer));
        // A save must reach the disk before it replaces the old file; a copy does not wait for that.
        QFile::remove(copied);
        timer.restart();
        QFile::copy(path, copied);
        {
            QFile synced(copied);
            if (synced.open(QIODevice::ReadWrite))
                ::fdatasync(synced.handle());
        }
        copySynced.add(ms(timer));

        // Both write a new file: replacing one would add the old file's removal to the resave only.
        QFile::remove(out);
        timer.restart();
        NotesDocument document;
        NotesFile::loadNotesFile(path, document, [] { return new NotesScene; });
        readPart.add(ms(timer));
        NotesFile::saveNotesFile(out, document);
        resave.add(ms(timer));
        QFile a(path), b(out);
        identical = identical && a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) &&
                    a.readAll() == b.readAll();
    }
    const double resaveMs = resave.median();
    const double copyMs = copy.median();
    const double readMs = readPart.median();
    const double syncedMs = copySynced.median();
    std::printf(
        "resave                   %8.1f ms   floor (copy the file) %8.1f ms   ratio %.2f   bytes identical: "
        "%s\n"
        "                         (read %.1f ms, write %.1f ms; copy and sync to disk %.1f ms, ratio %.2f)\n",
        resaveMs, copyMs, resaveMs / copyMs, identical ? "yes" : "NO", readMs, resaveMs - readMs, syncedMs,
        resaveMs / syncedMs);

    Median pdf, pdfPeak;
    qint64 pdfBytes = 0;
    for (int run = 0; run < 3; ++run) {
        const QString out = dir.filePath(QStringLiteral("review.pdf"));
        const QList<double> f = runChild({QStringLiteral("pdf"), path, out});
        if (f.size() == 3) {
            pdf.add(f[0]);
            pdfPeak.add(f[2]);
        }
        pdfBytes = QFileInfo(out).size();
    }
    std::printf("PDF of all pages         %8.1f ms   peak %8.1f MiB   size %.1f MB = %.2f x the pictures' "
                "PNG bytes\n",
                pdf.median(), pdfPeak.median(), pdfBytes / 1e6, double(pdfBytes) / double(pngBytes));

    Median slowest, usual, pagingPeak, slowestDecode, usualDecode;
    for (int run = 0; run < 3; ++run) {
        const QList<double> f = runChild({QStringLiteral("page"), path}, 5);
        if (f.size() == 5) {
            slowest.add(f[0]);
            usual.add(f[1]);
            pagingPeak.add(f[2]);
            slowestDecode.add(f[3]);
            usualDecode.add(f[4]);
        }
    }
    std::printf("paging through all pages: slowest switch %.1f ms, median %.1f ms, peak %.1f MiB\n"
                "   floor (decode the page's picture alone): slowest %.1f ms, median %.1f ms   ratio of "
                "medians %.2f\n",
                slowest.median(), usual.median(), pagingPeak.median(), slowestDecode.median(),
                usualDecode.median(), usual.median() / usualDecode.median());

    // The same document with review data on every page, measured in turn with the plain one.
    const QString reviewed = dir.filePath(QStringLiteral("reviewed.nts"));
    makeDocument(reviewed, pages, &pngBytes, true);
    Median openPlain, openReviewed, resavePlain, resaveReviewed;
    for (int run = 0; run < 2 * Runs; ++run) {
        for (const bool withReviews : {false, true}) {
            const QString file = withReviews ? reviewed : path;
            const QList<double> f = runChild({QStringLiteral("open"), file});
            if (f.size() == 3)
                (withReviews ? openReviewed : openPlain).add(f[0]);
            const QString out = dir.filePath(QStringLiteral("resaved.nts"));
            QFile::remove(out);
            QElapsedTimer timer;
            timer.start();
            NotesDocument document;
            NotesFile::loadNotesFile(file, document, [] { return new NotesScene; });
            NotesFile::saveNotesFile(out, document);
            (withReviews ? resaveReviewed : resavePlain).add(ms(timer));
        }
    }
    const double plainOpen = openPlain.median(), reviewedOpen = openReviewed.median();
    const double plainResave = resavePlain.median(), reviewedResave = resaveReviewed.median();
    std::printf("review data on every page (file +%lld bytes):\n"
                "   open   %8.1f ms   without %8.1f ms   %+.1f %%\n"
                "   resave %8.1f ms   without %8.1f ms   %+.1f %%\n",
                QFileInfo(reviewed).size() - fileBytes, reviewedOpen, plainOpen,
                100.0 * (reviewedOpen / plainOpen - 1), reviewedResave, plainResave,
                100.0 * (reviewedResave / plainResave - 1));
    std::fflush(stdout);
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(QCoreApplication::applicationFilePath(), {QStringLiteral("tool"), path});
    tool.waitForFinished(600000);
    return identical ? 0 : 2;
}
