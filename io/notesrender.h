#pragma once

// Rendering of note pages for the exports: the PDF document (a header with title and date, the
// page's scene below it, optionally the comment) and the image set (a picture of each page plus
// its title, date and comment files). Works on pages and a paint device or folder, never on a
// window: PDF pages are rendered here for the window and the command-line tool alike (without
// the selection's outlines); the image set takes a grab of each page, which the window makes
// from its view and the tool from the scene.

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class Progress;
class QGraphicsScene;
class QPagedPaintDevice;
class QPainter;
class NotesDocument;

namespace NotesRender {

// What an export shows of one page. The scene may be null (a page without a picture yet).
struct PageContent
{
    QString title;
    QString date;
    QString comment; // HTML
    QGraphicsScene *scene = nullptr;
    QString status; // the note's review status as shown; empty for a note without review data
};

// The title as a PDF page's header shows it: with the status in brackets after it when the page
// has one. The image set's title files keep the title alone, as scripts read them.
QString headerTitle(const PageContent &page);

// The texts and scene of one page of the document.
PageContent pageAt(const NotesDocument &document, int row);
QList<PageContent> allPages(const NotesDocument &document);

// Draws a page's scene into target keeping its aspect ratio, without the selection's outlines
// and grips. A caller may pass another (tests place pixels exactly with one).
using SceneRenderer = std::function<void(QPainter &painter, const QRectF &target, QGraphicsScene *scene)>;
void renderScene(QPainter &painter, const QRectF &target, QGraphicsScene *scene);

// The area of a scene a page is rendered from: its scene rectangle, without what lies beyond a
// sane distance from its pictures (see MaxReach in the source).
QRectF pageRect(QGraphicsScene *scene);

enum class Outcome { Written, Cancelled, Failed };

struct PdfOptions
{
    bool comments = false;       // print each page's comment under its picture
    SceneRenderer sceneRenderer; // empty: renderScene
};

// Prints pages onto a paged device (a QPdfWriter or QPrinter), one device page per entry; an
// entry without a scene prints nothing, and a new page is started before every later entry
// with a scene, so an empty first entry leaves the first page empty. With no entries the device
// gets one empty page. progress (may be null) advances once per entry and may cancel.
Outcome printPages(QPagedPaintDevice *device, const QList<PageContent> &pages, const PdfOptions &options,
                   Progress *progress = nullptr);

struct PdfResult
{
    Outcome outcome = Outcome::Failed;
    QString errorString; // when Failed
};

// Writes the pages as a PDF file of the given layout and resolution (dots per inch). The file is
// replaced only once the document is complete; a cancelled or failed export leaves whatever was
// there before. A link is written through only to a PDF document (FileCheck::examine): the
// caller that asked the user passes the file it points to. The creation date is the clock's (so it is
// reproducible under a fixed clock).
PdfResult writePdf(const QString &fileName, const QPageLayout &layout, int resolution,
                   const QList<PageContent> &pages, const PdfOptions &options, Progress *progress = nullptr);

// The size of a page's pictures (the union of their bounding rectangles), in whole pixels;
// empty when the scene holds no picture.
QSize pictureSize(QGraphicsScene *scene);

// The page rendered into an opaque image: by default at its pictures' own size (else its
// pageRect's), one scene unit per pixel, showing the pictures' area; with a size, the same area
// scaled into it keeping the aspect ratio, centred on white. An image larger than the render
// budget (64 megapixels) is drawn scaled down to it instead.
QImage renderPageImage(QGraphicsScene *scene, const QSize &size = QSize());

// Makes the picture of one page for the image set (index counts from 0).
using PageImager = std::function<QImage(int index, const PageContent &page)>;

struct ImageSetResult
{
    Outcome outcome = Outcome::Written;
    int failed = 0;      // files that could not be written
    QStringList written; // paths written, in order
    QString errorString; // why the first of the failed files could not be written
};

// Writes the image set of the pages into dir: image_N.png for a page with a scene, title_N.txt,
// date_N.txt and comment_N.html for the texts that are not empty (N = index + 1). Each file
// appears complete or not at all; one that cannot be written is counted and the export goes on.
// A name taken by a link is never written, through the link or over it.
// On cancel, files this export created are removed again (a file it replaced stays replaced).
ImageSetResult writeImageSet(const QString &dir, const QList<PageContent> &pages, const PageImager &imager,
                             Progress *progress = nullptr);

// Text as Latin-1, '?' for each character outside it (a character outside the basic plane,
// two UTF-16 units, is one '?').
QByteArray latin1Text(const QString &text);
// Comment HTML as Latin-1 bytes that a browser shows as typed: characters outside Latin-1 become
// numeric character references, and a charset the HTML declares is made to say ISO-8859-1.
QByteArray commentHtmlBytes(const QString &html);

} // namespace NotesRender
