// Writes a notes file crowded with annotations, for measuring how the viewer copes with many items:
//   quill_make_crowded OUT.nts arrows|texts|plain COUNT [PAGES]
// Every page has one small opaque picture and COUNT copies of one item, as a file made to
// crowd the reader would have. "plain" writes the smallest text records the reader takes (one
// letter, no rich text, no picture), which this program never writes itself.
//   quill_make_crowded --view FILE
// opens FILE in a viewer as "Load existing Notes" does, paints the first page, clicks on its
// middle, goes to the next page and prints the milliseconds of each step and the memory.

#include "io/fontstream.h"
#include "io/notesdocument.h"
#include "io/notesfile.h"
#include "scene/notesarrow.h"
#include "scene/notespictureitem.h"
#include "scene/notesscene.h"
#include "scene/notestextitem.h"
#include "window/wdgnotes.h"
#include "window/widgetdialogs.h"

#include <QApplication>
#include <QDataStream>
#include <QDataWidgetMapper>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QMouseEvent>

#include <cstdio>

namespace {

bool writePlainTexts(const QString &path, int count, int pages)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setVersion(NotesFile::StreamVersion);
    out << NotesFile::FormatMajor << NotesFile::FormatMinor << qint32(pages);
    for (int page = 0; page < pages; ++page) {
        out << QStringLiteral("crowded %1").arg(page + 1) << QString() << QString() << QRectF() << qint64(0)
            << qint64(count);
        for (int i = 0; i < count; ++i) {
            out << QStringLiteral("x");
            FontStream::write(out, QFont(QStringLiteral("DejaVu Sans")));
            out << QColor(Qt::black) << QPointF(i % 500, i % 300) << double(0) << qint32(0);
        }
        for (int i = 0; i < 5; ++i)
            out << qint64(0);
    }
    return out.status() == QDataStream::Ok;
}

// Answers every question with Ok (printing it: a damaged file says why reading stopped) and every
// open dialog with the file.
class Answers : public WidgetDialogs
{
public:
    explicit Answers(const QString &file)
        : file(file)
    {
    }
    QMessageBox::StandardButton message(const Message &m) override
    {
        std::fprintf(stderr, "asked: %s\n", qPrintable(m.text));
        return QMessageBox::Ok;
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return file;
    }

private:
    QString file;
};

long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

int view(const QString &file)
{
    Dialogs::install(std::make_unique<Answers>(file));
    WdgNotes viewer(QString(), 1);
    viewer.resize(1280, 900);
    viewer.show();
    viewer.view()->viewport()->grab();
    QElapsedTimer timer;
    timer.start();
    viewer.loadExistingNotes();
    const qint64 loaded = timer.restart();
    viewer.view()->viewport()->grab();
    const qint64 painted = timer.restart();
    QWidget *viewport = viewer.view()->viewport();
    const QPointF middle = QRectF(viewport->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, middle, viewport->mapToGlobal(middle), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    viewport->grab();
    const qint64 clicked = timer.restart();
    viewer.mapper()->toNext();
    viewport->grab();
    const qint64 paged = timer.restart();
    std::printf("pages %d load %lld ms, paint %lld ms, click %lld ms, next page %lld ms, peak %ld MiB\n",
                viewer.document()->pageCount(), loaded, painted, clicked, paged, peakKiB() / 1024);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--view"))
        return view(args.at(2));
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: quill_make_crowded OUT.nts arrows|texts|plain COUNT [PAGES]\n");
        return 2;
    }
    const QString kind = args.at(2);
    const int count = args.at(3).toInt();
    const int pages = args.size() > 4 ? args.at(4).toInt() : 1;
    if (kind == QLatin1String("plain"))
        return writePlainTexts(args.at(1), count, pages) ? 0 : 1;
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);

    NotesDocument document;
    for (int page = 0; page < pages; ++page) {
        auto *scene = new NotesScene;
        scene->addItem(new NotesPictureItem(QPixmap::fromImage(image)));
        for (int i = 0; i < count; ++i) {
            if (kind == QLatin1String("arrows")) {
                scene->addItem(new NotesArrow(QLineF(100, 100, 300, 200), Qt::red, QPointF(10, 10)));
            } else {
                auto *text = new NotesTextItem;
                text->setPlainText(QStringLiteral("Check this via"));
                text->setPos(50, 50);
                scene->addItem(text);
            }
        }
        NotesDocument::Note note;
        note.title = QStringLiteral("crowded %1").arg(page + 1);
        note.date = QStringLiteral("01.02.2024 10:30");
        note.scene = scene;
        document.appendPage(note);
    }
    const NotesFile::SaveResult saved = NotesFile::saveNotesFile(args.at(1), document);
    if (!saved.ok) {
        std::fprintf(stderr, "quill_make_crowded: %s\n", qPrintable(saved.errorString));
        return 1;
    }
    return 0;
}
