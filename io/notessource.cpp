#include "io/notessource.h"

#include <algorithm>
#include <cstring>

NotesSource::NotesSource(std::shared_ptr<const PictureFile> file, qint64 size)
    : source(std::move(file))
    , total(size)
    , buffer(BufferSize, Qt::Uninitialized)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool NotesSource::peekAt(qint64 pos, char *to, qint64 n) const
{
    if (pos < 0 || n < 0 || n > total - pos)
        return false;
    if (pos >= bufferStart && pos + n <= bufferStart + buffered) {
        std::memcpy(to, buffer.constData() + (pos - bufferStart), size_t(n));
        return true;
    }
    if (n > SmallPeek)
        return source->read(pos, to, n) == n;
    // A chunk's CRC and the next chunk's header lie side by side: one read gives both.
    if (pos < smallStart || pos + n > smallStart + smallHeld) {
        smallStart = pos;
        smallHeld = std::max<qint64>(source->read(pos, small, std::min(SmallPeek, total - pos)), 0);
    }
    if (pos + n > smallStart + smallHeld)
        return false;
    std::memcpy(to, small + (pos - smallStart), size_t(n));
    return true;
}

bool NotesSource::seek(qint64 pos)
{
    if (pos < 0 || pos > total)
        return false;
    at = pos;
    return QIODevice::seek(pos);
}

qint64 NotesSource::readData(char *data, qint64 maxSize)
{
    at = pos(); // the device's position, whichever way it moved (peeks seek back on their own)
    const qint64 n = qMin(maxSize, total - at);
    if (n <= 0)
        return 0;
    if (at < bufferStart || at + n > bufferStart + buffered) {
        if (n >= BufferSize) {
            // A large block goes straight where it is wanted.
            const qint64 got = source->read(at, data, n);
            if (got > 0)
                at += got;
            return got;
        }
        bufferStart = at;
        buffered = source->read(at, buffer.data(), qMin(BufferSize, total - at));
        if (buffered < n) {
            buffered = qMax<qint64>(buffered, 0);
            if (buffered == 0)
                return -1; // the file is shorter than it was: a read error, not an end
        }
    }
    const qint64 got = qMin(n, bufferStart + buffered - at);
    std::memcpy(data, buffer.constData() + (at - bufferStart), size_t(got));
    at += got;
    return got;
}
