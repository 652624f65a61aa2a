#pragma once

#include "scene/picturefile.h"

#include <QByteArray>
#include <QList>
#include <QSize>

#include <optional>
#include <utility>

// The image data of a PNG in the form a PDF image takes unchanged: the PDF's Flate filter with
// the PNG predictor reads the compressed rows of a non-interlaced PNG exactly as they are stored.
// Holds the PNG (shared, not copied) and where its IDAT chunks lie in it.
struct PngImageData
{
    enum class Colors { Gray, Rgb, Palette };

    Colors colors = Colors::Rgb;
    QSize size;
    QByteArray palette; // Palette: the PLTE entries, three bytes each
    QByteArray png;     // empty once dropped for span (see dropBytes)
    PictureSpan span;
    QList<std::pair<qsizetype, qsizetype>> idat; // position in png and length of each IDAT's data
    qsizetype dataSize = 0;                      // the IDAT lengths summed

    int components() const { return colors == Colors::Rgb ? 3 : 1; }
    // Keeps only where the PNG lies in its file: a thousand pictures are read again one at a time.
    void dropBytes(const PictureSpan &file)
    {
        span = file;
        png.clear();
    }
    // The PNG parsed: the bytes held, else read again; empty when its file no longer holds it.
    QByteArray bytes() const { return png.isEmpty() ? span.read() : png; }

    // Empty unless the PNG is well formed (every chunk's checksum right, the chunks in their
    // order, a zlib stream in the IDATs) and of a kind that needs no conversion: 8 bits a sample,
    // grey, RGB or palette colours, no alpha, no tRNS transparency, not interlaced.
    static std::optional<PngImageData> parse(const QByteArray &png);
};
