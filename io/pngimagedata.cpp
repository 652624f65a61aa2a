#include "io/pngimagedata.h"

#include "scene/notespictureitem.h"

#include <QtEndian>

#include <zlib.h>

namespace {

// The first two bytes of the IDAT data, which may be split over chunks.
bool zlibHeader(const PngImageData &data, uchar header[2])
{
    int found = 0;
    for (const auto &[at, length] : data.idat) {
        for (qsizetype i = 0; i < length && found < 2; ++i)
            header[found++] = uchar(data.png.at(at + i));
        if (found == 2)
            return true;
    }
    return false;
}

// The IHDR chunk's body: the size and the colour type, if they are of a kind taken unchanged.
bool readHeader(const uchar *ihdr, PngImageData &data)
{
    const quint32 width = qFromBigEndian<quint32>(ihdr);
    const quint32 height = qFromBigEndian<quint32>(ihdr + 4);
    // Bit depth 8; compression, filter and interlace methods 0.
    if (ihdr[8] != 8 || ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] != 0)
        return false;
    switch (ihdr[9]) {
    case 0:
        data.colors = PngImageData::Colors::Gray;
        break;
    case 2:
        data.colors = PngImageData::Colors::Rgb;
        break;
    case 3:
        data.colors = PngImageData::Colors::Palette;
        break;
    default:
        return false; // with alpha
    }
    if (width > quint32(NotesPictureItem::MaxEdge) || height > quint32(NotesPictureItem::MaxEdge))
        return false;
    data.size = QSize(int(width), int(height));
    return NotesPictureItem::withinLimits(data.size);
}

// Walks the chunks after the signature; true when they are well formed, in order, of a kind
// taken unchanged and end with IEND.
bool readChunks(PngImageData &data)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.png.constData());
    const qsizetype total = data.png.size();
    bool header = false;
    bool inData = false;
    bool afterData = false;
    // Chunks: length, type, data, CRC of type and data.
    for (qsizetype at = 8; at + 12 <= total;) {
        const quint32 length = qFromBigEndian<quint32>(bytes + at);
        if (length > 0x7FFFFFFFu || qsizetype(length) > total - at - 12)
            return false;
        const uchar *type = bytes + at + 4;
        const qsizetype body = at + 8;
        if (crc32(crc32(0L, nullptr, 0), type, uInt(length) + 4) !=
            qFromBigEndian<quint32>(bytes + body + length))
            return false;
        const QByteArray name(reinterpret_cast<const char *>(type), 4);
        if (!header) {
            if (name != "IHDR" || length != 13 || !readHeader(bytes + body, data))
                return false;
            header = true;
        } else if (name == "IDAT") {
            if (afterData)
                return false;
            inData = true;
            if (length > 0)
                data.idat.append({body, qsizetype(length)});
            data.dataSize += length;
        } else {
            afterData = inData;
            if (name == "IEND")
                return true;
            if (name == "tRNS")
                return false;
            if (name == "PLTE") {
                if (inData || !data.palette.isEmpty() || length == 0 || length % 3 != 0 || length > 256 * 3 ||
                    data.colors == PngImageData::Colors::Gray)
                    return false;
                if (data.colors == PngImageData::Colors::Palette) // for RGB only a suggestion
                    data.palette = data.png.mid(body, length);
            } else if (!(type[0] & 0x20)) {
                return false; // a second IHDR or a critical chunk the program does not know
            }
        }
        at = body + length + 4;
    }
    return false; // no IEND
}

} // namespace

std::optional<PngImageData> PngImageData::parse(const QByteArray &png)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!png.startsWith(signature))
        return std::nullopt;
    PngImageData data;
    data.png = png;
    if (!readChunks(data) || data.idat.isEmpty() ||
        (data.colors == Colors::Palette && data.palette.isEmpty()))
        return std::nullopt;
    // A zlib stream: deflate, a window of at most 32 KiB, no preset dictionary, header check.
    uchar zlib[2];
    if (!zlibHeader(data, zlib) || (zlib[0] & 0x0F) != 8 || (zlib[0] >> 4) > 7 || (zlib[1] & 0x20) != 0 ||
        (zlib[0] * 256 + zlib[1]) % 31 != 0)
        return std::nullopt;
    return data;
}
