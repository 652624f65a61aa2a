#include "scene/picturefile.h"

#include <QtEndian>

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
