#include "io/notesrender.h"

#include "base/clock.h"
#include "base/progress.h"
#include "io/filecheck.h"
#include "io/notesdocument.h"
#include "io/notesguard.h"
#include "io/pdfpictures.h"
#include "io/pdfpicturescope.h"
#include "io/targetfile.h"
#include "scene/notespictureitem.h"
#include "scene/notestextdocument.h"
#include "scene/selectionhidden.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace NotesRender {

namespace {

QFont headerFont()
{
    return QFont(QStringLiteral("Times"), 20, QFont::Bold);
}

// The part of the page a scene is drawn into when its aspect ratio is kept (as
// QGraphicsScene::render places it: centred in the target).
QRectF fitted(const QRectF &target, const QSizeF &source)
{
    if (source.isEmpty() || target.isEmpty())
        return target;
    const QSizeF size = source.scaled(target.size(), Qt::KeepAspectRatio);
    return QRectF(target.left() + (target.width() - size.width()) / 2,
                  target.top() + (target.height() - size.height()) / 2, size.width(), size.height());
}

QRectF picturesRect(QGraphicsScene *scene)
{
    QRectF rect;
    if (!scene)
        return rect;
    // Sizes come from the items' geometry: a picture may not have decoded its pixels yet.
    const QList<QGraphicsItem *> items = scene->items();
    for (const QGraphicsItem *item : items) {
        if (item->type() == QGraphicsPixmapItem::Type)
            rect = rect.united(item->sceneBoundingRect());
    }
    return rect;
}

// A page's pictures are what it shows; annotations far beyond them (a file can put one a million
// units away) would shrink the pictures to nothing and make a picture of the page ask for
// gigabytes. Items further than this from the pictures, or from the origin on a page without
// any, are left out of the area a page is rendered from. Real annotations lie on or next to their
// pictures, far inside it.
constexpr qreal MaxReach = 16384;

// A rendered page image never takes more pixels than this (8192 x 8192, 256 MB at four bytes a
// pixel) nor a longer edge than the painter draws into: a larger page is drawn scaled down.
constexpr qint64 MaxRenderPixels = qint64(8192) * 8192;
constexpr int MaxRenderEdge = 32767;

// The size within the budget closest to size, keeping its aspect ratio.
QSize withinPixelBudget(const QSize &size)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels <= MaxRenderPixels && size.width() <= MaxRenderEdge && size.height() <= MaxRenderEdge)
        return size;
    const double scale =
        std::min({std::sqrt(double(MaxRenderPixels) / double(pixels)), double(MaxRenderEdge) / size.width(),
                  double(MaxRenderEdge) / size.height()});
    const int width = std::clamp(int(size.width() * scale), 1, MaxRenderEdge);
    const int height = std::clamp(int(size.height() * scale), 1, MaxRenderEdge);
    return QSize(width, int(std::min<qint64>(height, MaxRenderPixels / width)));
}

// The PDF engine stamps the document's info dictionary with the system clock ("D:" date, then
// "Z" in UTC or "+HH'MM'"); the exports date it by the program's clock instead, so that a fixed
// clock gives the same bytes every time. The replacement keeps the length of the original, so
// the cross-reference offsets stay right.
void stampCreationDate(QByteArray &pdf)
{
    static const QByteArray key("/CreationDate (D:");
    const qsizetype at = pdf.indexOf(key);
    if (at < 0)
        return;
    const qsizetype start = at + key.size();
    const qsizetype end = pdf.indexOf(')', start);
    if (end < 0 || end - start > 32)
        return;
    const QDateTime now = Clock::now();
    QByteArray stamp;
    if (end - start == 15) { // 14 digits and "Z"
        stamp = now.toUTC().toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1() + 'Z';
    } else {
        const int minutes = now.offsetFromUtc() / 60;
        stamp = QStringLiteral("%1%2%3'%4'")
                    .arg(now.toString(QStringLiteral("yyyyMMddhhmmss")))
                    .arg(minutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                    .arg(std::abs(minutes) / 60, 2, 10, QLatin1Char('0'))
                    .arg(std::abs(minutes) % 60, 2, 10, QLatin1Char('0'))
                    .toLatin1();
    }
    if (stamp.size() == end - start)
        pdf.replace(start, stamp.size(), stamp);
}

} // namespace

