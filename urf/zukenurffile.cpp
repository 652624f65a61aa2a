/*
 * Saves, writes, merges and parses a result file. save refuses a target that exists but is not a
 * regular file. When asked, it carries over the old file's verdicts: mergeExisting reads that file
 * with readFile and hands it to mergeFrom. It then writes the text through TargetFile and finishes
 * with NotesGuard::commitComplete. mergeFrom drives a Merger that builds its indexes once per read
 * group, pairs subgroups by name and results by params, and notes which read params were looked
 * up. collectLost can then list the verdicts that no fresh result received.
 */
#include "urf/zukenurffile.h"

#include "base/clock.h"
#include "io/filecheck.h"
#include "io/notesguard.h"
#include "io/targetfile.h"
#include "urf/urftext.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextStream>

bool ZukenUrfFile::save(bool merge, SaveReport *report)
{
    // Without a name, false is returned and the report is left untouched.
    if (fileName.isEmpty())
        return false;
    SaveReport local;
    // said points at the caller's report or a local one, so the steps below can always fill it.
    SaveReport &said = report ? *report : local;
    const QFileInfo existing(fileName);
    // A missing path passes; a directory or other non-regular entry is refused before any merge or
    // write.
    if (existing.exists() && !existing.isFile()) {
        said.errorString = QCoreApplication::translate("WdgNotes", "It is not a regular file.");
        return false;
    }
    // A failed merge stops the save before the target is opened, so the existing file is left as
    // it is.
    if (merge && !mergeExisting(&said))
        return false;

    TargetFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        said.errorString = file.errorString();
        return false;
    }
    QTextStream out(&file);
    write(out);
    out.flush();
    // Write errors only show in the stream status after the flush; the unfinished file is
    // abandoned with cancelWriting.
    if (out.status() != QTextStream::Ok) {
        said.errorString = file.errorString();
        file.cancelWriting();
        return false;
    }
    // The save reports whatever commitComplete returns, and its error goes into the report.
    return NotesGuard::commitComplete(file, &said.errorString);
}

void ZukenUrfFile::write(QTextStream &out)
{
    const int version = formatVersion;
    // The header version is what readFile uses to tell the formats apart: 4.000 reads back as RST,
    // anything else as URF.
    out << (version > Urf::RstFormatVersion ? "version,5.000" : "version,4.000") << '\n';
    out << "date,\"" << Clock::now().toString(QStringLiteral("yyyy/M/d hh:mm")) << "\"\n";
    // An RST header ends after the date; only URF gets the type, encoding and unit lines.
    if (version > Urf::RstFormatVersion) {
        out << "rsttype,\"urf\"\n";
        out << "encoding,\"Shift-JIS\"\n";
        // Any unitCode other than the three named units is written as mm.
        const char *unit = unitCode == Urf::UnitInch     ? "inch"
                           : unitCode == Urf::UnitMil    ? "mil"
                           : unitCode == Urf::UnitMicron ? "micron"
                                                         : "mm";
        out << "unit,\"" << unit << "\"\n";
    }
    for (ZukenUrfGroup &group : groups)
        group.write(out, version);
}

bool ZukenUrfFile::mergeExisting(SaveReport *report)
{
    // No existing file means nothing to carry over, which counts as success.
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return true;
    QFile file;
    QString why;
    if (!FileCheck::openRegular(file, fileName, &why)) {
        if (QFileInfo(fileName).isFile())
            return true; // unreadable: nothing to carry over
        if (report)
            report->errorString = QCoreApplication::translate("WdgNotes", "It is %1.").arg(why);
        return false;
    }
    // A reader reads whole lines: a file of a gigabyte without a line end would be held at once.
    if (file.size() > MaxMergedFileSize) {
        if (report) {
            report->errorString = QCoreApplication::translate(
                                      "WdgNotes", "It is larger than %1 MB: too large to be read for its "
                                                  "verdicts, and so not replaced.")
                                      .arg(MaxMergedFileSize / (1024 * 1024));
        }
        return false;
    }
    ZukenUrfFile existing;
    existing.formatVersion = Urf::UrfFormatVersion;
    existing.appVersion = ZukenUrfAppVersion{1, 0, 0};
    existing.readFile(&file);
    // Closed before merging, since the parsed model holds everything needed.
    file.close();
    const QStringList lost = mergeFrom(existing);
    if (report)
        report->lostVerdicts = lost;
    return true;
}

namespace {

// Pairs the groups as the nested loops of the plain merge do, but looks results up by their
// params instead of comparing every pair. Indexes are built once per read group.
class Merger
{
public:
    // When both sides have subgroups, each fresh subgroup is merged with every read subgroup of
    // the same name, in read order, so a later duplicate overrides an earlier one. When both sides
    // have cases, results are looked up by params. A group with subgroups on one side and cases on
    // the other takes nothing.
    void mergeGroup(ZukenUrfGroup &fresh, const ZukenUrfGroup &read)
    {
        if (!fresh.subgroups.isEmpty() && !read.subgroups.isEmpty()) {
            const QHash<QString, QList<qsizetype>> &byName = subgroupsByName(read);
            for (ZukenUrfGroup &sub : fresh.subgroups) {
                const auto it = byName.constFind(sub.name);
                if (it == byName.cend())
                    continue;
                for (const qsizetype i : *it)
                    mergeGroup(sub, read.subgroups.at(i));
            }
        } else if (!fresh.cases.isEmpty() && !read.cases.isEmpty()) {
            const QHash<QStringList, const ZukenUrfResult *> &verdicts = verdictsByParams(read);
            // With no read verdicts, nothing is recorded in taken. That costs nothing, because
            // collectLost only reports results that are not E.
            if (verdicts.isEmpty())
                return;
            for (ZukenUrfCase &c : fresh.cases) {
                for (ZukenUrfResult &result : c.results) {
                    const auto it = verdicts.constFind(result.params);
                    if (it == verdicts.cend())
                        continue;
                    // Recorded even when the fresh result keeps its own verdict, so that read
                    // verdict is not reported as lost.
                    taken[&read].insert(result.params);
                    if (result.ownVerdict)
                        continue;
                    const ZukenUrfResult &from = **it;
                    // Only the verdict, label and date come over; numbers and sub-records stay as
                    // they were.
                    result.type = from.type;
                    result.resultText = from.resultText;
                    result.resultDate = from.resultDate;
                }
            }
        }
    }

