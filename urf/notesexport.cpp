/*
 * Turns the pages of a notes document into a review result file, RST when the name ends with
 * ".rst" and URF otherwise. emptyNotesFile builds a skeleton of one top group holding one subgroup
 * with one case, and notesCase reaches that case by taking the first entry at each level.
 * addResults fills the case with one result per page that has cells and a view rect, keyed by the
 * page row. exportNotes saves with the save call's first argument true and, when given progress,
 * advances it once per page, then once before and once after the write.
 */
#include "urf/notesexport.h"

#include "base/progress.h"

#include "io/notesdocument.h"

#include <QCoreApplication>

namespace NotesExport {

namespace {
// The dialog's texts belong to the window's translation context.
const char *const Context = "WdgNotes";
// These texts are only marked here and translated at call time under Context, so the marker's
// context must stay equal to Context.
const char *const Caption = QT_TRANSLATE_NOOP("WdgNotes", "Save URF-File");
const char *const Filter = QT_TRANSLATE_NOOP("WdgNotes", "BD-URF (*.urf);; DF-RST (*.rst)");
} // namespace

QString defaultFileName(const QString &notesFileName)
{
    QString name = notesFileName;
    // Every case-sensitive occurrence of ".nts" is replaced, not only a trailing one: "a.nts"
    // gives "a_notes.urf", and a name without ".nts" comes back unchanged.
    name.replace(QLatin1String(".nts"), QLatin1String("_notes.urf"), Qt::CaseSensitive);
    return name;
}

QString dialogCaption()
{
    return QCoreApplication::translate(Context, Caption);
}

QString dialogFilter()
{
    return QCoreApplication::translate(Context, Filter);
}

bool isRstFileName(const QString &fileName)
{
    // Case-sensitive, so "OUT.RST" is written as URF.
    return fileName.endsWith(QLatin1String(".rst"), Qt::CaseSensitive);
}

ZukenUrfFile emptyNotesFile(const QString &fileName, const ZukenUrfAppVersion &version)
{
    const bool rst = isRstFileName(fileName);
    ZukenUrfFile file;
    file.fileName = fileName;
    file.formatVersion = rst ? Urf::RstFormatVersion : Urf::UrfFormatVersion;
    file.unitCode = rst ? 4 : 0; // both mean mm; only URF has a unit line
    file.appVersion = version;

    ZukenUrfCase notes;
    notes.name = QStringLiteral("Notes");
    notes.indent = Urf::CaseIndent;
    // A version with major 3 and minor 7 gives "3.7".
    notes.versionText = QStringLiteral("%1.%2").arg(version.major).arg(version.minor);
    notes.fields = {
        ZukenUrfField{Urf::FieldIndent, QStringLiteral("Note Name"), false},
        ZukenUrfField{Urf::FieldIndent, QStringLiteral("Position X"), true},
        ZukenUrfField{Urf::FieldIndent, QStringLiteral("Position Y"), true},
    };

    ZukenUrfGroup info;
    info.name = QStringLiteral("Notes Info");
    info.indent = Urf::GroupIndent;
    info.cases.append(notes);

    ZukenUrfGroup top;
    top.name = QStringLiteral("Veritrace");
    top.indent = Urf::GroupIndent;
    top.subgroups.append(info);
    file.groups.append(top);
    return file;
}

ZukenUrfCase &notesCase(ZukenUrfFile &file)
{
    // Requires the shape emptyNotesFile builds; first() on an empty Qt list is undefined
    // behaviour.
    return file.groups.first().subgroups.first().cases.first();
}

const ZukenUrfCase &notesCase(const ZukenUrfFile &file)
{
    return file.groups.first().subgroups.first().cases.first();
}

ZukenUrfResult noteResult(const QString &title, const QRectF &viewRect, const QList<DsvLayer> &layers)
{
    ZukenUrfResult result;
    result.type = ResultType::E;
    result.resultText = title;
    result.number1 = 0;
    result.number2 = 0;
    result.indent = Urf::ResultIndent;
    const QPointF centre = viewRect.center();
    // The centre is printed with three decimals: a rect at (10,20) of size 5 by 4 gives "12.500"
    // and "22.000".
    result.params = {title, QStringLiteral("%1").arg(centre.x(), 0, 'f', 3),
                     QStringLiteral("%1").arg(centre.y(), 0, 'f', 3)};

    ZukenUrfZoomArea zoom;
    zoom.id = 0;
    zoom.indent = Urf::SubRecordIndent;
    zoom.x1 = viewRect.left();
    // y1 is taken from the rect's bottom (its larger y) and y2 from its top.
    zoom.y1 = viewRect.bottom();
    zoom.x2 = viewRect.right();
    zoom.y2 = viewRect.top();
    result.zoomAreas.append(zoom);

    for (const DsvLayer &layer : layers) {
        // Layers named "Wiring…" are listed by number as conductive and the rest by name as
        // non-conductive; the two system layers are appended after them for every note.
        if (layer.name.startsWith(QLatin1String("Wiring"), Qt::CaseSensitive))
            result.layers.append(ZukenUrfLayer(QString::number(layer.number), LayerKind::Cond));
        else
            result.layers.append(ZukenUrfLayer(layer.name, LayerKind::NCond));
    }
    result.layers.append(ZukenUrfLayer(QStringLiteral("BOARDSHAPE"), LayerKind::System));
    result.layers.append(ZukenUrfLayer(QStringLiteral("PADSTACK"), LayerKind::System));
    return result;
}

ResultType resultTypeOf(const Review &review)
{
    // The letter "M" wins over the status; Open gives E, which addResults reads as no own verdict.
    if (review.verdictLetter == QLatin1String("M"))
        return ResultType::M;
    switch (review.status) {
    case ReviewStatus::Open:
        break;
    case ReviewStatus::Question:
        return ResultType::Q;
    case ReviewStatus::Fixed:
        return ResultType::F;
    case ReviewStatus::Accepted:
        return ResultType::A;
    case ReviewStatus::Rejected:
        return ResultType::N;
    }
    return ResultType::E;
}

namespace {

// Fills the notes case from the pages; false when progress was cancelled.
bool addResults(ZukenUrfFile &file, NotesDocument *document, Progress *progress)
{
    if (!document)
        return true;
    ZukenUrfCase &notes = notesCase(file);
    // Held for the whole loop, so the title changes below happen while it exists.
    const NotesDocument::ProgramChanges named(*document);
    for (int row = 0; row < document->pageCount(); ++row) {
        // Advanced with the row before that row's work; on cancel the file is left part-filled and
        // the caller does not save it.
        if (progress && !progress->advance(row))
            return false;
        if (!document->hasPageCells(row))
            continue;
        // The default title is written back to the document even when the page is then skipped for
        // lacking a view rect; row 0 becomes "Note 1".
        if (document->title(row).isEmpty())
            document->setTitle(row, QStringLiteral("Note %1").arg(row + 1));
        if (!document->hasViewRect(row))
            continue;
        ZukenUrfResult result = noteResult(document->title(row), document->viewRect(row),
                                           layerListFromMap(document->layerMap(row)));
        result.type = resultTypeOf(document->review(row));
        result.ownVerdict = result.type != ResultType::E;
        // Keyed by row, so skipped pages leave gaps in the keys.
        notes.results.insert(row, result);
    }
    return true;
}

} // namespace

ZukenUrfFile buildUrfFile(NotesDocument *document, const QString &fileName, const ZukenUrfAppVersion &version)
{
    ZukenUrfFile file = emptyNotesFile(fileName, version);
    // Without progress addResults cannot be cancelled, so its result is ignored.
    addResults(file, document, nullptr);
    return file;
}

Outcome exportNotes(NotesDocument *document, const QString &fileName, const ZukenUrfAppVersion &version,
                    Progress *progress, ZukenUrfFile::SaveReport *report)
{
    ZukenUrfFile file = emptyNotesFile(fileName, version);
    if (!addResults(file, document, progress))
        return Outcome::Cancelled;
    // The last step is the write (with the merge of an existing file); it is not interrupted.
    if (progress && !progress->advance(document ? document->pageCount() : 0))
        return Outcome::Cancelled;
    const bool written = file.save(true, report);
    if (progress)
        progress->advance(document ? document->pageCount() + 1 : 1);
    return written ? Outcome::Written : Outcome::Failed;
}

bool exportNotes(NotesDocument *document, const QString &fileName, const ZukenUrfAppVersion &version)
{
    ZukenUrfFile file = buildUrfFile(document, fileName, version);
    // Same file and save as the progress overload, without progress or a save report.
    return file.save(true);
}

} // namespace NotesExport
