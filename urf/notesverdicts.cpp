/*
 * Reads a result file's verdicts back into the review data of notes. read opens the file, refuses
 * one above the merge size limit and parses it. It then rebuilds the results the export would
 * write, keyed by row, and lets mergeFrom copy the file's verdicts onto them. Each merged result's
 * type passes through withVerdict, and only reviews that come out different are listed. apply runs
 * read and then stores each listed review, so read itself never touches the document.
 */
#include "urf/notesverdicts.h"

#include "base/clock.h"
#include "io/filecheck.h"
#include "io/notesdocument.h"
#include "urf/notesexport.h"
#include "urf/zukenurffile.h"

#include <QCoreApplication>
#include <QFile>

namespace NotesVerdicts {

Review withVerdict(const Review &review, ResultType verdict)
{
    Review after = review;
    // The copy gets the new id, so the E case below can still return the untouched original.
    if (after.isNull())
        after.id = QUuid::createUuid();
    switch (verdict) {
    case ResultType::E:
        // No verdict: the review comes back as it was, and a null review stays null.
        return review;
    case ResultType::M:
        // M stands for no status, so the status is left alone and only the letter is kept.
        after.verdictLetter = QStringLiteral("M");
        break;
    case ResultType::Q:
    case ResultType::F:
    case ResultType::A:
    case ResultType::N:
        after.status = verdict == ResultType::Q   ? ReviewStatus::Question
                       : verdict == ResultType::F ? ReviewStatus::Fixed
                       : verdict == ResultType::A ? ReviewStatus::Accepted
                                                  : ReviewStatus::Rejected;
        // A verdict with a status replaces any letter kept from an earlier M.
        after.verdictLetter.clear();
        break;
    }
    // If nothing changed, the original is returned so that modified is not bumped. A null review
    // is always returned changed, because it gained an id.
    if (after.status == review.status && after.verdictLetter == review.verdictLetter && !review.isNull())
        return review;
    after.modified = Clock::now().toUTC();
    return after;
}

Reading read(const NotesDocument &document, const QString &resultFileName)
{
    Reading reading;
    QFile file;
    QString why;
    if (!FileCheck::openRegular(file, resultFileName, &why)) {
        // The reason from openRegular wins; without one, the QFile error is used.
        reading.errorString = why.isEmpty() ? file.errorString() : why;
        return reading;
    }
    if (file.size() > ZukenUrfFile::MaxMergedFileSize) {
        reading.errorString = QCoreApplication::translate("WdgNotes", "It is larger than %1 MB.")
                                  .arg(ZukenUrfFile::MaxMergedFileSize / (1024 * 1024));
        return reading;
    }
    // Read as the export's merge reads the file it replaces.
    ZukenUrfFile existing;
    // Reader defaults as in mergeExisting: readFile lowers formatVersion to RST only when it meets
    // a "version" line ending in 4.000.
    existing.formatVersion = Urf::UrfFormatVersion;
    existing.appVersion = ZukenUrfAppVersion{1, 0, 0};
    existing.readFile(&file);
    reading.ok = true;

    // The results the export would write now, without verdicts, take the file's by the merge.
    ZukenUrfFile exported = NotesExport::emptyNotesFile(resultFileName);
    ZukenUrfCase &notes = NotesExport::notesCase(exported);
    for (int row = 0; row < document.pageCount(); ++row) {
        // Rows without page cells or a view rectangle give no result, so no verdict can reach
        // them.
        if (!document.hasPageCells(row) || !document.hasViewRect(row))
            continue;
        const QString title = document.title(row);
        notes.results.insert(
            row, NotesExport::noteResult(title.isEmpty() ? QStringLiteral("Note %1").arg(row + 1) : title,
                                         document.viewRect(row), {}));
    }
    exported.mergeFrom(existing);
    for (auto it = notes.results.cbegin(); it != notes.results.cend(); ++it) {
        const Review before = document.review(it.key());
        // A result left at E gives back the same review, so it adds no change.
        const Review after = withVerdict(before, it.value().type);
        if (after != before)
            reading.changes.append(Change{it.key(), before, after});
    }
    return reading;
}

int apply(NotesDocument &document, const QString &resultFileName, QString *errorString)
{
    const Reading reading = read(document, resultFileName);
    if (!reading.ok) {
        if (errorString)
            *errorString = reading.errorString;
        // Unreadable file: nothing is applied and -1 is returned.
        return -1;
    }
    for (const Change &change : reading.changes)
        document.setReview(change.row, change.after);
    return int(reading.changes.size());
}

} // namespace NotesVerdicts
