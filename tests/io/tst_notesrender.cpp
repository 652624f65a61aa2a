// The export render layer on its own: how pictures go into a PDF, cancelled and failed writes,
// and the comment file's bytes.

#include "base/dialogs.h"
#include "io/notesrender.h"
#include "io/pdfpictures.h"
#include "io/pdfpicturescope.h"
#include "notestestkit.h"
#include "scene/notespictureitem.h"
#include "scene/notesrectangleitem.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

namespace {

// Cancels once the work reports `after` steps.
class CancellingProgress : public Progress
{
public:
    explicit CancellingProgress(int after)
        : after(after)
    {
    }
    // Latches: once `done` reaches `after`, `stopped` stays true and every later call returns
    // false, even for a smaller `done`. With after = 2, advance(1) returns true, advance(2)
    // returns false, and a later advance(1) still returns false.
    bool advance(int done) override { return !(stopped = stopped || done >= after); }
    void setLabel(const QString &) override {}
    bool cancelled() const override { return stopped; }

private:
    // Step count at which the work is cancelled; the step that reaches it is already refused.
    int after;
    // Shared by advance and cancelled, so the work sees the cancellation through either one.
    bool stopped = false;
};

// A board-like picture: flat colours with tracks and some noise, so that it compresses as real
// screenshots do (neither trivially nor not at all).
QImage boardPicture(const QSize &size, quint32 seed)
{
    // The seeded QRandomGenerator makes the same seed give the same picture on every run, and
    // different seeds give different pictures.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 40, 90));
    QPainter painter(&image);
    QRandomGenerator random(seed);
    // 300 lines of random hue and widths of 1 to 6 pixels make the tracks over the flat
    // background.
    for (int i = 0; i < 300; ++i) {
        painter.setPen(QPen(QColor::fromHsv(random.bounded(360), 200, 230), 1 + random.bounded(6)));
        painter.drawLine(random.bounded(size.width()), random.bounded(size.height()),
                         random.bounded(size.width()), random.bounded(size.height()));
    }
    // 2000 single pixels of random colour add the noise. The OR sets the alpha byte to fully
    // opaque.
    for (int i = 0; i < 2000; ++i)
        image.setPixel(random.bounded(size.width()), random.bounded(size.height()),
                       random.generate() | 0xFF000000);
    return image;
}

// Encodes the picture as PNG into memory; the byte count is used as the size that PDFs are held
// against.
QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Margins of 10 in QPageLayout's default unit, points.
const QPageLayout A4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10));

// A picture of one of the kinds the PNG encoder writes; the name says which.
QImage pictureOfKind(const QString &kind, quint32 seed)
{
    // Every kind starts from the same 160 x 100 board, so both pictures of a test row have the
    // same pixel size.
    const QImage board = boardPicture(QSize(160, 100), seed);
    if (kind == QLatin1String("grey"))
        return board.convertToFormat(QImage::Format_Grayscale8);
    if (kind.startsWith(QLatin1String("palette"))) {
        // Threshold dithering maps each pixel to its nearest palette entry without scattering
        // error over its neighbours.
        QImage indexed = board.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        if (kind.endsWith(QLatin1String("transparent"))) // one entry see-through: a tRNS chunk
            indexed.setColor(
                0, qRgba(qRed(indexed.color(0)), qGreen(indexed.color(0)), qBlue(indexed.color(0)), 0));
        return indexed;
    }
    // Alpha rises with x over the left half, as x * 3: column 0 is fully see-through and column 79
    // has alpha 237. The right half stays opaque.
    if (kind == QLatin1String("alpha")) {
        QImage translucent = board.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < translucent.height(); ++y)
            for (int x = 0; x < translucent.width() / 2; ++x)
                translucent.setPixel(x, y, (translucent.pixel(x, y) & 0x00FFFFFF) | (uint(x * 3) << 24));
        return translucent;
    }
    // RGBX64 has no alpha and 16 bits a channel, so PNG writes a 16-bit truecolour header.
    if (kind == QLatin1String("16 bits"))
        return board.convertToFormat(QImage::Format_RGBX64);
    // "RGB", and any name not matched above, gives the plain 32-bit board.
    return board;
}

