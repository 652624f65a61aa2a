// The page list on a big review: 1,000 notes (by default), each with a distinct 1920 x 1080
// picture of the synthetic board, a few drawings, a drawn text and a comment. Measures, each open
// in a fresh process of this program so that memory figures are its own:
//   - opening the file in the viewer until the first page is painted, with the page list and
//     with the page list taken out of the window before the file is read,
//   - resident memory after opening, with and without the list, and after scrolling the list
//     from the first note to the last,
//   - searching: the first search (which gathers the text of every note) and later ones, in the
//     window (filtering the list included) and as the command-line tool does it,
//   - the longest time the GUI thread did not come back to its event loop while the list was
//     scrolled end to end one screen at a time, its thumbnails made as they came into view.
//
// Wall-clock figures on a shared machine count other processes too; the GUI thread's own CPU time
// is given beside them.
//
// Wall-clock figures on a shared machine count other processes too; the GUI thread's own CPU time
// is given beside them.
//
// Usage: bench_pagelist [pages]                   (default 1000)
//        bench_pagelist FILE.nts                  (a document made before)
//        bench_pagelist make FILE [pages]         (writes the document only)
//        bench_pagelist open FILE panel|nopanel   (child: open, measure, print figures)

#include "examples/generator/syntheticboard.h"
#include "io/notesdocument.h"
#include "io/notesfile.h"
#include "io/notessearch.h"
#include "scene/notesarrow.h"
#include "scene/notespictureitem.h"
#include "scene/notesrectangleitem.h"
#include "scene/notesscene.h"
#include "scene/notestextitem.h"
#include "window/notespagelist.h"
#include "window/notethumbnails.h"
#include "window/wdgnotes.h"
#include "window/widgetdialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr QSize PictureSize(1920, 1080);

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// CPU time of the calling thread: on a busy machine the wall clock also counts the time other
// processes had the processor, which no change of this program can remove.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double rssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            const QList<QByteArray> words = line.simplified().split(' ');
            if (words.size() >= 2 && words[0] == "VmRSS:")
                return words[1].toDouble() / 1024.0;
        }
    }
    return 0;
}

void makeDocument(const QString &path, int pages)
{
    const SyntheticBoard board;
    const QRectF extent = board.extent();
    const QList<DsvLayer> layers = SyntheticBoard::reviewLayers();
    NotesDocument document;
    for (int i = 0; i < pages; ++i) {
        // Every page looks at another part of the board, at one of seven zooms.
        const double zoom = 1.0 + (i % 7) * 0.45;
        const QSizeF viewSize(extent.width() / zoom, extent.width() / zoom * 9 / 16);
        const double fx = ((i * 37) % 101) / 100.0;
        const double fy = ((i * 53) % 97) / 96.0;
        const QRectF view(QPointF(extent.left() + (extent.width() - viewSize.width()) * fx,
                                  extent.top() + (extent.height() - viewSize.height()) * fy),
                          viewSize);
        auto *scene = new NotesScene;
        auto *picture = new NotesPictureItem(QPixmap::fromImage(board.render(view, PictureSize, layers)));
        picture->setZValue(-1);
        picture->setData(PictureHasLayersKey, true);
        picture->setData(PictureLayersKey, layerListToMap(layers));
        scene->addItem(picture);
        picture->pngBytes();
        picture->releaseDecoded();
        scene->addItem(new NotesArrow(QLineF(200, 200, 600, 500), Qt::red, QPointF()));
        scene->addItem(new NotesRectangleItem(QRectF(800, 300, 400, 250), Qt::blue, 3, Qt::DashLine));
        auto *text = new NotesTextItem;
        text->setPlainText(QStringLiteral("Check net N%1 here").arg(i * 7 + 3));
        text->setPos(820, 260);
        scene->addItem(text);
        scene->setSceneRect(scene->itemsBoundingRect());
        NotesDocument::Note note;
        note.title = QStringLiteral("Finding %1 near U%2").arg(i + 1).arg(i % 40 + 1);
        note.date = QStringLiteral("05.03.2024 09:07");
        note.comment = QStringLiteral("<html><head><style>p { margin: 0 }</style></head><body><p>Clearance "
                                      "near U%1 is below the rule; check pad %2.</p><p>Second line.</p>"
                                      "</body></html>")
                           .arg(i % 40 + 1)
                           .arg(i);
        note.hasViewRect = true;
        note.viewRect = view;
        note.hasLayerMap = true;
        note.layerMap = layerListToMap(layers);
        note.scene = scene;
        document.appendPage(note);
        if ((i + 1) % 100 == 0)
            std::fprintf(stderr, "made %d pages\n", i + 1);
    }
    NotesFile::saveNotesFile(path, document);
}

