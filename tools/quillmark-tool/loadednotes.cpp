#include "tools/quillmark-tool/loadednotes.h"

#include "io/filecheck.h"
#include "io/notesdocument.h"
#include "scene/notesscene.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

bool LoadedNotes::load(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists()) {
        why = QStringLiteral("no such file");
        return false;
    }
    if (info.isDir()) {
        why = QStringLiteral("is a directory, not a notes file");
        return false;
    }

    readResult = NotesFile::loadNotesFile(fileName, pages, [] { return new NotesScene; });
    // The tool runs no event loop: the updates a read posts for its scenes never run, and would
    // only be searched through once for every scene deleted with the pages (a thousand pages: a
    // quarter of a resave).
    QCoreApplication::removePostedEvents(nullptr);
    // As the viewer opening a file with no pages shown: no page is current, which numbers untitled pages.
    NotesFile::nameUntitledPages(pages, readResult, -1);
    if (!readResult.opened) {
        QString reason = readResult.message;
        QFile probe;
        if (reason.isEmpty() && !FileCheck::openRegular(probe, fileName, &reason))
            reason = probe.errorString().isEmpty() ? reason : probe.errorString();
        why = QStringLiteral("cannot be read: %1").arg(reason);
        return false;
    }
    if (readResult.damaged) {
        const QString count = readResult.pagesDeclared >= 0
                                  ? QStringLiteral("%1 of %2 pages read")
                                        .arg(readResult.pagesRead)
                                        .arg(readResult.pagesDeclared)
                                  : QStringLiteral("%1 pages read").arg(readResult.pagesRead);
        QString message = readResult.message.trimmed();
        if (message.endsWith(QLatin1Char('.')))
            message.chop(1);
        why = QStringLiteral("damaged notes file (format %1.%2, %3): %4")
                  .arg(readResult.major)
                  .arg(readResult.minor)
                  .arg(count, message);
        return false;
    }
    return true;
}
