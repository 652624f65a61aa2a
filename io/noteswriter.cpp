#include "io/noteswriter.h"

#include "io/dsvlayer.h"
#include "io/filecheck.h"
#include "io/fontstream.h"
#include "io/notesdocument.h"
#include "io/notesguard.h"
#include "io/reviewtrailer.h"
#include "io/targetfile.h"
#include "scene/notesarrow.h"
#include "scene/notescircleitem.h"
#include "scene/notesconstants.h"
#include "scene/noteslineitem.h"
#include "scene/notespictureitem.h"
#include "scene/notespolylineitem.h"
#include "scene/notesrectangleitem.h"
#include "scene/notestextdocument.h"
#include "scene/notestextitem.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QPixmap>

#include <utility>

namespace {

using namespace NotesFile;
using namespace NotesFile::Record;

QByteArray fontTailOf(const QGraphicsTextItem *item)
{
    const QVariantList kept = item->data(FontTailKey).toList();
    if (kept.size() != 2 || kept.at(0).value<QFont>() != item->font())
        return QByteArray();
    return kept.at(1).toByteArray();
}

QString keptHtmlOf(const QGraphicsTextItem *item)
{
    const auto *document = qobject_cast<const NotesTextDocument *>(item->document());
    return document ? document->keptHtml() : QString();
}

template <class Shape> void writeShapes(QDataStream &out, const QList<Shape *> &shapes)
{
    out << qint64(shapes.size());
    for (const Shape *shape : shapes) {
        if constexpr (isBox<Shape>)
            out << shape->rect();
        else
            out << shape->path();
        out << shape->color() << qint32(shape->width()) << qint32(shape->style()) << shape->pos();
    }
}

// A save's bytes as a list of pieces: what the stream writes is gathered in small pieces, while
// the large blocks the document already holds (pictures, layer records) are taken as they are,
// shared instead of copied, and pictures that stay in the file they were read from are taken as
// spans of it, copied file to file when the save is written. The file then gets every byte once,
// straight from where it lies.
class PieceWriter : public QIODevice
{
public:
    struct Piece
    {
        QByteArray bytes;
        PictureSpan span; // when not null, the piece's bytes are these in their file
    };

    explicit PieceWriter(bool takeSpans)
        : spans(takeSpans)
    {
        open(QIODevice::WriteOnly);
    }
    bool isSequential() const override { return true; }
    bool takesSpans() const { return spans; }

