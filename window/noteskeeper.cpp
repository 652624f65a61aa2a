/*
 * Keeps one notes window's file safe while it is edited: the file lock, the count of unsaved
 * changes and a recovery copy written in the background. Changes come in through markChanged and
 * the watched undo stack; loaded and saved reset the counts, the damage flag and the disk stamp to
 * the file just read or written. A timer writes the recovery copy while changes are unsaved, and
 * every file operation first waits for the write still running.
 */
#include "window/noteskeeper.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUndoStack>

#include <atomic>

namespace {

// Gives each keeper a distinct number, which names the recovery copy of a window that has no file
// yet.
quint64 nextSerial()
{
    static std::atomic<quint64> serial{0};
    return ++serial;
}

} // namespace

using NotesGuard::sameFile;

NotesKeeper::NotesKeeper(Serializer serializer, QObject *parent)
    : QObject(parent)
    , serialize(std::move(serializer))
    , serial(nextSerial())
    , autosaveTimer(new QTimer(this))
{
    autosaveTimer->setInterval(DefaultAutosaveMs);
    connect(autosaveTimer, &QTimer::timeout, this, [this] {
        // changes counts every edit and undo move, copiedChanges its value at the last copy: at 5
        // and 5 nothing new happened, so no copy is written.
        if (changes != copiedChanges && hasUnsavedChanges())
            writeRecoveryCopy(false);
    });
    autosaveTimer->start();
}

NotesKeeper::~NotesKeeper()
{
    finishPendingWrite();
}

NotesGuard::NotesLock::State NotesKeeper::lock(const QString &notesPath)
{
    using State = NotesGuard::NotesLock::State;
    refusedOwner.clear();
    // A lock already held for this file, as the current one or as a save target, answers Taken
    // without locking again.
    for (const NotesGuard::NotesLock *held : {fileLock.get(), pendingLock.get()}) {
        if (held && held->isLocked() && sameFile(held->notesPath(), notesPath))
            return State::Taken;
    }
    auto candidate = std::make_unique<NotesGuard::NotesLock>(notesPath);
    const State state = candidate->tryLock();
    if (state == State::HeldByOther)
        refusedOwner = candidate->owner();
    if (state != State::Taken)
        return state;
    // A lock for another file than the current one is only kept as pending until a save adopts
    // that file, so the current file stays locked meanwhile.
    if (path.isEmpty() || sameFile(path, notesPath))
        fileLock = std::move(candidate);
    else
        pendingLock = std::move(candidate);
    return state;
}

void NotesKeeper::releaseLock()
{
    fileLock.reset();
    pendingLock.reset();
}

void NotesKeeper::loaded(const QString &notesPath, bool wasDamaged)
{
    adopt(notesPath);
    damaged = wasDamaged;
    stamp = NotesGuard::stampOf(notesPath);
    markSaved();
}

void NotesKeeper::saved(const QString &notesPath)
{
    finishPendingWrite();
    // The copy's name depends on the path (or the serial while untitled), so it is taken before
    // adopt changes the path.
    const QString previousCopy = recoveryFile();
    adopt(notesPath);
    // The save put a new file in place: its hard links (if any) are a new inode's.
    if (fileLock)
        fileLock->tryLock();
    damaged = false;
    stamp = NotesGuard::stampOf(notesPath);
    markSaved();
    QFile::remove(previousCopy);
    removeRecoveryCopy();
}

void NotesKeeper::adopt(const QString &notesPath)
{
    // Moving the pending lock in releases the old file's lock; a lock for any other file is
    // dropped.
    if (!sameFile(path, notesPath) && pendingLock && sameFile(pendingLock->notesPath(), notesPath)) {
        fileLock = std::move(pendingLock);
    } else if (fileLock && !sameFile(fileLock->notesPath(), notesPath)) {
        fileLock.reset();
    }
    pendingLock.reset();
    path = notesPath;
}

bool NotesKeeper::changedOnDisk() const
{
    return NotesGuard::changedOnDisk(path, stamp);
}

void NotesKeeper::markChanged()
{
    ++changes;
    ++pageChanges;
    reportUnsaved();
}

void NotesKeeper::watchUndoStack(QUndoStack *stack)
{
    undoStack = stack;
    // Undo moves only feed the autosave count; whether they are unsaved is left to the stack's
    // clean state.
    connect(stack, &QUndoStack::indexChanged, this, [this] { ++changes; });
    connect(stack, &QUndoStack::cleanChanged, this, &NotesKeeper::undoCleanChanged);
    connect(stack, &QObject::destroyed, this, [this] { undoStack = nullptr; });
}

void NotesKeeper::undoCleanChanged(bool clean)
{
    // A history emptied while it held unsaved steps (pages deleted, notes loaded) looks clean,
    // but the steps it held are still unsaved.
    if (clean && !settingClean && undoStack && undoStack->count() == 0)
        ++pageChanges;
    reportUnsaved();
}

bool NotesKeeper::hasUnsavedChanges() const
{
    return pageChanges != savedPageChanges || (undoStack && !undoStack->isClean());
}

void NotesKeeper::markSaved()
{
    copiedChanges = changes;
    savedPageChanges = pageChanges;
    if (undoStack) {
        settingClean = true;
        undoStack->setClean();
        settingClean = false;
    }
    reportUnsaved();
}

void NotesKeeper::reportUnsaved()
{
    const bool unsaved = hasUnsavedChanges();
    // The signal is emitted only when the answer flips.
    if (unsaved == reportedUnsaved)
        return;
    reportedUnsaved = unsaved;
    emit unsavedChangesChanged(unsaved);
}

QString NotesKeeper::recoveryFile() const
{
    return path.isEmpty() ? NotesGuard::untitledRecoveryFile(serial) : NotesGuard::recoveryFileFor(path);
}

bool NotesKeeper::writeRecoveryCopy(bool wait)
{
    // Waiting first keeps two writes from racing on the same target.
    finishPendingWrite();
    // Pages are read on the GUI thread, where they live; only the file is written elsewhere.
    const QByteArray bytes = serialize();
    if (bytes.isEmpty())
        return false;
    // Counted as copied when the write starts, so the timer does not start another for the same
    // changes.
    copiedChanges = changes;
    const QString target = recoveryFile();
    pendingWrite = std::async(std::launch::async,
                              [target, bytes] { return NotesGuard::writeAtomically(target, bytes); });
    if (!wait)
        return true;
    return pendingWrite.get();
}

void NotesKeeper::removeRecoveryCopy()
{
    finishPendingWrite();
    QFile::remove(recoveryFile());
}

void NotesKeeper::setAutosaveInterval(int milliseconds)
{
    autosaveTimer->setInterval(milliseconds);
}

int NotesKeeper::autosaveInterval() const
{
    return autosaveTimer->interval();
}

void NotesKeeper::finishPendingWrite()
{
    // get() leaves the future invalid, so a second call does not wait again.
    if (pendingWrite.valid())
        pendingWrite.get();
}