// The pages of a PDF as poppler renders them at one pixel per point; none when it had to repair
// the document or complained about it.
QList<QImage> popplerPages(const QString &pdf, const QString &prefix)
{
    // At 72 dpi, pdftoppm writes one pixel per point, to files named prefix-N.png.
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), pdf, prefix});
    // A timeout of one minute, a non-zero exit, or any text on stderr (poppler reports repairs
    // there) all give an empty list.
    if (!process.waitForFinished(60000) || process.exitCode() != 0 ||
        !process.readAllStandardError().isEmpty())
        return {};
    QList<QImage> pages;
    const QFileInfo base(prefix);
    // Sorting by name gives page order for the single-digit page counts these tests produce.
    for (const QString &name :
         QDir(base.path()).entryList({base.fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name))
        pages.append(QImage(base.path() + QLatin1Char('/') + name).convertToFormat(QImage::Format_RGB32));
    return pages;
}

// The page count pdfinfo reports; -1 when it complained about the document.
int pdfPageCount(const QString &pdf)
{
    QProcess process;
    // Any stderr output counts as a complaint, as in popplerPages.
    process.start(QStringLiteral("pdfinfo"), {pdf});
    if (!process.waitForFinished(60000) || process.exitCode() != 0 ||
        !process.readAllStandardError().isEmpty())
        return -1;
    // MultilineOption lets ^ match at the start of each line of pdfinfo's report.
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pages.match(QString::fromLatin1(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// True when startxref gives the cross-reference table and each of its entries in use gives where
// its object starts (readers repair a wrong table silently).
bool crossReferencesRight(const QByteArray &pdf)
{
    // Expects the tail to read exactly "startxref", the offset and "%%EOF" on lines split at '\n'.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    const QList<QByteArray> tail = pdf.mid(startxref).split('\n');
    if (startxref < 0 || tail.size() < 3 || tail.at(2) != "%%EOF")
        return false;
    // Byte offset of the "xref" keyword, taken from the line after startxref.
    const qsizetype table = tail.at(1).trimmed().toLongLong();
    const QList<QByteArray> lines = pdf.mid(table, startxref - table).split('\n');
    // Only one subsection starting at object 0 is accepted.
    if (lines.size() < 3 || lines.at(0) != "xref" || !lines.at(1).startsWith("0 "))
        return false;
    const int count = lines.at(1).mid(2).toInt();
    if (count < 2 || lines.size() < count + 3 || lines.at(count + 2) != "trailer")
        return false;
    // Entry 0 is the head of the free list, so checking starts at object 1.
    for (int n = 1; n < count; ++n) {
        const QByteArray &entry = lines.at(n + 2);
        // Each entry is 20 bytes with its end of line. Split at '\n', that leaves 19 bytes, for
        // example "0000000017 00000 n ", which is 10 + 1 + 5 + 3. Only entries in use with
        // generation 0 pass.
        if (entry.size() != 19 || !entry.endsWith(" 00000 n "))
            return false;
        const qsizetype offset = entry.left(10).toLongLong();
        // The offset must lie before the table, and the bytes there must open that object. For
        // example, object 3 at offset 500 needs "3 0 obj\n" starting at byte 500.
        if (offset >= table ||
            !QByteArrayView(pdf).sliced(offset).startsWith(QByteArray::number(n) + " 0 obj\n"))
            return false;
    }
    return true;
}

// What a pixel of the picture shows on a white page.
QRgb onWhite(QRgb pixel)
{
    const int alpha = qAlpha(pixel);
    // Blends each channel over white (255) with rounding. Value 0 at alpha 128 gives (0 + 255 *
    // 127 + 127) / 255 = 127. At alpha 255 each value comes back unchanged.
    auto channel = [alpha](int value) { return (value * alpha + 255 * (255 - alpha) + 127) / 255; };
    return qRgb(channel(qRed(pixel)), channel(qGreen(pixel)), channel(qBlue(pixel)));
}

} // namespace

// Qt Test calls init before each private slot and runs the _data slots to feed the test slot of
// the same name.
class TestNotesRender : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void picturesGoInOnceAndLossless();
    void pngDataGoesInAsItIs_data();
    void pngDataGoesInAsItIs();
    void pictureRewriteRefusesTheUnexpected_data();
    void pictureRewriteRefusesTheUnexpected();
    void placeholdersOnlyOnTheScopesDevice();
    void cancelledPdfLeavesPreviousFile();
    void unwritablePdf();
    void imageSetCountsFailures_data();
    void imageSetCountsFailures();
    void cancelledImageSetRemovesWhatItMade();
    void pageImageAtPictureSize();
    void pageImageWithinPixelBudget();
    void commentReadsBackAsTyped_data();
    void commentReadsBackAsTyped();

private:
    // A page with an opaque picture and a rectangle on it.
    NotesScene *addPicturePage(const QString &title, const QImage &picture, const QString &comment = {});

    // Replaced in init, so each test starts with an empty model.
    std::unique_ptr<TestKit::PageModel> model;
    // A new temporary folder for each test; replacing it destroys the previous one, which removes
    // that folder by default.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestNotesRender::init()
{
    model = std::make_unique<TestKit::PageModel>();
    dir = std::make_unique<QTemporaryDir>();
}

NotesScene *TestNotesRender::addPicturePage(const QString &title, const QImage &picture,
                                            const QString &comment)
{
    // The fixed date string keeps the pages' text the same on every run.
    NotesScene *scene = model->appendPage(title, QStringLiteral("01.02.2024 10:30"), comment);
    // A plain QGraphicsPixmapItem at the scene origin, not a NotesPictureItem, so the picture
    // reaches the renderer as an ordinary pixmap. The scene owns both items.
    scene->addItem(new QGraphicsPixmapItem(QPixmap::fromImage(picture)));
    auto *rect = new NotesRectangleItem(QRectF(20, 20, 120, 80), Qt::red, 3, Qt::SolidLine, nullptr);
    scene->addItem(rect);
    return scene;
}

void TestNotesRender::picturesGoInOnceAndLossless()
{
    // Large pictures on several pages, one of them shown on two pages.
    qint64 png = 0;
    // Three 1600 x 1000 pictures with seeds 1 to 3, each different from the others.
    for (int i = 0; i < 3; ++i) {
        const QImage picture = boardPicture(QSize(1600, 1000), quint32(i + 1));
        png += pngBytes(picture).size();
        addPicturePage(QStringLiteral("Page %1").arg(i + 1), picture);
    }
    QList<NotesRender::PageContent> pages = NotesRender::allPages(*model);
    // The first page is repeated, so one picture appears on two of the four pages while only three
    // image objects may exist.
    pages.append(pages.first());
    const QString file = dir->filePath(QStringLiteral("pictures.pdf"));
    // Written at 1200 dpi, far above the pictures' own pixel density, so a resampled picture would
    // show a different /Width.
    QCOMPARE(NotesRender::writePdf(file, A4, 1200, pages, {}).outcome, NotesRender::Outcome::Written);

    QFile pdfFile(file);
    QVERIFY(pdfFile.open(QIODevice::ReadOnly));
    const QByteArray pdf = pdfFile.readAll();
    // Requiring a line end after "/Type /Page" keeps "/Type /Pages" out of the count.
    QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r"), 4);
    // One image object per picture, kept at its own pixel size, deflated rather than JPEG.
    QCOMPARE(pdf.count("/Subtype /Image"), 3);
    QCOMPARE(pdf.count("/DCTDecode"), 0);
    // Each picture keeps its 1600-pixel width; it is not scaled to the page resolution.
    QCOMPARE(pdf.count("/Width 1600"), 3);
    // The bound is 1.5 times the pictures' PNG bytes plus 64 KiB for pages, fonts and structure.
    QVERIFY2(pdf.size() <= png * 3 / 2 + 64 * 1024,
             qPrintable(QStringLiteral("PDF %1 bytes, pictures %2 PNG bytes").arg(pdf.size()).arg(png)));
}

void TestNotesRender::pngDataGoesInAsItIs_data()
{
    // Kinds of the picture on the first page and on the second page.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("passed");  // pictures whose PNG data goes in as it is
    QTest::addColumn<bool>("inFile"); // the pictures stay in the file they were read from
    // kinds as pictureOfKind makes them; their PNG headers are checked below
    QTest::newRow("RGB") << "RGB"
                         << "RGB" << 2 << false;
    QTest::newRow("grey") << "grey"
                          << "grey" << 2 << false;
    QTest::newRow("palette") << "palette"
                             << "palette" << 2 << false;
    // Only the RGB picture passes when its neighbour carries an alpha channel.
    QTest::newRow("RGB beside RGB with alpha") << "RGB"
                                               << "alpha" << 1 << false;
    // Neither 16-bit pictures nor palettes with a see-through entry are passed in as they are.
    QTest::newRow("16 bits a sample") << "16 bits"
                                      << "16 bits" << 0 << false;
    QTest::newRow("palette with a see-through entry") << "palette transparent"
                                                      << "palette transparent" << 0 << false;
    // The same rows again with the PNG data read through a span of a file on disk instead of from
    // memory.
    QTest::newRow("RGB kept in its file") << "RGB"
                                          << "RGB" << 2 << true;
    QTest::newRow("palette beside alpha kept in its file") << "palette"
                                                           << "alpha" << 1 << true;
}

void TestNotesRender::pngDataGoesInAsItIs()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, passed);
    QFETCH(bool, inFile);
    // Fails rather than skips when poppler's tools are not on the path.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty(),
             "pdftoppm and pdfinfo (poppler-utils, see scripts/install-deps.sh) read the PDF");

    // Two pictures as read from a file, placed off the scene origin, each with a drawing on it;
    // the first page is printed again at the end.
    const QPoint offset(3, 2);
    QList<QByteArray> pngs;
    QList<QRectF> drawings;
    qint64 pngTotal = 0;
    // Seeds 1 and 2 come from pngs.size() + 1, so the two pictures differ even when they are of
    // the same kind.
    for (const QString &kind : {first, second}) {
        const QByteArray png = pngBytes(pictureOfKind(kind, quint32(pngs.size() + 1)));
        // IHDR bit depth and colour type, so that each row is the kind it is named after.
        const int depth = uchar(png.at(24));
        const int colourType = uchar(png.at(25));
        const QMap<QString, std::pair<int, int>> header{
            {"RGB", {8, 2}},   {"grey", {8, 0}},     {"palette", {8, 3}},
            {"alpha", {8, 6}}, {"16 bits", {16, 2}}, {"palette transparent", {8, 3}}};
        // An unknown kind would look up (0, 0) and fail here.
        QCOMPARE(std::make_pair(depth, colourType), header.value(kind));
        QCOMPARE(png.contains("tRNS"), kind == QLatin1String("palette transparent"));
        pngs.append(png);
        pngTotal += png.size();
        NotesScene *scene = model->appendPage(QStringLiteral("Page %1").arg(pngs.size()));
        QFile file(dir->filePath(QStringLiteral("picture%1.png").arg(pngs.size())));
        // Flushed so that the bytes are on disk before the picture is read back through the file's
        // handle.
        QVERIFY(file.open(QIODevice::ReadWrite) && file.write(png) == png.size() && file.flush());
        // The span covers the whole file, from 0 to the PNG's length, with a check computed from
        // the same bytes.
        auto *picture = !inFile
                            ? new NotesPictureItem(png, NotesPictureItem::pngSize(png))
                            : new NotesPictureItem(PictureSpan{std::make_shared<PictureFile>(file.handle()),
                                                               0, png.size(), PictureSpan::checkOf(png)},
                                                   NotesPictureItem::pngSize(png));
        picture->setOffset(offset);
        scene->addItem(picture);
        // For picture n the rectangle sits at y = 10 + 40n: y 50 for the first picture and y 90
        // for the second, inside the 100-pixel height.
        auto *rect = new NotesRectangleItem(QRectF(100, 10 + 40 * pngs.size(), 40, 30), Qt::red, 3,
                                            Qt::SolidLine, nullptr);
        scene->addItem(rect);
        // Padded by 3 pixels on each side for the pen, so sampled pixels the rectangle may cover
        // are skipped. The index matches the picture's index.
        drawings.append(rect->sceneBoundingRect().adjusted(-3, -3, 3, 3));
    }
    QList<NotesRender::PageContent> pages = NotesRender::allPages(*model);
    // Three pages in all: picture 0, picture 1 and picture 0 again.
    pages.append(pages.first());

    // One point a pixel; each picture pixel painted as a block of 4 x 4 at a known place (poppler
    // smooths pictures enlarged less than four times).
    constexpr int Scale = 4;
    const QSize size = NotesPictureItem::pngSize(pngs.first());
    const QPointF origin(10, 80);
    // 163 x 102 scene units: the picture plus its offset of (3, 2).
    const QSizeF source(size.width() + offset.x(), size.height() + offset.y());
    NotesRender::PdfOptions options;
    // Maps scene (0, 0, 163, 102) onto the page rectangle at (10, 80) of size 652 x 408 points,
    // whatever rectangle the writer passes.
    options.sceneRenderer = [&](QPainter &painter, const QRectF &, QGraphicsScene *scene) {
        scene->render(&painter, QRectF(origin, source * Scale), QRectF(QPointF(0, 0), source),
                      Qt::IgnoreAspectRatio);
    };
    // 652 + 20 by 408 + 100 points, with no margins, so the origin of (10, 80) stays on the page.
    const QPageLayout layout(
        QPageSize(QSize(int(source.width()) * Scale + 20, int(source.height()) * Scale + 100),
                  QPageSize::Point, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    const QString file = dir->filePath(QStringLiteral("kinds.pdf"));
    // Written at 72 dpi, one pixel per point, to match pdftoppm's rendering below.
    QCOMPARE(NotesRender::writePdf(file, layout, 72, pages, options).outcome, NotesRender::Outcome::Written);

    QFile pdfFile(file);
    QVERIFY(pdfFile.open(QIODevice::ReadOnly));
    const QByteArray pdf = pdfFile.readAll();
    // "/Predictor 15" is the PNG predictor in a FlateDecode filter's parameters, so each image
    // whose PNG data went in unchanged counts once.
    QCOMPARE(int(pdf.count("/Predictor 15")), passed);
    // The size bound only holds when both pictures kept their compressed PNG data.
    if (passed == 2) {
        QCOMPARE(int(pdf.count("/Subtype /Image")), 2);
        QVERIFY2(
            pdf.size() <= pngTotal * 3 / 2 + 32 * 1024,
            qPrintable(QStringLiteral("PDF %1 bytes, pictures %2 PNG bytes").arg(pdf.size()).arg(pngTotal)));
    }
    // Readers repair a wrong table without a sign, so the table is checked byte by byte, and
    // pdfinfo must accept the file without a complaint.
    QVERIFY(crossReferencesRight(pdf));
    QCOMPARE(pdfPageCount(file), 3);

    const QList<QImage> rendered = popplerPages(file, dir->filePath(QStringLiteral("page")));
    QCOMPARE(rendered.size(), 3);
    for (int page = 0; page < 3; ++page) {
        // The second page shows picture 1; the first and third show picture 0.
        const int picture = page == 1 ? 1 : 0;
        const QImage original =
            NotesPictureItem::decodePng(pngs.at(picture)).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!original.isNull());
        int compared = 0;
        // Every third pixel in each direction: 54 columns by 34 rows, or 1836 samples before the
        // drawings are skipped.
        for (int y = 0; y < size.height(); y += 3) {
            for (int x = 0; x < size.width(); x += 3) {
                // Picture pixel (x, y) covers scene (x + 3, y + 2) to one more, so the + 0.5 takes
                // its centre.
                const QPointF scenePoint(x + offset.x() + 0.5, y + offset.y() + 0.5);
                if (drawings.at(picture).contains(scenePoint))
                    continue;
                // The middle of the pixel's block.
                const QPoint at =
                    (origin + QPointF(scenePoint.x() * Scale, scenePoint.y() * Scale)).toPoint();
                // Expected colour is the picture composited over the white page, with a tolerance
                // of 2 per channel for rounding in the renderer.
                const QRgb want = onWhite(original.pixel(x, y));
                const QRgb got = rendered.at(page).pixel(at);
                if (std::abs(qRed(want) - qRed(got)) > 2 || std::abs(qGreen(want) - qGreen(got)) > 2 ||
                    std::abs(qBlue(want) - qBlue(got)) > 2)
                    QFAIL(qPrintable(QStringLiteral("page %1, picture pixel (%2, %3): %4 shown, %5 expected")
                                         .arg(page + 1)
                                         .arg(x)
                                         .arg(y)
                                         .arg(got, 6, 16, QLatin1Char('0'))
                                         .arg(want & 0xFFFFFF, 6, 16, QLatin1Char('0'))));
                ++compared;
            }
        }
        // Guards against a pass where almost every sample was skipped.
        QVERIFY(compared > 1000);
    }
}