    void writeBlock(QDataStream &out, const QByteArray &block)
    {
        if (block.size() < SharedMin) {
            out.writeRawData(block.constData(), int(block.size()));
            return;
        }
        endPiece();
        pieces.append({block, {}});
    }
    void writeSpan(const PictureSpan &span)
    {
        endPiece();
        pieces.append({{}, span});
    }
    const QList<Piece> &finished()
    {
        endPiece();
        return pieces;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (current.isEmpty())
            current.reserve(PieceReserve);
        current.append(data, size);
        return size;
    }

private:
    // Smaller blocks are cheaper to copy than to write on their own.
    static constexpr qsizetype SharedMin = 4096;
    static constexpr qsizetype PieceReserve = 16384;
    void endPiece()
    {
        if (!current.isEmpty())
            pieces.append({std::exchange(current, QByteArray()), {}});
    }
    QList<Piece> pieces;
    QByteArray current;
    bool spans = false;
};

// Writes a block the document holds: shared when the stream goes to a PieceWriter.
void writeBlock(QDataStream &out, PieceWriter *pieces, const QByteArray &block)
{
    if (pieces)
        pieces->writeBlock(out, block);
    else
        out.writeRawData(block.constData(), int(block.size()));
}

// The PNG of a picture read from a file: taken as its span when the save copies spans and the
// picture still lies only there; else its bytes. False when they can no longer be had.
bool writePicturePng(QDataStream &out, PieceWriter *pieces, const NotesPictureItem &picture)
{
    if (pieces && pieces->takesSpans() && picture.heldPng().isEmpty() && !picture.fileSpan().isNull()) {
        out << qint32(1);
        pieces->writeSpan(picture.fileSpan());
        return true;
    }
    // The bytes the picture was read from go back unchanged; a new one is encoded once.
    const QByteArray png = picture.pngBytes();
    if (png.isEmpty() && !picture.fileSpan().isNull())
        return false; // its file was changed by another program since: a null picture would lose it
    out << qint32(png.isEmpty() ? 0 : 1);
    writeBlock(out, pieces, png);
    return true;
}

void writePictures(QDataStream &out, PieceWriter *pieces, const QList<QGraphicsPixmapItem *> &pictures)
{
    out << qint64(pictures.size());
    for (const QGraphicsPixmapItem *item : pictures) {
        out << item->pos();
        if (const auto *picture = dynamic_cast<const NotesPictureItem *>(item)) {
            if (!writePicturePng(out, pieces, *picture)) {
                out.setStatus(QDataStream::WriteFailed);
                return;
            }
        } else {
            out << item->pixmap();
        }
        const QVariant hasLayers = item->data(PictureHasLayersKey);
        if (hasLayers.isValid() && hasLayers.toBool()) {
            const QVariantMap map = item->data(PictureLayersKey).toMap();
            const QVariantList records = item->data(LayerRecordsKey).toList();
            if (records.size() == 3 && records.at(0).toMap().isSharedWith(map) && !map.isEmpty()) {
                out << records.at(1).toLongLong();
                writeBlock(out, pieces, records.at(2).toByteArray());
                continue;
            }
            const QList<DsvLayer> layers = layerListFromMap(map);
            out << qint64(layers.size());
            for (const DsvLayer &layer : layers)
                out << layer;
        } else {
            out << qint64(0);
        }
    }
}

void writeTexts(QDataStream &out, const QList<NotesTextItem *> &items)
{
    QList<const NotesTextItem *> texts;
    for (const NotesTextItem *text : items) {
        if (!text->toPlainText().isEmpty() || !keptHtmlOf(text).isEmpty())
            texts.append(text);
    }
    out << qint64(texts.size());
    for (const NotesTextItem *text : texts) {
        // A text item always has a document, so the HTML form is the one written; rich text
        // shown flattened goes back as it was read while it is unchanged.
        const QString kept = keptHtmlOf(text);
        out << (kept.isEmpty() ? text->toHtml() : kept);
        FontStream::write(out, text->font(), fontTailOf(text));
        out << text->defaultTextColor() << text->pos() << double(text->rotation()) << qint32(1);
    }
}

void writePage(QDataStream &out, PieceWriter *pieces, const NotesDocument &document, int row)
{
    out << document.title(row) << document.date(row) << document.comment(row) << document.viewRect(row);
    const NotesDocument::PageItems items = document.items(row);
    writePictures(out, pieces, items.pictures);
    writeTexts(out, items.texts);
    out << qint64(items.arrows.size());
    for (const NotesArrow *arrow : items.arrows)
        out << arrow->line() << arrow->color() << arrow->pos();
    writeShapes(out, items.circles);
    writeShapes(out, items.rectangles);
    writeShapes(out, items.freehandLines);
    writeShapes(out, items.polyLines);
}

void writeAll(QDataStream &out, PieceWriter *pieces, const NotesDocument &document, qint32 major,
              qint32 minor, const WriteProgress &progress)
{
    out.setVersion(StreamVersion);
    const int pages = document.pageCount();
    out << major << minor << qint32(pages);
    for (int row = 0; row < pages; ++row) {
        writePage(out, pieces, document, row);
        if (progress)
            progress(row + 1, pages);
    }
    // Only a document with review data has a trailer: one without is written as it always was.
    if (document.hasReviews()) {
        const QByteArray trailer = ReviewTrailer::encode(document);
        out.writeRawData(trailer.constData(), int(trailer.size()));
    }
}

enum class Written { Committed, Failed, SpanChanged };

// Writes a save's pieces to the file and commits it. Spans are copied file to file and then read
// back where they landed: a source another program rewrote or shortened in the meantime shows
// there, and the save is then dropped (SpanChanged) rather than committed with other bytes.
Written writePieces(TargetFile &file, const QList<PieceWriter::Piece> &pieces, QString *error)
{
    qint64 written = 0;
    QList<QByteArray> run;
    QList<std::pair<const PictureSpan *, qint64>> copied;
    for (const PieceWriter::Piece &piece : pieces) {
        if (piece.span.isNull()) {
            run.append(piece.bytes);
            continue;
        }
        if (!NotesGuard::appendPieces(file, std::exchange(run, {}), written, error))
            return Written::Failed;
        copied.append({&piece.span, written});
        if (!piece.span.copyTo(int(file.handle()))) {
            file.cancelWriting();
            return Written::SpanChanged;
        }
        written += piece.span.length;
    }
    if (!NotesGuard::appendPieces(file, run, written, error))
        return Written::Failed;
    if (!copied.isEmpty()) {
        QFile landed(file.fileName());
        const bool opened = landed.open(QIODevice::ReadOnly);
        const PictureFile readBack(opened ? int(landed.handle()) : -1);
        for (const auto &[span, at] : copied) {
            if (!readBack.isOpen() || !span->isAt(readBack, at)) {
                file.cancelWriting();
                return Written::SpanChanged;
            }
        }
    }
    return NotesGuard::commitWritten(file, written, error) ? Written::Committed : Written::Failed;
}

} // namespace

