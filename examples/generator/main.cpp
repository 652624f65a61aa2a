// Writes the sample notes file: quill_make_sample OUT.nts
// Re-run it after changing the board or the review; the output is the same on every run.

#include "examples/generator/samplenotes.h"
#include "io/notesdocument.h"
#include "io/notesfile.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quill_make_sample"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Draws a synthetic board and writes a sample review as a notes file."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The notes file to write."),
                                 QStringLiteral("OUT.nts"));
    const QCommandLineOption preview(
        QStringLiteral("preview"),
        QStringLiteral("Also draw every page with its annotations as page_<n>.png into <dir>."),
        QStringLiteral("dir"));
    parser.addOption(preview);
    parser.process(app);
    // Exactly one output path is required. With none, or with several, usage is printed and
    // nothing is written.
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "usage: quill_make_sample OUT.nts\n");
        return 2;
    }
    const QString path = parser.positionalArguments().constFirst();

    NotesDocument document;
    Sample::addPages(document, Sample::pages());
    // The save result is checked only after the previews, so the preview images are drawn even
    // when saving fails.
    const NotesFile::SaveResult saved = NotesFile::saveNotesFile(path, document);
    if (parser.isSet(preview)) {
        const QDir dir(parser.value(preview));
        for (int row = 0; row < document.pageCount(); ++row) {
            QGraphicsScene *scene = document.scene(row);
            // The image takes the size of the items' bounding rect, and render() maps that area to
            // the image's origin. An area at (-20, -10) of size 800 x 600 fills an 800 x 600 image
            // from its top-left corner.
            const QRectF area = scene->itemsBoundingRect();
            QImage image(area.size().toSize(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            scene->render(&painter, QRectF(QPointF(0, 0), area.size()), area);
            painter.end();
            // Names are 1-based: row 0 is written as page_1.png.
            image.save(dir.filePath(QStringLiteral("page_%1.png").arg(row + 1)));
        }
    }
    if (!saved.ok) {
        std::fprintf(stderr, "quill_make_sample: %s: %s\n", qPrintable(path), qPrintable(saved.errorString));
        return 1;
    }
    std::printf("%s written\n", qPrintable(path));
    return 0;
}