void TestNotesRender::pictureRewriteRefusesTheUnexpected_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("rewritten");
    // The rewrite must succeed on untouched output and must leave the bytes unchanged in the three
    // damaged cases.
    QTest::newRow("as the engine wrote it") << QString() << true;
    QTest::newRow("table offset off by one") << "startxref" << false;
    QTest::newRow("an object's entry off by one") << "entry" << false;
    QTest::newRow("placeholder of another export") << "other export" << false;
}

void TestNotesRender::pictureRewriteRefusesTheUnexpected()
{
    QFETCH(QString, damage);
    QFETCH(bool, rewritten);
    const QByteArray png = pngBytes(boardPicture(QSize(120, 80), 9));
    NotesScene *scene = model->appendPage(QStringLiteral("P"));
    scene->addItem(new NotesPictureItem(png, NotesPictureItem::pngSize(png)));

    QByteArray pdf;
    // Kept outside the block so the recorded pictures outlive the writer and the painter.
    std::optional<PdfPictureScope> pictures;
    std::optional<PdfPictureScope> other;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        // Opened on the writer before painting starts, so the picture item paints a placeholder
        // there and the scope records the picture.
        pictures.emplace(&writer);
        QPainter painter(&writer);
        // Asks the paint engine not to recompress the image lossily.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        scene->render(&painter);
        // The second scope works on an image; painting on it records the picture in that scope
        // instead.
        if (damage == QLatin1String("other export")) {
            // A second export's scope that painted the same picture elsewhere.
            QImage image(10, 10, QImage::Format_RGB32);
            other.emplace(&image);
            QPainter imagePainter(&image);
            scene->render(&imagePainter);
        }
    }
    QCOMPARE(pictures->pictures().size(), 1);
    // With the other export's scope, the placeholders in the PDF are not that scope's, and the
    // rewrite must refuse them.
    const PdfPictureScope &used = other ? *other : *pictures;
    QCOMPARE(used.pictures().size(), 1);

    if (damage == QLatin1String("startxref")) {
        // The 10 skips "startxref\n" to reach the offset digits, which are replaced by the offset
        // plus one.
        const qsizetype at = pdf.lastIndexOf("startxref\n") + 10;
        const qsizetype end = pdf.indexOf('\n', at);
        pdf.replace(at, end - at, QByteArray::number(pdf.mid(at, end - at).trimmed().toLongLong() + 1));
    } else if (damage == QLatin1String("entry")) {
        const qsizetype table = pdf.lastIndexOf("xref\n0 ");
        // Three line ends on from "xref" (past the keyword, the "0 N" header and the free entry 0)
        // is the start of object 1's entry.
        const qsizetype second = pdf.indexOf('\n', pdf.indexOf('\n', pdf.indexOf('\n', table) + 1) + 1) + 1;
        const QByteArray offset =
            QByteArray::number(pdf.mid(second, 10).toLongLong() + 1).rightJustified(10, '0');
        pdf.replace(second, 10, offset);
    }
    // A copy, so that a refused rewrite can be shown to leave the bytes untouched.
    const QByteArray before = pdf;
    QCOMPARE(PdfPictures::insertPictures(pdf, used), rewritten);
    if (!rewritten) {
        QCOMPARE(pdf, before);
        return;
    }
    // After the rewrite, the one picture is stored with its PNG predictor, and the table still
    // gives each object's start.
    QCOMPARE(int(pdf.count("/Predictor 15")), 1);
    QVERIFY(crossReferencesRight(pdf));
    const QString file = dir->filePath(QStringLiteral("rewritten.pdf"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(pdf);
    out.close();
    QCOMPARE(pdfPageCount(file), 1);
}

void TestNotesRender::placeholdersOnlyOnTheScopesDevice()
{
    const QImage board = boardPicture(QSize(60, 40), 4);
    const QByteArray png = pngBytes(board);
    NotesPictureItem item(png, NotesPictureItem::pngSize(png));
    // True when the item painted the real picture over white, false when it painted something
    // else, such as the placeholder.
    auto painted = [&](QImage &image) {
        image.fill(Qt::white);
        QPainter painter(&image);
        item.paint(&painter, nullptr, nullptr);
        painter.end();
        return image.convertToFormat(QImage::Format_RGB32) == board.convertToFormat(QImage::Format_RGB32);
    };
    QImage screen(board.size(), QImage::Format_RGB32);
    QImage other(board.size(), QImage::Format_RGB32);
    {
        // Both scopes are open at once, on two devices; painting on `screen` goes to the inner
        // scope, whose device it is.
        std::optional<PdfPictureScope> outer(&other);
        std::optional<PdfPictureScope> inner(&screen);
        QVERIFY(!painted(screen)); // the placeholder, stretched
        QCOMPARE(inner->pictures().size(), 1);
        // Closing the outer scope first does not end the inner one: `screen` still gets the
        // placeholder.
        outer.reset(); // ended before the inner one
        QVERIFY(!painted(screen));
        inner.reset();
        // With no scope open, both devices get the real picture.
        QVERIFY(painted(screen));
        QVERIFY(painted(other));
        // A scope on `other` neither changes painting on `screen` nor records anything when
        // nothing is painted on its own device.
        PdfPictureScope elsewhere(&other);
        QVERIFY(painted(screen));
        QVERIFY(elsewhere.pictures().isEmpty());
    }
    QVERIFY(painted(screen));
}

void TestNotesRender::cancelledPdfLeavesPreviousFile()
{
    // Four pages, so the work has steps left after the cancellation at step 2.
    for (int i = 0; i < 4; ++i)
        addPicturePage(QStringLiteral("P%1").arg(i), boardPicture(QSize(300, 200), 7));
    const QString file = dir->filePath(QStringLiteral("old.pdf"));
    QFile previous(file);
    QVERIFY(previous.open(QIODevice::WriteOnly));
    // The earlier content that a cancelled export must leave in place.
    previous.write("previous");
    previous.close();

    CancellingProgress progress(2);
    // Cancelled at the second reported step, before the PDF is complete.
    QCOMPARE(NotesRender::writePdf(file, A4, 300, NotesRender::allPages(*model), {}, &progress).outcome,
             NotesRender::Outcome::Cancelled);
    QVERIFY(previous.open(QIODevice::ReadOnly));
    QCOMPARE(previous.readAll(), QByteArray("previous"));
    // Nothing else was left in the folder (no temporary file either).
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("old.pdf")});
}

