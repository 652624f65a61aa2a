#include "io/notesfile.h"

#include "io/filecheck.h"
#include "io/notesdocument.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace NotesFile {

ReadResult loadNotesFile(const QString &path, NotesDocument &document, const SceneFactory &createScene,
                         const ReadOptions &options)
{
    if (path.isEmpty())
        return ReadResult();
    // A FIFO would block the open and a device never end: only regular files are read.
    QFile file;
    QString why;
    if (!FileCheck::openRegular(file, path, &why)) {
        ReadResult refused;
        // Said only of what is there and is no file; a missing one is a new file to the editor.
        if (QFileInfo::exists(path) && !QFileInfo(path).isFile())
            refused.message = why;
        return refused;
    }
    // The reader peeks and seeks at every picture chunk, a system call each on a plain file: the
    // file is read in one piece first (its pictures stay in memory as their bytes anyway), and
    // read from memory without the device's own buffer, which would copy it once more.
    QByteArray bytes = file.readAll();
    if (file.error() == QFileDevice::NoError) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        return readNotes(&buffer, document, createScene, options);
    }
    file.seek(0);
    return readNotes(&file, document, createScene, options);
}

void nameUntitledPages(NotesDocument &document, const ReadResult &result, int shownIndex)
{
    // The page shown does not move while a file is read, so every untitled page gets one name.
    const QString title = QStringLiteral("Note%1").arg(shownIndex + (result.major >= 7 ? 2 : 1));
    const NotesDocument::ProgramChanges named(document);
    for (const int row : result.untitledRows)
        document.setTitle(row, title);
}

} // namespace NotesFile
