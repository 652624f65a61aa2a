// Files made to hurt (nested rich text, a page as large as a file can ask for, far-reaching and
// dense lines), written with the program's own writer, and the worst case each budget allows.
//
// Usage: bench_hostile make DIR   writes the hostile files into DIR
//        bench_hostile open FILE  opens FILE in a viewer, paints the first page and clicks the
//                                 middle of the view: prints milliseconds to the page and for the
//                                 click, and the resident MiB
//        bench_hostile            times each budget at its limit: rich text laid out at the edge
//                                 of each bound, the largest page image, the dearest outline

#include "io/notesdocument.h"
#include "io/notesfile.h"
#include "io/notesrender.h"
#include "scene/noteslineitem.h"
#include "scene/notespictureitem.h"
#include "scene/notespolylineitem.h"
#include "scene/notesrectangleitem.h"
#include "scene/notesscene.h"
#include "scene/notestextdocument.h"
#include "scene/notestextitem.h"
#include "window/wdgnotes.h"
#include "window/widgetdialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QRandomGenerator>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Builds `open` repeated `times` times, then `inner`, then `close` the same number of times, so
// the tags balance: ("<div>", "x", "</div>", 2) gives "<div><div>x</div></div>".
QString repeated(const QString &open, const QString &inner, const QString &close, int times)
{
    return open.repeated(times) + inner + close.repeated(times);
}

// Each level is a bordered one-cell table placed inside the previous one's cell, so depth 3 gives
// three tables around a single "x".
QString nestedTables(int depth)
{
    return repeated(QStringLiteral("<table border=1><tr><td>"), QStringLiteral("x"),
                    QStringLiteral("</td></tr></table>"), depth);
}

// Every row has one cell spanning `span` columns and one spanning `span` rows, so the grid to lay
// out grows with rows times span while the text stays at two short cells per row.
QString spannedTable(int rows, int span)
{
    QString html = QStringLiteral("<table>");
    for (int r = 0; r < rows; ++r)
        html += QStringLiteral("<tr><td colspan=%1>x</td><td rowspan=%1>y</td></tr>").arg(span);
    return html + QStringLiteral("</table>");
}

// Plain block nesting with no tables, to reach the general depth bound rather than the table
// bound.
QString nestedDivs(int depth)
{
    return repeated(QStringLiteral("<div>"), QStringLiteral("x"), QStringLiteral("</div>"), depth);
}

// Points alternate between x = 0 and x = width while y rises by `step` each point. With 9999
// points at step 0.08 the whole line is under 800 units tall, yet every segment is about 1000
// wide, so the segments lie almost on top of each other.
QPainterPath zigzag(int points, double width, double step)
{
    QPainterPath path(QPointF(0, 0));
    for (int i = 1; i < points; ++i)
        path.lineTo(i % 2 ? width : 0, i * step);
    return path;
}

// Both control points and the end of every cubic are drawn from [-reach, reach) on each axis. The
// fixed seed gives the same path on every run.
QPainterPath farCurves(int curves, double reach)
{
    QRandomGenerator random(7);
    const auto far = [&] {
        return QPointF(random.bounded(2 * reach) - reach, random.bounded(2 * reach) - reach);
    };
    QPainterPath path(QPointF(100, 100));
    for (int i = 0; i < curves; ++i)
        path.cubicTo(far(), far(), far());
    return path;
}