void TestNotesRender::unwritablePdf()
{
    addPicturePage(QStringLiteral("P"), boardPicture(QSize(300, 200), 7));
    // The subfolder does not exist, so the file cannot be opened; the result must carry a message
    // for the user.
    const NotesRender::PdfResult result = NotesRender::writePdf(
        dir->filePath(QStringLiteral("missing/x.pdf")), A4, 300, NotesRender::allPages(*model), {});
    QCOMPARE(result.outcome, NotesRender::Outcome::Failed);
    QVERIFY(!result.errorString.isEmpty());
}

void TestNotesRender::imageSetCountsFailures_data()
{
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<QStringList>("blocked"); // names taken by folders, so even root cannot write them
    QTest::addColumn<int>("failed");
    // Two pages with title, date and comment: 8 files.
    QTest::newRow("missing folder") << QStringLiteral("missing") << QStringList() << 8;
    QTest::newRow("two names taken") << QString() << QStringList{"image_2.png", "comment_1.html"} << 2;
    QTest::newRow("all writable") << QString() << QStringList() << 0;
}

void TestNotesRender::imageSetCountsFailures()
{
    QFETCH(QString, subfolder);
    QFETCH(QStringList, blocked);
    QFETCH(int, failed);
    addPicturePage(QStringLiteral("One"), boardPicture(QSize(200, 100), 1), QStringLiteral("<p>a</p>"));
    addPicturePage(QStringLiteral("Two"), boardPicture(QSize(200, 100), 2), QStringLiteral("<p>b</p>"));
    // A folder with the file's name makes opening that file fail whatever the permissions.
    for (const QString &name : blocked)
        QVERIFY(QDir(dir->path()).mkdir(name));
    const QString target = subfolder.isEmpty() ? dir->path() : dir->filePath(subfolder);
    const NotesRender::ImageSetResult result =
        NotesRender::writeImageSet(target, NotesRender::allPages(*model), {});
    QCOMPARE(result.failed, failed);
    // Files written and files failed add up to the eight expected, and any failure makes the whole
    // outcome Failed.
    QCOMPARE(result.written.size(), 8 - failed);
    QCOMPARE(result.outcome, failed ? NotesRender::Outcome::Failed : NotesRender::Outcome::Written);
    // Each reported path must be a real file that is not empty.
    for (const QString &path : result.written)
        QVERIFY2(QFileInfo(path).isFile() && QFileInfo(path).size() > 0, qPrintable(path));
}

