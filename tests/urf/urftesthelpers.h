/*
 * Text helpers for the result-file tests: a fixed time at UTC+1, capture of what a record or a
 * whole file writes as a UTF-8 string, parsing given bytes into a result file, and plain byte
 * reads and writes on disk. Reads that cannot open their file return an empty array, so a missing
 * data file shows up as a failed comparison. A write reports success only when every byte is
 * written.
 */
#pragma once

// Shared by the result-file tests: the fixed clock of the worked example and text helpers.

#include "base/clock.h"
#include "urf/zukenurffile.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <QTimeZone>

namespace UrfTest {

// 2024-03-05 09:07 local time at UTC+1, i.e. 08:07 UTC.
inline QDateTime exampleTime()
{
    return QDateTime(QDate(2024, 3, 5), QTime(9, 7), QTimeZone(3600));
}

// What write(QTextStream &) puts out, as text.
template <typename Write> QString captured(Write &&write)
{
    // The inner scope destroys the stream before the bytes are decoded, so anything it still
    // buffers reaches the array first.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QTextStream out(&buffer);
        write(out);
    }
    return QString::fromUtf8(bytes);
}

template <typename Record> QString written(Record &record, int version)
{
    return captured([&](QTextStream &out) { record.write(out, version); });
}

inline QString writtenFile(ZukenUrfFile &file)
{
    return captured([&](QTextStream &out) { file.write(out); });
}

inline ZukenUrfFile readText(const QByteArray &text)
{
    // QBuffer opens a non-const array, so the const input is copied before it is read.
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    ZukenUrfFile file;
    file.readFile(&buffer);
    return file;
}

inline QByteArray dataFile(const QString &name)
{
    QFile file(QStringLiteral(QUILL_TEST_DATA_DIR "/urf/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // False when the file cannot be opened or fewer bytes than given are written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace UrfTest
