#include "io/pdfpicturescope.h"

#include "scene/notespictureitem.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtEndian>

namespace {

const QByteArray PlaceholderMarker("Qmk", 3);
const QByteArray PlaceholderEnd("PNG", 3);
constexpr int KeyBytes = 8;

} // namespace

PdfPictureScope::PdfPictureScope(const QPaintDevice *device)
    : PictureStandIn(device)
{
    const quint64 random = QRandomGenerator::system()->generate64();
    key = QByteArray(reinterpret_cast<const char *>(&random), KeyBytes);
}

QByteArray PdfPictureScope::placeholderBytes(int index) const
{
    // The marker makes the first pixel coloured, so that no engine takes the placeholder for a
    // grey or black-and-white picture.
    QByteArray bytes = PlaceholderMarker + key;
    char number[4];
    qToBigEndian<quint32>(quint32(index), number);
    bytes.append(number, 4);
    bytes.append(PlaceholderEnd);
    Q_ASSERT(bytes.size() == PlaceholderWidth * PlaceholderHeight * 3);
    return bytes;
}

int PdfPictureScope::pictureFor(const QByteArray &rgb) const
{
    if (rgb.size() != PlaceholderWidth * PlaceholderHeight * 3 || !rgb.startsWith(PlaceholderMarker) ||
        !rgb.endsWith(PlaceholderEnd))
        return -1;
    const quint32 index = qFromBigEndian<quint32>(rgb.constData() + PlaceholderMarker.size() + KeyBytes);
    if (index >= quint32(taken.size()) || rgb != placeholderBytes(int(index)))
        return -1;
    return int(index);
}

int PdfPictureScope::pictureOf(const NotesPictureItem &item)
{
    const QByteArray &held = item.heldPng();
    const auto found = seen.constFind(&item);
    if (found != seen.cend() && found->first.constData() == held.constData())
        return found->second;
    // A picture that stays in its file is read from there (and looked at again when painted again).
    const QByteArray png = held.isEmpty() && item.paintsHeldPng() ? item.pngBytes() : held;
    int index = -1;
    // A picture that failed to decode keeps its visible mark; one made here at another pixel
    // ratio paints at another size.
    if (item.paintsHeldPng()) {
        std::optional<PngImageData> data = PngImageData::parse(png);
        if (data && data->size == item.pictureSize()) {
            index = int(taken.size());
            if (held.isEmpty() && !item.fileSpan().isNull())
                data->dropBytes(item.fileSpan());
            taken.append(std::move(*data));
            const QByteArray bytes = placeholderBytes(index);
            QImage placeholder(PlaceholderWidth, PlaceholderHeight, QImage::Format_RGB32);
            for (int x = 0; x < PlaceholderWidth; ++x)
                placeholder.setPixel(
                    x, 0, qRgb(uchar(bytes[3 * x]), uchar(bytes[3 * x + 1]), uchar(bytes[3 * x + 2])));
            placeholders.append(placeholder);
        }
    }
    seen.insert(&item, {held, index});
    return index;
}

bool PdfPictureScope::paintStandIn(QPainter *painter, const NotesPictureItem &item, const QRectF &area)
{
    const int index = pictureOf(item);
    if (index < 0)
        return false;
    // Drawn as the picture's pixels would be: the whole placeholder stretched over the picture's
    // rectangle. The placeholder is always what a lossless engine stores (one image per number).
    painter->save();
    painter->setRenderHint(QPainter::LosslessImageRendering);
    painter->drawImage(area, placeholders.at(index), QRectF(0, 0, PlaceholderWidth, PlaceholderHeight));
    painter->restore();
    return true;
}