// A 1000 x 800 opaque picture at z -1, so it stays under the other items as a page background.
NotesPictureItem *picture()
{
    QImage image(1000, 800, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    auto *item = new NotesPictureItem(QPixmap::fromImage(image));
    item->setZValue(-1);
    return item;
}

// One page file: fill gets a scene (with a picture when asked) and gives the page's comment.
void writePage(const QString &path, bool withPicture, const std::function<QString(NotesScene &)> &fill)
{
    NotesDocument document;
    auto *scene = new NotesScene;
    if (withPicture)
        scene->addItem(picture());
    NotesDocument::Note note;
    note.title = QStringLiteral("Hostile");
    note.date = QStringLiteral("05.03.2024 09:07");
    // `fill` adds its items to the scene, and what it returns becomes the comment, so a page can
    // carry hostile html in either place.
    note.comment = fill(*scene);
    note.hasViewRect = true;
    // The page stores this fixed 10 x 10 view rect whatever the scene holds.
    note.viewRect = QRectF(0, 0, 10, 10);
    note.scene = scene;
    document.appendPage(note);
    NotesFile::saveNotesFile(path, document);
}

// A text item holding html as it is: a flattened document writes what it was given.
void addText(NotesScene &scene, const QString &html)
{
    auto *item = new NotesTextItem;
    auto *document = new NotesTextDocument(item);
    document->setNotesHtml(html, false);
    // The html is set before the document is attached, so the item receives a document that is
    // already filled.
    item->setDocument(document);
    scene.addItem(item);
}

// Writes one file per hostile case. The number in each name is the depth, count or size that the
// file uses.
int make(const QString &dir)
{
    const auto file = [&](const char *name) { return dir + QLatin1Char('/') + QLatin1String(name); };
    writePage(file("tables300.nts"), true, [](NotesScene &s) {
        addText(s, nestedTables(300));
        return QString();
    });
    // The same 300 nested tables, carried in the page comment instead of a text item.
    writePage(file("commenttables300.nts"), true, [](NotesScene &) { return nestedTables(300); });
    writePage(file("colspans.nts"), true, [](NotesScene &s) {
        // Only 20 rows, but every span reaches 100000.
        addText(s, spannedTable(20, 100000));
        return QString();
    });
    // A megabyte of texts each just within the budget: the file's budget takes over.
    writePage(file("cells1mb.nts"), true, [](NotesScene &s) {
        for (int i = 0; i < 10; ++i)
            addText(s, spannedTable(NotesTextDocument::MaxCells / 2, 1));
        return QString();
    });
    writePage(file("divs10000.nts"), true, [](NotesScene &s) {
        addText(s, nestedDivs(10000));
        return QString();
    });
    // No picture on this page, so only the huge rectangle sets its extent.
    writePage(file("rect40000.nts"), false, [](NotesScene &s) {
        s.addItem(new NotesRectangleItem(QRectF(0, 0, 40000, 40000), Qt::red, 3, Qt::SolidLine));
        return QString();
    });
    writePage(file("curves3000.nts"), true, [](NotesScene &s) {
        // A dashed pen on curves reaching a million units out, so a dash pattern runs along
        // enormous lengths.
        s.addItem(new NotesLineItem(farCurves(3000, 1e6), Qt::red, 3, Qt::DashLine));
        return QString();
    });
    writePage(file("zigzag9999.nts"), true, [](NotesScene &s) {
        s.addItem(new NotesLineItem(zigzag(9999, 1000, 0.08), Qt::red, 5, Qt::SolidLine));
        return QString();
    });
    writePage(file("polyline4000.nts"), true, [](NotesScene &s) {
        s.addItem(new NotesPolyLineItem(zigzag(4000, 1000, 0.2), Qt::red, 200, Qt::SolidLine));
        return QString();
    });
    return 0;
}

// Answers Ok to every message without showing anything, so a file that raises a message still
// opens to the end unattended.
class Answers : public WidgetDialogs
{
public:
    QMessageBox::StandardButton message(const Message &) override { return QMessageBox::Ok; }
};

int open(const QString &path)
{
    // Installed before the viewer is built, so messages raised while loading also go to Answers.
    Dialogs::install(std::make_unique<Answers>());
    QElapsedTimer timer;
    timer.start();
    WdgNotes viewer(path, 1);
    viewer.resize(1280, 900);
    viewer.show();
    // grab() makes the viewport paint now, so pageMs covers the first paint as well as the
    // loading.
    viewer.view()->viewport()->grab();
    const double pageMs = ms(timer);
    QWidget *viewport = viewer.view()->viewport();
    timer.restart();
    // A click in the middle of the view hit-tests whatever items lie under that point.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->rect().center());
    const double clickMs = ms(timer);
    // VmHWM in /proc/self/status is the peak resident size in kB: simplified() and split(' ') turn
    // "VmHWM:   123456 kB" into fields, field 1 is the number, and dividing by 1024 gives MiB. If
    // the file can't be opened, the peak stays 0.
    QFile status(QStringLiteral("/proc/self/status"));
    double rss = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                rss = line.simplified().split(' ').value(1).toDouble() / 1024.0;
        }
    }
    std::printf("first page %.1f ms, click %.1f ms, peak %.0f MiB\n", pageMs, clickMs, rss);
    return 0;
}