PageContent pageAt(const NotesDocument &document, int row)
{
    PageContent page;
    page.title = document.title(row);
    page.date = document.date(row);
    page.comment = document.comment(row);
    page.scene = document.scene(row);
    page.status = reviewStatusText(document.review(row));
    return page;
}

QString headerTitle(const PageContent &page)
{
    if (page.status.isEmpty())
        return page.title;
    const QString status = QStringLiteral("[%1]").arg(page.status);
    return page.title.isEmpty() ? status : page.title + QLatin1Char(' ') + status;
}

QList<PageContent> allPages(const NotesDocument &document)
{
    QList<PageContent> pages;
    pages.reserve(document.pageCount());
    for (int row = 0; row < document.pageCount(); ++row)
        pages.append(pageAt(document, row));
    return pages;
}

QRectF pageRect(QGraphicsScene *scene)
{
    if (!scene)
        return QRectF();
    const QRectF pictures = picturesRect(scene);
    const QRectF sane = pictures.isEmpty() ? QRectF(-MaxReach, -MaxReach, 2 * MaxReach, 2 * MaxReach)
                                           : pictures.adjusted(-MaxReach, -MaxReach, MaxReach, MaxReach);
    return scene->sceneRect().intersected(sane);
}

void renderScene(QPainter &painter, const QRectF &target, QGraphicsScene *scene)
{
    if (!scene)
        return;
    const SelectionHidden unselected(scene);
    scene->render(&painter, target, pageRect(scene), Qt::KeepAspectRatio);
}

namespace {

// Draws a page's title and date at the top of a page width wide; returns the header's height: one
// and a half header lines, or one line more when the date goes on a line of its own.
int drawHeader(QPainter &painter, const QFontMetrics &metrics, int width, const PageContent &content)
{
    painter.setFont(headerFont());
    const QString title = headerTitle(content);
    const int baseline = metrics.ascent();
    // The date starts in the middle of the line, or after a title that reaches past it; when both
    // do not fit on one line the date goes on a second one, never over the title.
    const int space = metrics.horizontalAdvance(QStringLiteral("  "));
    const int titleWidth = metrics.horizontalAdvance(title);
    const int dateWidth = metrics.horizontalAdvance(content.date);
    int dateX = width / 2;
    int dateBaseline = baseline;
    int headerHeight = metrics.height() * 3 / 2;
    if (!title.isEmpty() && !content.date.isEmpty() && titleWidth + space > dateX) {
        if (titleWidth + space + dateWidth <= width) {
            dateX = titleWidth + space;
        } else {
            dateBaseline += metrics.lineSpacing();
            headerHeight += metrics.lineSpacing();
        }
    }
    if (!title.isEmpty())
        painter.drawText(QPoint(0, baseline),
                         titleWidth <= width ? title : metrics.elidedText(title, Qt::ElideRight, width));
    if (!content.date.isEmpty())
        painter.drawText(QPoint(dateX, dateBaseline), content.date);
    return headerHeight;
}

// Draws the page's scene into target, with the comment under it when asked for: the comment takes
// what it needs, up to half the area, and the picture the rest.
void drawBody(QPainter &painter, QPagedPaintDevice *device, const QFontMetrics &metrics, QRectF target,
              const PageContent &content, const PdfOptions &options, const SceneRenderer &render)
{
    if (!options.comments || content.comment.isEmpty()) {
        render(painter, target, content.scene);
        return;
    }
    const qreal width = target.width();
    NotesTextDocument document;
    document.documentLayout()->setPaintDevice(device);
    document.setHtmlWithinBudget(content.comment);
    document.setTextWidth(width);
    const qreal gap = metrics.height() / 2.0;
    const qreal commentHeight = std::min(document.size().height(), target.height() / 2);
    target.setHeight(std::max<qreal>(0, target.height() - commentHeight - gap));
    const QRectF picture = fitted(target, content.scene->sceneRect().size());
    target = QRectF(target.left(), target.top(), target.width(), picture.height());
    render(painter, target, content.scene);
    painter.save();
    painter.translate(0, target.bottom() + gap);
    document.drawContents(&painter, QRectF(0, 0, width, commentHeight));
    painter.restore();
}

} // namespace

