#include "scene/picturefile.h"

#include <QtEndian>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

// Without positioned reads the file is not kept open (isOpen() is false): its readers then hold
// the pictures' bytes themselves.
#ifdef Q_OS_UNIX
PictureFile::PictureFile(int handle)
    : fd(handle >= 0 ? ::fcntl(handle, F_DUPFD_CLOEXEC, 0) : -1)
{
}

PictureFile::~PictureFile()
{
    if (fd >= 0)
        ::close(fd);
}
#else
PictureFile::PictureFile(int) {}
PictureFile::~PictureFile() = default;
#endif

qint64 PictureFile::read(qint64 offset, char *to, qint64 n) const
{
    qint64 done = 0;
#ifdef Q_OS_UNIX
    while (done < n) {
        const ssize_t got = ::pread(fd, to + done, size_t(n - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
#else
    Q_UNUSED(offset);
    Q_UNUSED(to);
    Q_UNUSED(n);
#endif
    return done;
}

bool PictureFile::copyTo(qint64 offset, qint64 n, int to) const
{
#ifdef Q_OS_LINUX
    // The kernel copies from cache to cache (or shares the blocks, where the file system can).
    loff_t from = offset;
    while (n > 0) {
        const ssize_t got = ::copy_file_range(fd, &from, to, nullptr, size_t(n), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && from == offset &&
            (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF))
            break; // not between these two files: copied through the buffer below
        if (got <= 0)
            return false;
        n -= got;
    }
    offset = from;
#endif
#ifdef Q_OS_UNIX
    constexpr qint64 Chunk = 1 << 20;
    QByteArray buffer(std::min(n, Chunk), Qt::Uninitialized);
    while (n > 0) {
        const qint64 step = std::min(n, Chunk);
        if (read(offset, buffer.data(), step) != step)
            return false;
        for (qint64 put = 0; put < step;) {
            const ssize_t wrote = ::write(to, buffer.constData() + put, size_t(step - put));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                return false;
            put += wrote;
        }
        offset += step;
        n -= step;
    }
    return true;
#else
    Q_UNUSED(offset);
    Q_UNUSED(to);
    return n == 0;
#endif
}

bool PictureSpan::isAt(const PictureFile &in, qint64 at) const
{
    // The walk of checkOf over the chunk headers and CRCs alone, one read a chunk: a CRC and the
    // header of the chunk after it.
    char fields[12];
    if (length < 8 + 12 || in.read(at + 8, fields + 4, 8) != 8)
        return false;
    quint32 digest = CheckStart;
    for (qint64 chunk = 8;;) {
        const qint64 crcAt = chunk + 8 + qint64(qFromBigEndian<quint32>(fields + 4));
        if (crcAt + 4 > length)
            return false;
        const qint64 want = crcAt + 4 == length ? 4 : 12;
        if (in.read(at + crcAt, fields, want) != want)
            return false;
        digest = addChunk(digest, fields);
        if (want == 4)
            return digest == check;
        chunk = crcAt + 4;
        if (chunk + 12 > length)
            return false;
    }
}

QByteArray PictureSpan::read() const
{
    if (!file || length <= 0)
        return QByteArray();
    QByteArray png(length, Qt::Uninitialized);
    if (file->read(offset, png.data(), length) != length || checkOf(png) != check)
        return QByteArray();
    return png;
}

quint32 PictureSpan::addChunk(quint32 crc, const char field[4])
{
    // FNV-1a over the fields: the fields are CRCs already, a mix of them is all that is needed.
    for (int i = 0; i < 4; ++i)
        crc = (crc ^ uchar(field[i])) * 16777619u;
    return crc;
}

quint32 PictureSpan::checkOf(const QByteArray &png)
{
    // Signature, then chunks: length, type, data, CRC; the last one is IEND.
    quint32 check = CheckStart;
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (length > quint32(png.size() - at - 12))
            return ~check; // cannot be the digest of a complete PNG of this length
        const qsizetype end = at + 8 + qsizetype(length);
        check = addChunk(check, png.constData() + end);
        at = end + 4;
    }
    return at == png.size() ? check : ~check;
}