// The time covers parsing, layout and the first boundingRect(). The result of setNotesHtml chooses
// the label, "rich text" or "flattened", and the printed size is the laid-out box.
void timeHtml(const char *what, const QString &html)
{
    QElapsedTimer timer;
    timer.start();
    NotesTextItem item;
    auto *document = new NotesTextDocument(&item);
    const bool laidOut = document->setNotesHtml(html);
    item.setDocument(document);
    const QRectF bounds = item.boundingRect();
    std::printf("%-44s %8.1f ms  %s (%.0f x %.0f)\n", what, ms(timer), laidOut ? "rich text" : "flattened",
                bounds.width(), bounds.height());
}

// Item is NotesLineItem or NotesPolyLineItem, built outside the timing. The probe is the path's
// middle element, a point on the line, so a hit is expected. The click time includes whatever work
// the item's first contains() does.
template <class Item> void timeClick(const char *what, const QPainterPath &path, int width)
{
    Item item(path, Qt::red, width, Qt::SolidLine);
    QElapsedTimer timer;
    timer.start();
    const bool hit = item.contains(path.elementAt(path.elementCount() / 2));
    const double clickMs = ms(timer);
    QImage image(1280, 900, QImage::Format_RGB32);
    QPainter painter(&image);
    timer.restart();
    // Paints with a null option and a null widget, as a bare paint of the item into a view-sized
    // image.
    item.paint(&painter, nullptr, nullptr);
    std::printf("%-44s %8.1f ms click (%s), %.1f ms paint\n", what, clickMs, hit ? "hit" : "miss", ms(timer));
}

int worstCases()
{
    using D = NotesTextDocument;
    // Depths from 2 up to one below the budget. The next two calls sit exactly at the bound and
    // one past it, so the switch from rich text to flattened shows up between them.
    for (int depth = 2; depth < D::MaxTableDepth; ++depth)
        timeHtml(qPrintable(QStringLiteral("tables nested %1 deep").arg(depth)), nestedTables(depth));
    timeHtml("tables nested to the budget", nestedTables(D::MaxTableDepth));
    timeHtml("tables nested one past it", nestedTables(D::MaxTableDepth + 1));
    timeHtml("divs nested to the budget", nestedDivs(D::MaxDepth));
    // MaxCells / (2 * MaxSpan) rows, each with two cells spanning MaxSpan, so the spans add up to
    // about MaxCells grid cells.
    timeHtml("cells to the budget (spans at the limit)",
             spannedTable(D::MaxCells / (2 * D::MaxSpan), D::MaxSpan));
    timeHtml("cells to the budget (single cells)", spannedTable(D::MaxCells / 2, 1));
    // MaxElements flat bold runs side by side, with no nesting.
    timeHtml("elements to the budget", QStringLiteral("<b>x</b>").repeated(D::MaxElements));
    timeHtml("300 nested tables (flattened)", nestedTables(300));

    NotesScene scene;
    scene.addItem(new NotesRectangleItem(QRectF(0, 0, 40000, 40000), Qt::red, 3, Qt::SolidLine));
    QElapsedTimer timer;
    timer.start();
    // The printed width and height are the page image size that the renderer chose for a
    // 40000-unit scene.
    const QImage image = NotesRender::renderPageImage(&scene);
    std::printf("%-44s %8.1f ms  %d x %d\n", "page of a 40000 x 40000 rectangle", ms(timer), image.width(),
                image.height());

    timeClick<NotesLineItem>("9,999-point zigzag, width 5", zigzag(9999, 1000, 0.08), 5);
    timeClick<NotesPolyLineItem>("4,000-point polyline zigzag, width 200", zigzag(4000, 1000, 0.2), 200);
    timeClick<NotesLineItem>("3,000 curves reaching 1e6", farCurves(3000, 1e6), 3);
    // Same shape as the 3000-curve case, scaled up to about a megabyte of path.
    timeClick<NotesLineItem>("17,000 curves reaching 1e6 (1 MB)", farCurves(17000, 1e6), 3);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Defaults to the offscreen platform so the tool runs without a display. A platform that is
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Any other arguments, or a wrong count of them, fall through to the budget timings.
    if (args.size() == 3 && args[1] == QLatin1String("make"))
        return make(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("open"))
        return open(args[2]);
    return worstCases();
}
