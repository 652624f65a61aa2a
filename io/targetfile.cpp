/*
 * Writes a file under a short random name in the target's folder and renames it over the target
 * only on commit. open picks and creates the temporary name, commit flushes, syncs on Unix, closes
 * and renames, and cancelWriting closes and removes the temporary. The member temporary is
 * non-empty only between a successful open and the end of commit or cancelWriting. The destructor
 * cancels, so a file that was never committed is removed. openChecked runs FileCheck::examine
 * first and opens only the path it allows to be written.
 */
#include "io/targetfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <csignal>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

TargetFile::TargetFile(const QString &finalName)
    : target(finalName)
{
}

TargetFile::~TargetFile()
{
    // A file still open and uncommitted is removed here; a committed one has no temporary name
    // left, so nothing happens.
    cancelWriting();
}

bool TargetFile::open(OpenMode mode)
{
    const QFileInfo info(target);
    // Rejected before any temporary file is made beside it.
    if (info.isDir()) {
        setErrorString(QCoreApplication::translate("WdgNotes", "It is a directory."));
        return false;
    }
    const QDir dir = info.absoluteDir();
    // ".qm-" and 8 hex digits: 12 bytes, shorter than any name plus QSaveFile's 7-byte suffix.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The 32-bit random value is padded to 8 hex digits, e.g. 0x1a2b gives ".qm-00001a2b".
        temporary = dir.filePath(
            QStringLiteral(".qm-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        setFileName(temporary);
        // NewOnly makes the open fail when the name already exists, so an existing file or link is
        // never opened; WriteOnly is added whatever mode asks.
        if (QFile::open(mode | QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // The replacement keeps the permissions of the file it replaces (a link is replaced,
            // not followed, so its target's are not taken).
            if (info.exists() && !info.isSymLink())
                setPermissions(info.permissions());
            return true;
        }
        // Only a name taken by chance is worth another try.
        if (!QFileInfo::exists(temporary) && !QFileInfo(temporary).isSymLink())
            break;
    }
    // QFile's own reason is kept before the file name is reset and the message is replaced.
    const QString why = errorString();
    temporary.clear();
    // With no file name and no temporary, a later commit returns false at once.
    setFileName(QString());
    setErrorString(QCoreApplication::translate("WdgNotes", "No temporary file can be made beside it (%1); "
                                                           "it is never written in place.")
                       .arg(why));
    return false;
}

bool TargetFile::commit()
{
    // Without a successful open there is nothing to move, and errorString is left as it was.
    if (!isOpen() || temporary.isEmpty())
        return false;
    // flush hands Qt's buffer to the system; fsync then puts it on the disk.
    bool ok = flush();
#ifdef Q_OS_UNIX
    // On the disk before the name moves: a crash must not leave an empty file in place of both.
    if (ok && ::fsync(handle()) != 0) {
        ok = false;
        setErrorString(qt_error_string(errno));
    }
#endif
    // Kept before close and cancelWriting, so the reported reason is the first failure.
    const QString why = errorString();
    close();
    // error() also catches a write that failed earlier while ok stayed true.
    if (!ok || error() != QFileDevice::NoError) {
        cancelWriting();
        setErrorString(why);
        return false;
    }
#ifdef Q_OS_WIN
    // REPLACE_EXISTING lets the move take the place of the final file; WRITE_THROUGH returns only
    // once the move is on the disk.
    ok = MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(temporary).utf16()),
                     reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(target).utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    const QString renameError = ok ? QString() : qt_error_string(int(GetLastError()));
#else
    ok = std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) == 0;
    // errno is read right after rename, before another call can change it.
    const QString renameError = ok ? QString() : qt_error_string(errno);
#endif
    if (!ok) {
        cancelWriting();
        setErrorString(renameError);
        return false;
    }
    // The temporary name is now the final file's, so cancelWriting and the destructor must not
    // remove it.
    temporary.clear();
    return true;
}

void TargetFile::cancelWriting()
{
    if (temporary.isEmpty())
        return;
    // The handle is released before the file is removed.
    close();
    QFile::remove(temporary);
    temporary.clear();
}

void TargetFile::ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

std::unique_ptr<TargetFile> TargetFile::openChecked(const QString &name, FileCheck::Kind kind, QString *error)
{
    const FileCheck::Target target = FileCheck::examine(name, kind);
    // The reason completes a sentence after "It".
    if (target.state != FileCheck::Target::State::Write) {
        *error = QCoreApplication::translate("WdgNotes", "It %1.").arg(target.reason);
        return nullptr;
    }
    // target.path is the file to write, which for a link is the file it points to rather than
    // name.
    auto file = std::make_unique<TargetFile>(target.path);
    if (!file->open(QIODevice::WriteOnly)) {
        *error = file->errorString();
        return nullptr;
    }
    return file;
}
