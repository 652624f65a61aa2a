#include "io/notesfile.h"

#include "io/filecheck.h"
#include "io/notesdocument.h"
#include "io/notessource.h"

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
    // The pictures stay in the file, which is kept open for them: reading it takes the pages and
    // a span of each picture (see NotesSource).
    auto pictures = std::make_shared<const PictureFile>(file.handle());
    if (pictures->isOpen()) {
        NotesSource source(pictures, file.size());
        return readNotes(&source, document, createScene, options);
    }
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
