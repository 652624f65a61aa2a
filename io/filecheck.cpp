/*
 * Decides, before a file is read or replaced, whether a name is a regular file and whether its
 * first bytes look like the kind about to be written. examine follows links and returns a Target
 * of Write, Ask or Refuse with a reason. To read a file's first bytes it uses startsAsFile, which
 * opens through openRegular, so reading never waits on a FIFO or opens a device, and then matches
 * those bytes with startsAs. kindName gives the words used in those reasons and in callers'
 * messages.
 */
#include "io/filecheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FileCheck {

namespace {

// Every message here is looked up under the WdgNotes context, so its translations live with that
// context's other strings.
QString tr(const char *text)
{
    return QCoreApplication::translate("WdgNotes", text);
}

// Enough for a version line after a byte-order mark and a few blank lines.
constexpr qint64 ProbeSize = 512;

// A file we cannot read is not known to be of the kind.
bool startsAsFile(const QString &path, Kind kind)
{
    // Only the first ProbeSize bytes are read, and a file that opens but is empty passes, because
    // startsAs accepts no bytes for every kind.
    QFile file;
    return openRegular(file, path) && startsAs(file.read(ProbeSize), kind);
}

} // namespace

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Notes:
        return tr("a notes file");
    case Kind::Result:
        return tr("a result file");
    case Kind::Pdf:
        return tr("a PDF document");
    case Kind::Png:
        return tr("a PNG image");
    case Kind::Report:
        return tr("a report");
    }
    // Reached only for a value outside the listed kinds, which gives an empty name.
    return QString();
}

bool startsAs(const QByteArray &bytes, Kind kind)
{
    if (bytes.isEmpty())
        return true;
    switch (kind) {
    case Kind::Notes: {
        // Major and minor version, 1.0 to 15.x; every format so far starts so.
        if (bytes.size() < 8)
            return false;
        // Bytes 0 to 3 hold the major version, so it must sit in the low byte. Bytes 4 to 6 are
        // the high bytes of the minor, and byte 7 is free. For example 00 00 00 03 00 00 00 02
        // passes as 3.2, while a major of 16 or a minor of 256 fails.
        const auto at = [&bytes](int i) { return uchar(bytes.at(i)); };
        return at(0) == 0 && at(1) == 0 && at(2) == 0 && at(3) >= 1 && at(3) <= 15 && at(4) == 0 &&
               at(5) == 0 && at(6) == 0;
    }
    case Kind::Result: {
        // As the reader sees it: blank lines skipped, white space simplified.
        QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        // Only the probe is split, so a file whose first 512 bytes are all blank is not taken as a
        // result file. simplified keeps a single inner space, so "version ,1" does not match.
        for (const QByteArray &line : text.split('\n')) {
            const QByteArray simple = line.simplified();
            if (!simple.isEmpty())
                return simple.startsWith("version,");
        }
        return false;
    }
    case Kind::Pdf:
        return bytes.startsWith("%PDF-");
    case Kind::Png:
        return bytes.startsWith("\x89PNG\r\n\x1A\n");
    case Kind::Report:
        return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("<!DOCTYPE html");
    }
    return false;
}

Target examine(const QString &name, Kind kind)
{
    Target target;
    target.path = name;
    const QFileInfo info(name);
    if (info.isSymLink()) {
        // canonicalFilePath follows the whole chain of links and is empty when the chain's end
        // does not exist.
        const QString points = info.canonicalFilePath();
        if (points.isEmpty()) {
            target.state = Target::State::Refuse;
            target.reason = tr("is a link to %1, which does not exist")
                                .arg(QDir::toNativeSeparators(info.symLinkTarget()));
            return target;
        }
        target.path = points;
        const QFileInfo pointed(points);
        const QString where = QDir::toNativeSeparators(points);
        if (!pointed.isFile()) {
            target.state = Target::State::Refuse;
            target.reason = tr("is a link to %1, which is not a regular file").arg(where);
        } else if (!startsAsFile(points, kind)) {
            target.state = Target::State::Ask;
            target.reason = tr("is a link to %1, which is not %2").arg(where, kindName(kind));
        }
        return target;
    }
    // A missing name keeps State::Write, with path equal to the name as given.
    if (!info.exists())
        return target;
    if (info.isDir()) {
        target.state = Target::State::Refuse;
        target.reason = tr("is a directory");
    } else if (!info.isFile()) {
        target.state = Target::State::Refuse;
        target.reason = tr("is not a regular file (a FIFO or a device)");
    } else if (kind == Kind::Result && !startsAsFile(name, kind)) {
        target.state = Target::State::Ask;
        target.reason = tr("is not %1").arg(kindName(kind));
    }
    return target;
}

bool openRegular(QFile &file, const QString &path, QString *why)
{
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
#ifdef Q_OS_UNIX
    const QByteArray encoded = QFile::encodeName(path);
    struct stat before;
    // stat follows links, so directories and devices are turned away here before anything is
    // opened.
    if (::stat(encoded.constData(), &before) != 0)
        return fail(qt_error_string(errno));
    if (S_ISDIR(before.st_mode))
        return fail(tr("a directory"));
    if (!S_ISREG(before.st_mode))
        return fail(tr("not a regular file (a FIFO or a device)"));
    // Something put in its place since would not block us either: a FIFO opens at once when
    // asked not to wait, and is told apart by the open file itself.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(qt_error_string(errno));
    struct stat opened;
    // fstat checks what the descriptor really refers to, so a file swapped for something else
    // between stat and open is still refused.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return fail(tr("not a regular file (a FIFO or a device)"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.setFileName(path);
    // Blocking mode was cleared back just above, so reads behave as usual. With AutoCloseHandle
    // the QFile owns fd from here and closes it itself; only a failed open leaves fd to be closed
    // by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    return true;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return fail(tr("no such file"));
    if (!info.isFile())
        return fail(info.isDir() ? tr("a directory") : tr("not a regular file (a FIFO or a device)"));
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    return true;
#endif
}

} // namespace FileCheck
