#pragma once

// The file a review was opened from, kept open so that its pictures stay where they are instead of
// being copied into memory: a picture read from it is a span of it, read again when it is shown or
// saved. A thousand-page review then costs the memory of its pages, not of its bytes.
//
// The file is read with positioned reads, never mapped: another program may truncate or rewrite
// it while it is open, and a mapped page past the new end faults (SIGBUS) wherever it is touched,
// in the decoder as in the writer. A read only comes back short. A file replaced by another
// program's save (a new file renamed over it) changes nothing here: the descriptor keeps the file
// that was opened. A file rewritten in place is caught by the span's check (see PictureSpan::read).

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

class PictureFile
{
public:
    // Takes a descriptor of its own for the open file behind handle; isOpen() says whether it got one.
    explicit PictureFile(int handle);
    ~PictureFile();
    PictureFile(const PictureFile &) = delete;
    PictureFile &operator=(const PictureFile &) = delete;

    bool isOpen() const { return fd >= 0; }
    // Copies up to n bytes found at offset into to; the count read, short at the end of the file,
    // -1 on an error. Safe from several threads at once.
    qint64 read(qint64 offset, char *to, qint64 n) const;
    // Appends the n bytes found at offset to the file open for writing behind descriptor to, at
    // its position: inside the kernel where it can (the bytes never enter this process), else
    // through a small buffer. False on an error or when the file holds fewer bytes there.
    bool copyTo(qint64 offset, qint64 n, int to) const;

private:
    int fd = -1;
};

// Where one picture's PNG lies in a PictureFile, with a check of its chunks taken when it was read.
struct PictureSpan
{
    std::shared_ptr<const PictureFile> file;
    qint64 offset = 0;
    qint64 length = 0;
    quint32 check = CheckStart; // see checkOf

    bool isNull() const { return !file; }
    // The PNG as it was read; empty when the file no longer holds these bytes there (truncated,
    // rewritten in place by another program).
    QByteArray read() const;
    // Appends the PNG to the file behind descriptor to (see PictureFile::copyTo), unchecked: a
    // copy is checked where it landed, with isAt.
    bool copyTo(int to) const { return file && file->copyTo(offset, length, to); }
    // True when in holds this PNG, as read() would give it back, at offset at: its chunks' lengths
    // and CRCs are read there, not their data.
    bool isAt(const PictureFile &in, qint64 at) const;
    // A digest of the CRC fields of every chunk of a walked PNG, in order: any change of a chunk's
    // length, type or data changes it. Reading it needs the chunk headers and CRCs only.
    static quint32 checkOf(const QByteArray &png);
    // The same digest, carried on chunk by chunk from CheckStart: crc is the digest so far, field a
    // chunk's CRC as stored.
    static constexpr quint32 CheckStart = 2166136261u;
    static quint32 addChunk(quint32 crc, const char field[4]);
};
