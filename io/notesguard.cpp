#include "io/notesguard.h"

#include "io/targetfile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/uio.h>
#endif

namespace NotesGuard {

FileStamp stampOf(const QString &path)
{
    FileStamp stamp;
    if (path.isEmpty())
        return stamp;
    const QFileInfo info(path);
    if (!info.exists())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modified = info.lastModified();
    return stamp;
}

namespace {

// What the file at path is, whatever name it is reached by: its device and inode where the system
// has them (hard links share them), else its canonical path. Empty when there is no file.
QString identityOf(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return QStringLiteral("%1-%2").arg(quint64(status.st_dev)).arg(quint64(status.st_ino));
#else
    return QFileInfo(path).canonicalFilePath();
#endif
}

} // namespace

bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath())
        return true;
    const QString identity = identityOf(a);
    return !identity.isEmpty() && identity == identityOf(b);
}

bool changedOnDisk(const QString &path, const FileStamp &known)
{
    const FileStamp now = stampOf(path);
    return now.exists && now != known;
}

QString besideName(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("nts") : info.suffix();
    const QString stem = info.dir().filePath(info.completeBaseName());
    QString candidate = QStringLiteral("%1.recovered.%2").arg(stem, suffix);
    // Bounded: a folder full of earlier copies still gets a name, never an endless search.
    const auto taken = [](const QString &name) {
        return QFileInfo::exists(name) || QFileInfo(name).isSymLink();
    };
    for (int n = 2; taken(candidate) && n < 10000; ++n)
        candidate = QStringLiteral("%1.recovered-%2.%3").arg(stem).arg(n).arg(suffix);
    return candidate;
}

QString recoveryFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("recovery"));
}