namespace NotesFile {

void writeNotes(QDataStream &out, const NotesDocument &document, qint32 major, qint32 minor,
                const WriteProgress &progress)
{
    writeAll(out, nullptr, document, major, minor, progress);
}

bool writeNotes(QIODevice *device, const NotesDocument &document, qint32 major, qint32 minor,
                const WriteProgress &progress)
{
    QDataStream out(device);
    writeNotes(out, document, major, minor, progress);
    return out.status() == QDataStream::Ok;
}

SaveResult saveNotesFile(const QString &path, const NotesDocument &document, qint32 major, qint32 minor,
                         const WriteProgress &progress)
{
    SaveResult result;
    if (path.isEmpty()) {
        result.errorString = QCoreApplication::translate("WdgNotes", "No file name given.");
        return result;
    }
    // First with the pictures that stay in their file copied file to file. Should one of them no
    // longer be there as it was read, once more with every picture read into memory: a picture
    // shown since is then given back from its pixels, and one that cannot be is refused below.
    for (const bool copySpans : {true, false}) {
        // Saving replaces the target with a new file, never in place: a FIFO or a device would
        // silently become one, and a link is written through only to a notes file.
        const std::unique_ptr<TargetFile> opened =
            TargetFile::openChecked(path, FileCheck::Kind::Notes, &result.errorString);
        if (!opened)
            return result;
        TargetFile &file = *opened;
        // The pictures go to the file from the document's own bytes or straight from their file,
        // each in one piece, and the rest in pieces between them: a hundred pages in small
        // buffered writes, or copied into one buffer first, would cost more than the data itself.
        PieceWriter pieces(copySpans);
        {
            QDataStream out(&pieces);
            writeAll(out, &pieces, document, major, minor, progress);
            if (out.status() != QDataStream::Ok) {
                file.cancelWriting();
                result.errorString = QCoreApplication::translate(
                    "WdgNotes", "Pictures of this review can no longer be read: another program has changed "
                                "or shortened the file they were opened from.");
                return result;
            }
        }
        const Written written = writePieces(file, pieces.finished(), &result.errorString);
        if (written != Written::SpanChanged) {
            result.ok = written == Written::Committed;
            return result;
        }
    }
    return result;
}

} // namespace NotesFile
