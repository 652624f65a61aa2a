#pragma once

// A notes file opened for reading as a random-access device over a PictureFile. The reader
// reads the records through it as through any device, and takes each picture as a span of the
// file instead of its bytes (see PictureSpan): opening a review reads its pages, not its pictures.
// Small reads are served from a buffer of its own; reading ahead of the position (the walk over
// a picture's chunk headers) goes to the file directly and does not disturb it.

#include "scene/picturefile.h"

#include <QIODevice>

#include <memory>

class NotesSource : public QIODevice
{
public:
    // Opens itself over an open file of size bytes.
    NotesSource(std::shared_ptr<const PictureFile> file, qint64 size);

    const std::shared_ptr<const PictureFile> &file() const { return source; }
    // Copies n bytes found at pos into to without moving the read position; false past the end.
    bool peekAt(qint64 pos, char *to, qint64 n) const;

    bool isSequential() const override { return false; }
    qint64 size() const override { return total; }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    static constexpr qint64 BufferSize = 64 * 1024;

    std::shared_ptr<const PictureFile> source;
    qint64 total = 0;
    qint64 at = 0;          // next byte readData gives
    qint64 bufferStart = 0; // file offset of buffer's first byte
    QByteArray buffer;
    qint64 buffered = 0; // bytes of buffer that hold file data
    // The last small peek outside the buffer, read a little wider.
    static constexpr qint64 SmallPeek = 16;
    mutable char small[SmallPeek] = {};
    mutable qint64 smallStart = 0;
    mutable qint64 smallHeld = 0;
};