Outcome printPages(QPagedPaintDevice *device, const QList<PageContent> &pages, const PdfOptions &options,
                   Progress *progress)
{
    QPainter painter;
    if (!painter.begin(device))
        return Outcome::Failed;
    // Without this hint the PDF engine stores every picture as a JPEG at its full pixel size:
    // lossy, and larger than the PNG it came from. With it, the pixels go in deflated, once per
    // picture (the engine keys its image cache on the pixmap). writePdf spares the engine most of
    // that work: see composePdf.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // Printable area in device pixels.
    const QRect page = device->pageLayout().paintRectPixels(device->logicalDpiX());
    const int width = page.width();
    const int height = page.height();
    const QFontMetrics metrics(headerFont(), device);
    const SceneRenderer render = options.sceneRenderer ? options.sceneRenderer : SceneRenderer(renderScene);

    for (int index = 0; index < pages.size(); ++index) {
        const PageContent &content = pages.at(index);
        if (content.scene) {
            if (index > 0 && !device->newPage()) {
                painter.end();
                return Outcome::Failed;
            }
            const int headerHeight = drawHeader(painter, metrics, width, content);
            drawBody(painter, device, metrics,
                     QRectF(0, headerHeight, width, std::max(0, height - headerHeight)), content, options,
                     render);
        }
        if (progress && !progress->advance(index + 1)) {
            painter.end();
            return Outcome::Cancelled;
        }
    }
    return painter.end() ? Outcome::Written : Outcome::Failed;
}

namespace {

// The document in memory. With passPictures, pictures whose PNG a PDF takes as it is are painted
// as placeholders and their PNG data put in afterwards; false in *passed when that could not be
// done, and bytes are then not a document to keep.
Outcome composePdf(QByteArray &bytes, const QPageLayout &layout, int resolution,
                   const QList<PageContent> &pages, const PdfOptions &options, Progress *progress,
                   bool passPictures, bool *passed)
{
    bytes.clear();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("Quillmark"));
    writer.setResolution(resolution);
    writer.setPageLayout(layout);
    std::optional<PdfPictureScope> pictures;
    if (passPictures)
        pictures.emplace(&writer);
    const Outcome outcome = printPages(&writer, pages, options, progress);
    *passed = outcome != Outcome::Written || !pictures || PdfPictures::insertPictures(bytes, *pictures);
    return outcome;
}

Outcome composePdf(QByteArray &bytes, const QPageLayout &layout, int resolution,
                   const QList<PageContent> &pages, const PdfOptions &options, Progress *progress)
{
    bool passed = false;
    const Outcome outcome = composePdf(bytes, layout, resolution, pages, options, progress, true, &passed);
    if (passed)
        return outcome;
    qWarning("PDF export: the pictures' PNG data could not be put into the document; composing it again");
    return composePdf(bytes, layout, resolution, pages, options, progress, false, &passed);
}

} // namespace

PdfResult writePdf(const QString &fileName, const QPageLayout &layout, int resolution,
                   const QList<PageContent> &pages, const PdfOptions &options, Progress *progress)
{
    PdfResult result;
    const std::unique_ptr<TargetFile> opened =
        TargetFile::openChecked(fileName, FileCheck::Kind::Pdf, &result.errorString);
    if (!opened)
        return result;
    TargetFile &file = *opened;
    // Composed in memory first: the engine's date is replaced and the pictures put in before
    // anything reaches the file.
    QByteArray bytes;
    result.outcome = composePdf(bytes, layout, resolution, pages, options, progress);
    if (result.outcome != Outcome::Written) {
        file.cancelWriting();
        if (result.outcome == Outcome::Failed)
            result.errorString = QStringLiteral("the document could not be composed");
        return result;
    }
    stampCreationDate(bytes);
    if (!NotesGuard::writeWhole(file, bytes, &result.errorString))
        result.outcome = Outcome::Failed;
    return result;
}

QSize pictureSize(QGraphicsScene *scene)
{
    const QRectF rect = picturesRect(scene);
    if (rect.isEmpty())
        return QSize();
    return QSize(int(std::ceil(rect.width() - 1e-6)), int(std::ceil(rect.height() - 1e-6)));
}

