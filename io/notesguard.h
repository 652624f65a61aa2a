#pragma once

// What keeps a reviewer's notes from being lost or overwritten: the lock that makes one editor
// the owner of a notes file, the fingerprint that tells whether someone else changed the file,
// and the names of the copies kept beside a file or in the recovery folder.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class QLockFile;
class TargetFile;

namespace NotesGuard {

// Size and modification time of a file when it was last read or written by us.
struct FileStamp
{
    bool exists = false;
    qint64 size = -1;
    QDateTime modified;

    bool operator==(const FileStamp &other) const
    {
        return exists == other.exists && size == other.size && modified == other.modified;
    }
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};

FileStamp stampOf(const QString &path);

// True when both name the same file (compared as absolute paths; empty names never match).
bool sameFile(const QString &a, const QString &b);

// True when the file at path is no longer what `known` describes. A file that has gone is not
// "changed by someone else": writing it again loses nothing.
bool changedOnDisk(const QString &path, const FileStamp &known);

// A name beside `path` that is free: NAME.recovered.nts, then NAME.recovered-2.nts and so on. A
// name taken by a link (also one to nothing) is not free: the copy is never written through it.
QString besideName(const QString &path);

// The folder of recovery copies, under the user's application data folder.
QString recoveryFolder();

// The recovery copy of a notes file: one name per absolute path, so that two files of the same
// name in different folders never share a copy.
QString recoveryFileFor(const QString &notesPath);

// The recovery copy of a window that has no notes file yet; unique to this process and `serial`.
QString untitledRecoveryFile(quint64 serial);

// Commits a save file only when every byte written reached the disk. The toolkit reports a write
// that stopped part-way (disk full, file size limit) as a success as long as some bytes were
// written, and commit() would then replace the previous file with a truncated one. On failure the
// save is cancelled, the previous file kept, and *error says why.
bool commitComplete(TargetFile &file, QString *error = nullptr);

// Writes bytes to an open save file and commits it with commitComplete; on failure the save is
// cancelled and *error says why.
bool writeWhole(TargetFile &file, const QByteArray &bytes, QString *error = nullptr);
// The same for bytes given as pieces, written one after the other.
bool writeWhole(TargetFile &file, const QList<QByteArray> &pieces, QString *error = nullptr);
// Writes pieces to an open save file after what it holds, without committing: on Unix straight to
// its descriptor, so that a caller may put bytes of its own there in between. written grows by the
// bytes handed to the system. On failure the save is cancelled and *error says why.
bool appendPieces(TargetFile &file, const QList<QByteArray> &pieces, qint64 &written,
                  QString *error = nullptr);
// Commits a save file written with appendPieces when it holds exactly written bytes (else cancels
// it, see commitComplete).
bool commitWritten(TargetFile &file, qint64 written, QString *error = nullptr);

// Writes bytes to path atomically; false (and the reason in *error) when it could not. A link at
// path is replaced, never written through.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Moves a file, also across file systems; false when the source stays where it was.
bool moveFile(const QString &from, const QString &to);

// The lock of one notes file, held while an editor works on it.
class NotesLock
{
public:
    enum class State {
        Taken,       // this editor owns the file now
        HeldByOther, // another editor, in this or another process, owns it
        Unavailable, // no lock can be made (read-only folder): nobody can write there either
    };

    explicit NotesLock(const QString &notesPath);
    ~NotesLock();
    NotesLock(const NotesLock &) = delete;
    NotesLock &operator=(const NotesLock &) = delete;

    // Takes the lock; a lock left by a dead process of this machine is recovered. A lock file that
    // is not a small plain file (a link, a FIFO, a device) is never read: it counts as held by an
    // owner nobody knows. Once taken, calling it again follows the file to a new inode (a save
    // replaces the file).
    State tryLock();
    bool isLocked() const;
    void unlock();

    // Who holds the lock when tryLock answered HeldByOther, as "process 123 on host".
    QString owner() const;
    QString notesPath() const { return path; }

    // Beside the file itself: the same file reached through a symbolic link has the same lock.
    static QString lockFileFor(const QString &notesPath);
    // The lock of the file's device and inode on this machine, which its hard links share; empty
    // where the file does not exist yet or the system has no inodes.
    static QString identityLockFor(const QString &notesPath);

private:
    State take(QLockFile &file);

    QString path;
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLockFile> identityLock;
    QString heldBy; // who holds what the last tryLock could not take
};

} // namespace NotesGuard
