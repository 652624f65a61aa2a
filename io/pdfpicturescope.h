#pragma once

#include "io/pngimagedata.h"
#include "scene/picturestandin.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>

class NotesPictureItem;

// The pictures of one PDF export. While a scope is active on a thread, a NotesPictureItem painted
// there onto the scope's device whose PNG can go into the PDF unchanged (see PngImageData) paints
// a small placeholder image instead of its pixels, in exactly the rectangle its pixels would
// take. The PDF engine stores each placeholder as an image of its own; the exporter then finds it
// by its pixels (pictureFor) and puts the PNG's data in its place. Paints onto any other device,
// such as the screen or a cached pixmap, are not affected. Scopes nest; the innermost applies.
class PdfPictureScope : public PictureStandIn
{
public:
    // The placeholder's size in pixels (RGB, opaque): a marker, this scope's random key and the
    // picture's number.
    static constexpr int PlaceholderWidth = 6;
    static constexpr int PlaceholderHeight = 1;

    explicit PdfPictureScope(const QPaintDevice *device);

    // The pictures painted as placeholders so far, numbered in the order they were first painted.
    const QList<PngImageData> &pictures() const { return taken; }
    // The number of the picture whose placeholder has these pixels (three bytes a pixel, row by
    // row, as the PDF stores them); -1 for any other pixels.
    int pictureFor(const QByteArray &rgb) const;

protected:
    // Paints the item's placeholder when the scope takes its picture.
    bool paintStandIn(QPainter *painter, const NotesPictureItem &item, const QRectF &area) override;

private:
    int pictureOf(const NotesPictureItem &item);
    QByteArray placeholderBytes(int index) const;

    QByteArray key;
    QList<PngImageData> taken;
    QList<QImage> placeholders;
    // Every picture looked at: its number, or -1 when it keeps the ordinary paint. The PNG it was
    // looked at with tells a picture from a later one at the same address.
    QHash<const NotesPictureItem *, std::pair<QByteArray, int>> seen;
};