    // Read results with a verdict other than E whose params no fresh result looked up.
    void collectLost(const ZukenUrfGroup &read, QStringList &lost) const
    {
        // Lookups are keyed by the read group's address, so this works only while that group is
        // alive and unmoved. mergeFrom guarantees that by holding existing const throughout.
        const QSet<QStringList> found = taken.value(&read);
        for (const ZukenUrfCase &c : read.cases) {
            for (const ZukenUrfResult &result : c.results) {
                if (result.type != ResultType::E && !found.contains(result.params))
                    lost.append(result.resultText.isEmpty() ? result.params.value(0) : result.resultText);
            }
        }
        for (const ZukenUrfGroup &sub : read.subgroups)
            collectLost(sub, lost);
    }

private:
    const QHash<QString, QList<qsizetype>> &subgroupsByName(const ZukenUrfGroup &read)
    {
        // Cached per read group. Duplicate names keep all their indexes in file order.
        auto it = names.find(&read);
        if (it == names.end()) {
            QHash<QString, QList<qsizetype>> byName;
            for (qsizetype i = 0; i < read.subgroups.size(); ++i)
                byName[read.subgroups.at(i).name].append(i);
            it = names.insert(&read, byName);
        }
        return *it;
    }

    // Read results with a verdict other than E, by params; a later result (cases in order, results
    // in key order) replaces an earlier one, as the last match wins in the plain merge.
    const QHash<QStringList, const ZukenUrfResult *> &verdictsByParams(const ZukenUrfGroup &read)
    {
        auto it = verdicts.find(&read);
        if (it == verdicts.end()) {
            QHash<QStringList, const ZukenUrfResult *> index;
            for (const ZukenUrfCase &c : read.cases) {
                for (const ZukenUrfResult &result : c.results) {
                    // E results are left out, so a later E never hides an earlier verdict. With
                    // params ["X"] first Q and then F, the index holds F.
                    if (result.type != ResultType::E)
                        index.insert(result.params, &result);
                }
            }
            it = verdicts.insert(&read, index);
        }
        return *it;
    }

    // Index of each read group's subgroups by name.
    QHash<const ZukenUrfGroup *, QHash<QString, QList<qsizetype>>> names;
    // Index of each read group's results with a verdict, by params.
    QHash<const ZukenUrfGroup *, QHash<QStringList, const ZukenUrfResult *>> verdicts;
    // Params that fresh results looked up, per read group.
    QHash<const ZukenUrfGroup *, QSet<QStringList>> taken;
};

} // namespace

QStringList ZukenUrfFile::mergeFrom(const ZukenUrfFile &existing)
{
    Merger merger;
    for (ZukenUrfGroup &fresh : groups) {
        for (const ZukenUrfGroup &read : existing.groups)
            merger.mergeGroup(fresh, read);
    }
    QStringList lost;
    for (const ZukenUrfGroup &read : existing.groups)
        merger.collectLost(read, lost);
    return lost;
}

void ZukenUrfFile::readFile(QIODevice *device)
{
    using UrfText::Line;
    using UrfText::quotedName;

    while (!device->atEnd()) {
        Line top(device);
        // Blank lines are skipped at the top level.
        if (top.text().isEmpty())
            continue;
        if (top.startsWith("version")) {
            // Any other version text leaves formatVersion as the caller set it.
            if (top.text().endsWith(QLatin1String("4.000")))
                formatVersion = Urf::RstFormatVersion;
            continue;
        }
        if (!top.startsWith("begingroup"))
            continue; // unit lines and anything else
        top.keep();

        ZukenUrfGroup g1;
        g1.name = quotedName(top.text());
        while (!device->atEnd()) {
            Line line1(device);
            // Second-level group; its own loop reads up to its endgroup or its cases.
            if (line1.startsWith("begingroup")) {
                line1.keep();
                ZukenUrfGroup g2;
                g2.name = quotedName(line1.text());
                while (!device->atEnd()) {
                    Line line2(device);
                    if (line2.startsWith("begingroup")) {
                        line2.keep();
                        ZukenUrfGroup g3;
                        g3.name = quotedName(line2.text());
                        // Third-level groups read their own cases and are added to the second
                        // level.
                        g3.readCases(device, formatVersion, appVersion);
                        g2.subgroups.append(g3);
                    } else if (line2.startsWith("endgroup")) {
                        g1.subgroups.append(g2);
                        break;
                    } else if (line2.startsWith("case")) {
                        // Put back so readCases starts at the case line itself.
                        line2.putBack();
                        g2.readCases(device, formatVersion, appVersion);
                        g1.subgroups.append(g2);
                        break;
                    }
                }
            } else if (line1.startsWith("case")) {
                // Cases straight inside a top-level group: they form a group of their own, named
                // after the first case; the enclosing group is dropped.
                ZukenUrfGroup g;
                g.name = quotedName(line1.text());
                line1.putBack();
                g.readCases(device, formatVersion, appVersion);
                groups.append(g);
                break;
            } else if (line1.startsWith("endgroup")) {
                groups.append(g1);
                break;
            }
        }
    }
}