void TestNotesRender::cancelledImageSetRemovesWhatItMade()
{
    for (int i = 0; i < 3; ++i)
        addPicturePage(QStringLiteral("T%1").arg(i), boardPicture(QSize(200, 100), 3));
    // A file from before that the export replaces, and one it does not touch.
    for (const char *name : {"title_1.txt", "notes.txt"}) {
        QFile file(dir->filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    CancellingProgress progress(2);
    const NotesRender::ImageSetResult result =
        NotesRender::writeImageSet(dir->path(), NotesRender::allPages(*model), {}, &progress);
    QCOMPARE(result.outcome, NotesRender::Outcome::Cancelled);
    // After cancellation only the two earlier files remain: nothing the export created is left
    // behind.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files, QDir::Name),
             QStringList({QStringLiteral("notes.txt"), QStringLiteral("title_1.txt")}));
}

void TestNotesRender::pageImageAtPictureSize()
{
    const QImage picture = boardPicture(QSize(321, 123), 5);
    NotesScene *scene = addPicturePage(QStringLiteral("P"), picture);
    // An annotation reaching beyond the picture does not change the image's extent.
    scene->addItem(new NotesRectangleItem(QRectF(300, 100, 200, 200), Qt::red, 3, Qt::SolidLine, nullptr));
    // The size comes from the picture, 321 x 123, not from the items' bounds, which reach 500 x
    // 300.
    QCOMPARE(NotesRender::pictureSize(scene), QSize(321, 123));
    const QImage image = NotesRender::renderPageImage(scene);
    QCOMPARE(image.size(), QSize(321, 123));
    // Away from the annotations the picture is reproduced pixel for pixel.
    QCOMPARE(image.copy(200, 0, 90, 15).convertToFormat(QImage::Format_RGB32),
             picture.copy(200, 0, 90, 15).convertToFormat(QImage::Format_RGB32));
    // x 20 lies on the left edge of the first rectangle, whose 3-pixel red pen covers the picture
    // there.
    QVERIFY(image.pixel(20, 50) != picture.pixel(20, 50)); // the rectangle's left edge
    // An explicit size is used as given.
    QCOMPARE(NotesRender::renderPageImage(scene, QSize(640, 480)).size(), QSize(640, 480));
}

void TestNotesRender::pageImageWithinPixelBudget()
{
    // A page without a picture takes its size from its items: one of 12000 x 12000 would ask for
    // 576 MB; it is drawn whole, scaled down into the budget.
    QGraphicsScene scene;
    // 12000 x 12000 pixels at 4 bytes each would be 576,000,000 bytes.
    scene.addItem(new NotesRectangleItem(QRectF(0, 0, 12000, 12000), Qt::red, 3, Qt::SolidLine, nullptr));
    const QImage image = NotesRender::renderPageImage(&scene);
    // Scaled down to a square of at most 8192 a side and more than 8000, so it fills most of the
    // budget.
    QVERIFY2(image.width() > 8000 && image.width() <= 8192 && image.height() == image.width(),
             qPrintable(QStringLiteral("%1 x %2").arg(image.width()).arg(image.height())));
    // The right edge shows the pen and the middle does not, so the whole item was scaled in rather
    // than cut off.
    QVERIFY(image.copy(image.width() - 4, image.height() / 2, 4, 1) !=
            image.copy(4000, 4000, 4, 1)); // the right edge
}

void TestNotesRender::commentReadsBackAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    // Characters within Latin-1, others within the basic plane, and one outside it that needs a
    // UTF-16 surrogate pair.
    QTest::newRow("Latin-1") << QStringLiteral("Résumé: Lötstopp über Pad");
    QTest::newRow("Greek and CJK") << QStringLiteral("Ω ≥ 3 µm, 基板の確認");
    QTest::newRow("outside the basic plane") << QStringLiteral("done 😀 — ok");
}