QImage renderPageImage(QGraphicsScene *scene, const QSize &size)
{
    if (!scene)
        return QImage();
    QRectF source = picturesRect(scene);
    if (source.isEmpty())
        source = pageRect(scene);
    QSize imageSize = size;
    if (imageSize.isEmpty())
        imageSize = QSize(int(std::min(std::ceil(source.width() - 1e-6), 4.0 * MaxReach)),
                          int(std::min(std::ceil(source.height() - 1e-6), 4.0 * MaxReach)));
    if (imageSize.isEmpty())
        return QImage();
    const QSize fullSize = imageSize;
    imageSize = withinPixelBudget(imageSize);
    QImage image(imageSize, QImage::Format_RGB32);
    if (image.isNull())
        return image; // too large to allocate
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    const QRectF target(QPointF(0, 0), QSizeF(imageSize));
    if (size.isEmpty() && imageSize == fullSize)
        scene->render(&painter, target, QRectF(source.topLeft(), QSizeF(imageSize)), Qt::IgnoreAspectRatio);
    else
        scene->render(&painter, target, source, Qt::KeepAspectRatio);
    return image;
}

QByteArray latin1Text(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        bytes.append(c <= 0xFF ? char(c) : '?');
    return bytes;
}

QByteArray commentHtmlBytes(const QString &html)
{
    // <meta charset="utf-8"> (as the comment editor writes it) and the older http-equiv form.
    static const QRegularExpression charset(
        QStringLiteral(R"((<meta\b[^>]*?\bcharset\s*=\s*["']?)([A-Za-z0-9_.:\-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = html;
    text.replace(charset, QStringLiteral("\\1ISO-8859-1"));
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c <= 0xFF)
            bytes.append(char(c));
        else
            bytes.append("&#" + QByteArray::number(uint(c)) + ';');
    }
    return bytes;
}

namespace {

// The files of an image set are ours by name alone: a link found at one is left as it is.
bool openSetFile(TargetFile &file, QString *error)
{
    if (QFileInfo(file.finalName()).isSymLink()) {
        *error = QCoreApplication::translate("WdgNotes", "%1 is a link; it is not written through")
                     .arg(QDir::toNativeSeparators(file.finalName()));
        return false;
    }
    if (file.open(QIODevice::WriteOnly))
        return true;
    *error = file.errorString();
    return false;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    TargetFile file(path);
    return openSetFile(file, error) && NotesGuard::writeWhole(file, bytes, error);
}

bool writeImage(const QString &path, const QImage &image, QString *error)
{
    if (image.isNull()) {
        *error = QCoreApplication::translate("WdgNotes", "The page could not be drawn.");
        return false;
    }
    // Encoded in memory: the image library reports a failed write only as a line of its own on
    // standard error, without the reason.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        *error = QCoreApplication::translate("WdgNotes", "The page could not be encoded.");
        return false;
    }
    return writeFile(path, png, error);
}

} // namespace

ImageSetResult writeImageSet(const QString &dir, const QList<PageContent> &pages, const PageImager &imager,
                             Progress *progress)
{
    ImageSetResult result;
    QStringList created;
    auto put = [&](const QString &path, const auto &write) {
        const bool existed = QFileInfo::exists(path);
        QString error;
        if (write(path, &error)) {
            result.written.append(path);
            if (!existed)
                created.append(path);
        } else {
            if (result.failed++ == 0)
                result.errorString = error;
        }
    };

    for (int index = 0; index < pages.size(); ++index) {
        const PageContent &page = pages.at(index);
        const QString number = QString::number(index + 1);
        if (page.scene) {
            const QImage image = imager ? imager(index, page) : renderPageImage(page.scene);
            put(QStringLiteral("%1/image_%2.png").arg(dir, number),
                [&](const QString &path, QString *error) { return writeImage(path, image, error); });
        }
        if (!page.title.isEmpty())
            put(QStringLiteral("%1/title_%2.txt").arg(dir, number), [&](const QString &path, QString *error) {
                return writeFile(path, latin1Text(page.title), error);
            });
        if (!page.date.isEmpty())
            put(QStringLiteral("%1/date_%2.txt").arg(dir, number), [&](const QString &path, QString *error) {
                return writeFile(path, latin1Text(page.date), error);
            });
        if (!page.comment.isEmpty())
            put(QStringLiteral("%1/comment_%2.html").arg(dir, number),
                [&](const QString &path, QString *error) {
                    return writeFile(path, commentHtmlBytes(page.comment), error);
                });
        if (progress && !progress->advance(index + 1)) {
            for (const QString &path : std::as_const(created))
                QFile::remove(path);
            result.written.clear();
            result.outcome = Outcome::Cancelled;
            return result;
        }
    }
    result.outcome = result.failed > 0 ? Outcome::Failed : Outcome::Written;
    return result;
}

} // namespace NotesRender