QString recoveryFileFor(const QString &notesPath)
{
    const QFileInfo info(notesPath);
    const QByteArray key =
        QCryptographicHash::hash(info.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QDir(recoveryFolder())
        .filePath(QStringLiteral("%1-%2.nts").arg(info.completeBaseName(), QString::fromLatin1(key)));
}

QString untitledRecoveryFile(quint64 serial)
{
    return QDir(recoveryFolder())
        .filePath(QStringLiteral("untitled-%1-%2.nts").arg(QCoreApplication::applicationPid()).arg(serial));
}

namespace {

// Commits when the file holds the written bytes (flushed: whether the device's buffer reached it).
bool commitChecked(TargetFile &file, bool flushed, qint64 written, QString *error)
{
    if (!flushed || file.size() != written) {
        if (error) {
            *error = flushed || file.errorString().isEmpty()
                         ? QCoreApplication::translate("WdgNotes", "Only %1 of %2 bytes could be written.")
                               .arg(file.size())
                               .arg(written)
                         : file.errorString();
        }
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

bool commitComplete(TargetFile &file, QString *error)
{
    const bool flushed = file.flush();
    return commitChecked(file, flushed, file.pos(), error);
}

bool appendPieces(TargetFile &file, const QList<QByteArray> &pieces, qint64 &written, QString *error)
{
#ifdef Q_OS_UNIX
    // Many pieces (a picture each, and what lies between) cost a system call each through the
    // device; gathered writes take up to IOV_MAX of them at once. The device's own buffer is
    // empty, so the bytes land in order.
    if (file.flush() && file.handle() >= 0) {
        std::vector<iovec> chunks;
        chunks.reserve(size_t(pieces.size()));
        for (const QByteArray &bytes : pieces) {
            if (bytes.isEmpty())
                continue;
            chunks.push_back({const_cast<char *>(bytes.constData()), size_t(bytes.size())});
            written += bytes.size();
        }
        size_t next = 0;
        while (next < chunks.size()) {
            const int count = int(std::min<size_t>(chunks.size() - next, IOV_MAX));
            const ssize_t done = ::writev(file.handle(), chunks.data() + next, count);
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0) {
                if (error) {
                    *error = done < 0
                                 ? qt_error_string(errno)
                                 : QCoreApplication::translate("WdgNotes", "The disk took no more bytes.");
                }
                file.cancelWriting();
                return false;
            }
            // A short write leaves the rest of a piece, or of several, for the next call.
            for (size_t left = size_t(done); left > 0;) {
                iovec &chunk = chunks[next];
                const size_t taken = std::min(left, chunk.iov_len);
                chunk.iov_base = static_cast<char *>(chunk.iov_base) + taken;
                chunk.iov_len -= taken;
                left -= taken;
                if (chunk.iov_len == 0)
                    ++next;
            }
        }
        return true;
    }
#endif
    for (const QByteArray &bytes : pieces) {
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            if (error)
                *error = file.errorString();
            file.cancelWriting();
            return false;
        }
        written += bytes.size();
    }
    return true;
}

bool commitWritten(TargetFile &file, qint64 written, QString *error)
{
    // The device did not see writes made to its descriptor: its position may lag, so the size is
    // checked against what was handed to the system.
    return commitChecked(file, true, written, error);
}

bool writeWhole(TargetFile &file, const QList<QByteArray> &pieces, QString *error)
{
    qint64 written = 0;
    return appendPieces(file, pieces, written, error) && commitWritten(file, written, error);
}

bool writeWhole(TargetFile &file, const QByteArray &bytes, QString *error)
{
    return writeWhole(file, QList<QByteArray>{bytes}, error);
}

bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    TargetFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return writeWhole(file, bytes, error);
}

bool moveFile(const QString &from, const QString &to)
{
    // QFile::rename copies and removes when the two names are on different file systems.
    return QFile::rename(from, to);
}

namespace {

// A lock file of ours holds a process id and an application and host name.
constexpr qint64 MaxLockFileBytes = 4096;

// True when what stands at lockPath is no lock an editor wrote: reading it could block (a FIFO),
// never end (a link to a device) or fill memory, and removing it as stale would not be ours to do.
bool notALockFile(const QString &lockPath)
{
    const QFileInfo info(lockPath);
    return info.isSymLink() || (info.exists() && (!info.isFile() || info.size() > MaxLockFileBytes));
}

std::unique_ptr<QLockFile> makeLock(const QString &lockPath)
{
    auto lock = std::make_unique<QLockFile>(lockPath);
    // An editor may keep a file for hours: only a dead owner makes a lock stale, never its age.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

NotesLock::NotesLock(const QString &notesPath)
    : path(notesPath)
    , lock(makeLock(lockFileFor(notesPath)))
{
}

NotesLock::~NotesLock() = default;

NotesLock::State NotesLock::take(QLockFile &file)
{
    if (file.isLocked())
        return State::Taken;
    if (notALockFile(file.fileName())) {
        heldBy = QCoreApplication::translate("WdgNotes", "an unknown owner (%1 is not a lock file)")
                     .arg(QDir::toNativeSeparators(file.fileName()));
        return State::HeldByOther;
    }
    if (file.tryLock(0))
        return State::Taken;
    if (file.error() != QLockFile::LockFailedError)
        return State::Unavailable;
    qint64 pid = 0;
    QString host;
    QString application;
    heldBy = file.getLockInfo(&pid, &host, &application)
                 ? QCoreApplication::translate("WdgNotes", "process %1 on %2").arg(pid).arg(host)
                 : QCoreApplication::translate("WdgNotes", "another editor");
    return State::HeldByOther;
}

NotesLock::State NotesLock::tryLock()
{
    const bool renewing = lock->isLocked();
    const State named = take(*lock);
    if (named != State::Taken)
        return named;
    const QString identity = identityLockFor(path);
    if (identity.isEmpty() || (identityLock && identityLock->fileName() == identity))
        return State::Taken;
    QDir().mkpath(QFileInfo(identity).absolutePath());
    auto sameInode = makeLock(identity);
    const State state = take(*sameInode);
    if (state == State::HeldByOther && !renewing) {
        // Another editor has this file open under another name.
        lock->unlock();
        return state;
    }
    // Where no such lock can be made, the lock beside the file still keeps other machines out.
    identityLock.reset(state == State::Taken ? sameInode.release() : nullptr);
    return State::Taken;
}

bool NotesLock::isLocked() const
{
    return lock->isLocked();
}

void NotesLock::unlock()
{
    identityLock.reset();
    lock->unlock();
}

QString NotesLock::owner() const
{
    return heldBy.isEmpty() ? QCoreApplication::translate("WdgNotes", "another editor") : heldBy;
}

QString NotesLock::lockFileFor(const QString &notesPath)
{
    const QFileInfo info(notesPath);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical + QStringLiteral(".lock");
    // A file still to be made: beside it in its real folder.
    const QString folder = info.absoluteDir().canonicalPath();
    return (folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName())) +
           QStringLiteral(".lock");
}

QString NotesLock::identityLockFor(const QString &notesPath)
{
#ifdef Q_OS_UNIX
    // Only this machine knows what its device and inode numbers mean: the folder is the user's
    // run-time folder, shared by every program that embeds the editor.
    const QString identity = identityOf(notesPath);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (identity.isEmpty() || runtime.isEmpty())
        return {};
    return QDir(runtime).filePath(QStringLiteral("quillmark-locks/%1.lock").arg(identity));
#else
    Q_UNUSED(notesPath);
    return {};
#endif
}

} // namespace NotesGuard