void TestNotesRender::commentReadsBackAsTyped()
{
    QFETCH(QString, typed);
    // The HTML as the comment editor writes it, charset declaration included.
    QTextDocument typedDocument;
    // The same path as typing into the editor; QTextDocument's HTML declares its charset.
    typedDocument.setPlainText(typed);
    const QString html = typedDocument.toHtml();
    QVERIFY(html.contains(QLatin1String("charset=\"utf-8\"")));

    const QByteArray bytes = NotesRender::commentHtmlBytes(html);
    // What a browser does: take the declared charset and decode the bytes with it.
    const QRegularExpression declared(QStringLiteral("charset=\"?([A-Za-z0-9_\\-]+)"));
    // Read as Latin-1 only to find the ASCII declaration; the charset pattern itself is pure
    // ASCII.
    const QRegularExpressionMatch match = declared.match(QString::fromLatin1(bytes));
    QVERIFY(match.hasMatch());
    // An unknown charset name gives an invalid decoder, which the next check reports by name.
    QStringDecoder decoder(match.captured(1).toUtf8().constData());
    QVERIFY2(decoder.isValid(), qPrintable(match.captured(1)));
    const QString decoded = decoder(bytes);
    // Any byte sequence the declared charset cannot decode sets the error flag.
    QVERIFY(!decoder.hasError());
    QTextDocument readBack;
    readBack.setHtml(decoded);
    // Read back through HTML again, the plain text must equal what was typed, character for
    // character.
    QCOMPARE(readBack.toPlainText(), typed);
}

// Generates main, which runs each private slot of the class as a test.
QTEST_MAIN(TestNotesRender)
#include "tst_notesrender.moc"