class Answers : public WidgetDialogs
{
public:
    explicit Answers(const QString &file)
        : file(file)
    {
    }
    QMessageBox::StandardButton message(const Message &) override { return QMessageBox::Yes; }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return file;
    }

private:
    QString file;
};

// The longest gap between turns of the event loop, in wall-clock time and in the GUI thread's own
// CPU time, while `tick` runs every tickMs until it answers false, and for `after` ms more.
std::pair<double, double> worstStall(const std::function<bool()> &tick, int tickMs, int after)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 lastCpu = threadCpuNs();
    qint64 worst = 0;
    qint64 worstCpu = 0;
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        worst = std::max(worst, now - last);
        worstCpu = std::max(worstCpu, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
    });
    QTimer ticker;
    ticker.setInterval(tickMs);
    qint64 end = -1;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!tick()) {
            ticker.stop();
            end = clock.elapsed() + after;
        }
    });
    beat.start();
    ticker.start();
    while (end < 0 || clock.elapsed() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return {double(worst) / 1e6, double(worstCpu) / 1e6};
}

int openChild(const QString &path, bool withPanel)
{
    Dialogs::install(std::make_unique<Answers>(path));
    WdgNotes viewer(QString(), 1);
    viewer.resize(1400, 1000);
    NotesPageList *list = viewer.findChild<NotesPageList *>();
    if (!withPanel)
        delete list;
    viewer.show();
    viewer.view()->viewport()->grab();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    const qint64 openStart = threadCpuNs();
    viewer.loadExistingNotes();
    viewer.view()->viewport()->grab(); // the first page, painted
    if (withPanel)
        list->grab(); // the list, painted
    const double openMs = ms(timer);
    const double openCpu = double(threadCpuNs() - openStart) / 1e6;
    // What opening left to the event loop (the list's layout and its first thumbnails).
    timer.restart();
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const double rssOpen = rssMiB();
    if (!withPanel) {
        std::printf("%.1f %.1f %.1f\n", openMs, rssOpen, openCpu);
        return viewer.document()->pageCount() > 0 ? 0 : 1;
    }

    // Searches as typed into the field: the first gathers the text of every note.
    const QStringList needles{QStringLiteral("n4203"),
                              QStringLiteral("u17"),
                              QStringLiteral("pad 999"),
                              QStringLiteral("finding"),
                              QStringLiteral("nothing like this"),
                              QStringLiteral("second line")};
    // Timed in the GUI thread's CPU time, the list's layout and paint that follow included.
    const auto search = [&](const QString &needle) {
        const qint64 before = threadCpuNs();
        list->searchField()->setText(needle);
        list->listView()->viewport()->grab();
        return double(threadCpuNs() - before) / 1e6;
    };
    const double firstSearch = search(needles.first());
    std::vector<double> later;
    for (int run = 0; run < 3; ++run) {
        for (const QString &needle : needles)
            later.push_back(search(needle));
    }
    list->searchField()->clear();
    std::sort(later.begin(), later.end());
    NotesFilter filter;
    filter.text = QStringLiteral("n4203");
    const qint64 toolStart = threadCpuNs();
    const int toolMatches = NotesSearch::matchingRows(*viewer.document(), filter).size();
    const double toolSearch = double(threadCpuNs() - toolStart) / 1e6;

    // Scrolled end to end, a screen each 50 ms, then waited until the last thumbnails are made.
    QScrollBar *bar = list->listView()->verticalScrollBar();
    bar->setValue(0);
    int steps = 0;
    const auto [stall, stallCpu] = worstStall(
        [&] {
            if (bar->value() == bar->maximum())
                return false;
            bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
            ++steps;
            return true;
        },
        50, 1500);
    const double rssScrolled = rssMiB();
    std::printf("%.1f %.1f %.2f %.2f %.2f %.1f %.1f %d %d %d %.1f %.1f\n", openMs, rssOpen, firstSearch,
                later.back(), toolSearch, stall, rssScrolled, steps, list->thumbnails()->cachedCount(),
                toolMatches, stallCpu, openCpu);
    return bar->value() == bar->maximum() ? 0 : 1;
}

QList<double> runChild(const QStringList &args, int expected)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(1200000);
    QList<double> figures;
    for (const QByteArray &word : child.readAllStandardOutput().simplified().split(' '))
        figures.append(word.toDouble());
    if (child.exitCode() != 0 || figures.size() != expected) {
        std::printf("child %s failed\n", qPrintable(args.join(' ')));
        return {};
    }
    return figures;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("open"))
        return openChild(args[2], args[3] == QLatin1String("panel"));
    if (args.size() >= 3 && args[1] == QLatin1String("make")) {
        makeDocument(args[2], args.size() > 3 ? args[3].toInt() : 1000);
        return 0;
    }

    const bool given = args.size() > 1 && args[1].endsWith(QLatin1String(".nts"));
    const int pages = args.size() > 1 && !given ? std::max(1, args[1].toInt()) : 1000;
    QTemporaryDir dir;
    const QString path = given ? args[1] : dir.filePath(QStringLiteral("review.nts"));
    QElapsedTimer timer;
    timer.start();
    if (!given)
        makeDocument(path, pages);
    std::printf("%s: file %.1f MB (made in %.0f s)\n", qPrintable(QFileInfo(path).fileName()),
                QFileInfo(path).size() / 1e6, ms(timer) / 1000);

    constexpr int Runs = 5;
    std::vector<std::vector<double>> with(12), without(3);
    for (int run = 0; run < Runs; ++run) {
        const QList<double> a = runChild({QStringLiteral("open"), path, QStringLiteral("nopanel")}, 3);
        const QList<double> b = runChild({QStringLiteral("open"), path, QStringLiteral("panel")}, 12);
        for (int i = 0; i < a.size(); ++i)
            without[i].push_back(a[i]);
        for (int i = 0; i < b.size(); ++i)
            with[i].push_back(b[i]);
    }
    std::printf("medians of %d runs in fresh processes\n", Runs);
    std::printf("open, first page and list shown: without list %8.1f ms, with list %8.1f ms (+%.1f ms)\n",
                median(without[0]), median(with[0]), median(with[0]) - median(without[0]));
    std::printf("   in the GUI thread's CPU time:   without list %8.1f ms, with list %8.1f ms (+%.1f ms)\n",
                median(without[2]), median(with[11]), median(with[11]) - median(without[2]));
    std::printf("resident memory after open: without %8.1f MiB, with %8.1f MiB (+%.1f MiB)\n",
                median(without[1]), median(with[1]), median(with[1]) - median(without[1]));
    std::printf("search in the window, list painted (CPU time): first %.2f ms, slowest later %.2f ms; "
                "as the tool, nothing gathered before: %.2f ms (%g match)\n",
                median(with[2]), median(with[3]), median(with[4]), median(with[9]));
    std::printf(
        "list scrolled end to end in %g screens: worst GUI-thread stall %.1f ms wall (worst run %.1f ms), "
        "%.1f ms of its own CPU (worst run %.1f ms); %g thumbnails cached\n",
        median(with[7]), median(with[5]), *std::max_element(with[5].begin(), with[5].end()), median(with[10]),
        *std::max_element(with[10].begin(), with[10].end()), median(with[8]));
    std::printf("resident memory after the scroll: %8.1f MiB (+%.1f MiB over the window without the list)\n",
                median(with[6]), median(with[6]) - median(without[1]));
    return 0;
}
