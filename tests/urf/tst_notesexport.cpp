/*
 * Tests NotesExport, which turns the pages of a NotesDocument's item model into a result file, in
 * the URF or RST form chosen by the target name. buildUrfFile returns the tree in memory, and
 * notesCase reaches its single Notes case. exportNotes builds the tree, merges it with any file
 * already at the path, writes it, and names untitled pages in the model along the way. noteResult
 * builds one page's result. A page needs a view rectangle to add a result; the result is keyed by
 * row, and its params are the title and the rectangle's centre. The last test feeds the written
 * letters back through NotesVerdicts::apply.
 */
#include "io/notesdocument.h"
#include "notespages.h"
#include "urftesthelpers.h"

#include "urf/notesexport.h"
#include "urf/notesverdicts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace UrfTest;
using NotesPages::addPage;
using NotesPages::layer;

namespace {

// A note at the same place in every document; status -1: no review data.
void addNote(NotesDocument &document, int status, const QString &verdictLetter = {})
{
    // The review is built even for status -1; the ternary below then discards it for an empty
    // Review(), so ReviewStatus(-1) is never stored.
    Review review = NotesDocument::newReview(QStringLiteral("Ada"));
    review.status = ReviewStatus(status);
    review.verdictLetter = verdictLetter;
    // Every note gets the same title and rectangle. Results from separately exported documents
    // therefore have equal params, and they pair up when one export merges with a file another
    // wrote.
    document.appendPage({QStringLiteral("Via check"),
                         {},
                         {},
                         true,
                         QRectF(10, 20, 100, 50),
                         false,
                         {},
                         nullptr,
                         status < 0 ? Review() : review});
}

} // namespace

class TestNotesExport : public QObject
{
    Q_OBJECT

private slots:
    // Each row exports the same example pages to a name whose suffix picks the form, then compares
    // the result with the golden file for that form.
    void workedExampleThroughTheModel_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("golden");
        QTest::newRow("URF") << QStringLiteral("board_notes.urf") << QStringLiteral("example_map.urf");
        QTest::newRow("RST") << QStringLiteral("board.rst") << QStringLiteral("example_map.rst");
    }

    void workedExampleThroughTheModel()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, golden);
        // Pins the clock so that any date written into the file equals the one in the golden text.
        Clock::ScopedFixedTime clock(exampleTime());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        NotesDocument document;
        QStandardItemModel &model = *document.model();
        NotesPages::addExamplePages(model);
        const QString path = dir.filePath(fileName);
        QVERIFY(NotesExport::exportNotes(&document, path));
        const QByteArray expected = dataFile(golden);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(QString::fromUtf8(fileBytes(path)), QString::fromUtf8(expected));
        // Export wrote titles back into the model: the second row carries the generated 'Note 2'
        // (row 1 plus one), while the first keeps its own title.
        QCOMPARE(model.item(1, Page::TitleColumn)->text(), QStringLiteral("Note 2"));
        QCOMPARE(model.item(0, Page::TitleColumn)->text(), QStringLiteral("Via check"));
    }

    // An empty document still yields the full tree: one top group with no cases, one subgroup
    // holding the single Notes case, and that case has no results but three fields.
    void fileStructure()
    {
        NotesDocument document;
        const ZukenUrfFile urf = NotesExport::buildUrfFile(&document, QStringLiteral("x.urf"));
        QCOMPARE(urf.fileName, QStringLiteral("x.urf"));
        // A .urf name gives format 5 and unit code 0. The default application version has major 7,
        // shown as '7.0'.
        QCOMPARE(urf.formatVersion, 5);
        QCOMPARE(urf.unitCode, 0);
        QCOMPARE(urf.appVersion.major, 7);
        QCOMPARE(urf.groups.size(), 1);
        QCOMPARE(urf.groups[0].name, QStringLiteral("Veritrace"));
        QVERIFY(urf.groups[0].cases.isEmpty());
        QCOMPARE(urf.groups[0].subgroups.size(), 1);
        const ZukenUrfGroup &info = urf.groups[0].subgroups[0];
        QCOMPARE(info.name, QStringLiteral("Notes Info"));
        QCOMPARE(info.cases.size(), 1);
        const ZukenUrfCase &notes = info.cases[0];
        QCOMPARE(notes.name, QStringLiteral("Notes"));
        QVERIFY(notes.date.isEmpty());
        QCOMPARE(notes.versionText, QStringLiteral("7.0"));
        QVERIFY(notes.results.isEmpty());
        QCOMPARE(notes.fields.size(), 3);

        // A .rst name switches to format 4 and unit code 4. With version 8.2.1 passed, the case's
        // version text keeps only major and minor, '8.2'.
        const ZukenUrfFile rst =
            NotesExport::buildUrfFile(&document, QStringLiteral("x.rst"), ZukenUrfAppVersion{8, 2, 1});
        QCOMPARE(rst.formatVersion, 4);
        QCOMPARE(rst.unitCode, 4);
        QCOMPARE(NotesExport::notesCase(rst).versionText, QStringLiteral("8.2"));
    }

    // Every '.nts' anywhere in the name becomes '_notes.urf', directory parts included, matched
    // case-sensitively and even when letters follow. So 'a.nts.nts' gives 'a_notes.urf_notes.urf',
    // 'c.ntsx' gives 'c_notes.urfx', and an empty name stays empty.
    void defaultFileName_data()
    {
        QTest::addColumn<QString>("notesFile");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("no notes file") << QString() << QString();
        QTest::newRow("board") << QStringLiteral("board.nts") << QStringLiteral("board_notes.urf");
        QTest::newRow("twice") << QStringLiteral("a.nts.nts") << QStringLiteral("a_notes.urf_notes.urf");
        QTest::newRow("in a path") << QStringLiteral("/home/r/x.nts/b.nts")
                                   << QStringLiteral("/home/r/x_notes.urf/b_notes.urf");
        QTest::newRow("case-sensitive") << QStringLiteral("BOARD.NTS") << QStringLiteral("BOARD.NTS");
        QTest::newRow("inside a word") << QStringLiteral("c.ntsx") << QStringLiteral("c_notes.urfx");
    }

    void defaultFileName()
    {
        QFETCH(QString, notesFile);
        QFETCH(QString, proposed);
        QCOMPARE(NotesExport::defaultFileName(notesFile), proposed);
    }

    // Only a lower-case '.rst' suffix selects format 4. Upper case or no extension falls back to
    // format 5, which shows in the first line of the written file.
    void formatFromName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("firstLine");
        QTest::newRow("urf") << QStringLiteral("review.urf") << QByteArray("version,5.000");
        QTest::newRow("rst") << QStringLiteral("review.rst") << QByteArray("version,4.000");
        QTest::newRow("RST upper case is URF") << QStringLiteral("review.RST") << QByteArray("version,5.000");
        QTest::newRow("no extension") << QStringLiteral("review") << QByteArray("version,5.000");
    }

    void formatFromName()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, firstLine);
        QTemporaryDir dir;
        NotesDocument document;
        QStandardItemModel &model = *document.model();
        addPage(model, QStringLiteral("P"), QRectF(1, 2, 3, 4));
        const QString path = dir.filePath(fileName);
        QVERIFY(NotesExport::exportNotes(&document, path));
        QCOMPARE(fileBytes(path).split('\n').first(), firstLine);
    }

    // Rows whose view rectangle is an empty QVariant add no result. Result keys are model rows, so
    // the one result sits at key 1. Its params are the title and the centre: 0,0,10,10 gives
    // 5.000, 5.000.
    void onlyPagesWithViewRectangle()
    {
        NotesDocument document;
        QStandardItemModel &model = *document.model();
        addPage(model, QStringLiteral("first"), QVariant());
        addPage(model, QStringLiteral("second"), QRectF(0, 0, 10, 10));
        addPage(model, QString(), QVariant());
        ZukenUrfFile urf = NotesExport::buildUrfFile(&document, QStringLiteral("x.urf"));
        const ZukenUrfCase &notes = NotesExport::notesCase(urf);
        QCOMPARE(notes.results.keys(), QList<int>{1});
        QCOMPARE(notes.results[1].resultText, QStringLiteral("second"));
        QCOMPARE(notes.results[1].params, (QStringList{"second", "5.000", "5.000"}));
        // Untitled pages are named even when they add no result.
        QCOMPARE(model.item(2, Page::TitleColumn)->text(), QStringLiteral("Note 3"));
    }

    // Rectangle x -4, y -2, width 2, height 1. The params hold the centre (-3, -1.5) with three
    // decimals. The zoom area lists x -4, y+h -1, x+w -2 and y -2 with four decimals. An
    // unreviewed note is written with letter E.
    void untitledThirdPageKeepsItsNewTitle()
    {
        QTemporaryDir dir;
        NotesDocument document;
        QStandardItemModel &model = *document.model();
        addPage(model, QStringLiteral("a"), QRectF(0, 0, 1, 1));
        addPage(model, QStringLiteral("b"), QRectF(0, 0, 1, 1));
        addPage(model, QString(), QRectF(-4, -2, 2, 1));
        const QString path = dir.filePath(QStringLiteral("n.urf"));
        QVERIFY(NotesExport::exportNotes(&document, path));
        QCOMPARE(model.item(2, Page::TitleColumn)->text(), QStringLiteral("Note 3"));
        const QByteArray text = fileBytes(path);
        QVERIFY(text.contains("    result,E,\"Note 3\",,,\n      param,\"Note 3\",\"-3.000\",\"-1.500\"\n"
                              "      zoomarea,0,-4.0000,-1.0000,-2.0000,-2.0000\n"));
        // A second export finds the title already given.
        ZukenUrfFile again = NotesExport::buildUrfFile(&document, path);
        QCOMPARE(NotesExport::notesCase(again).results[2].resultText, QStringLiteral("Note 3"));
    }

    // Row 0 is a bare title item appended straight to the model, without the rest addPage
    // supplies, so export skips it: no result and no generated title. The untitled row 1 still
    // gets 'Note 2', because numbering goes by row, not by how many pages were exported.
    void pageWithoutSceneItemIsSkipped()
    {
        NotesDocument document;
        QStandardItemModel &model = *document.model();
        model.appendRow(QList<QStandardItem *>{new QStandardItem(QString())});
        addPage(model, QString(), QRectF(0, 0, 2, 2));
        ZukenUrfFile urf = NotesExport::buildUrfFile(&document, QStringLiteral("x.urf"));
        QCOMPARE(NotesExport::notesCase(urf).results.keys(), QList<int>{1});
        QCOMPARE(NotesExport::notesCase(urf).results[1].resultText, QStringLiteral("Note 2"));
        QVERIFY(model.item(0, Page::TitleColumn)->text().isEmpty());
        // A null document still gives the skeleton with its one top group.
        const ZukenUrfFile none = NotesExport::buildUrfFile(nullptr, QStringLiteral("y.urf"));
        QCOMPARE(none.groups.size(), 1);
    }

    // Layers whose name starts with 'Wiring' (case-sensitive) become conductor layers named by
    // their number; all others stay non-conductor layers under their own name. Input order is
    // kept, and the BOARDSHAPE and PADSTACK system layers always follow. That is why 'wiring2' and
    // 'MyWiring' stay by name.
    void layersOfAPage_data()
    {
        QTest::addColumn<QList<DsvLayer>>("layers");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QList<DsvLayer>() << QStringList{"system BOARDSHAPE", "system PADSTACK"};
        QTest::newRow("wiring by number")
            << QList<DsvLayer>{layer(QStringLiteral("WiringTop"), 4), layer(QStringLiteral("wiring2"), 7),
                               layer(QStringLiteral("Wiring"), 12), layer(QStringLiteral("MyWiring"), 3)}
            << QStringList{"cond 4",         "ncond wiring2",     "cond 12",
                           "ncond MyWiring", "system BOARDSHAPE", "system PADSTACK"};
        QTest::newRow("list order") << QList<DsvLayer>{layer(QStringLiteral("Wiring1"), 1),
                                                       layer(QStringLiteral("SilkTop"))}
                                    << QStringList{"cond 1", "ncond SilkTop", "system BOARDSHAPE",
                                                   "system PADSTACK"};
    }

    void layersOfAPage()
    {
        QFETCH(QList<DsvLayer>, layers);
        QFETCH(QStringList, expected);
        const ZukenUrfResult r = NotesExport::noteResult(QStringLiteral("t"), QRectF(), layers);
        QStringList got;
        for (const ZukenUrfLayer &l : r.layers) {
            const char *kind = l.kind == LayerKind::System  ? "system"
                               : l.kind == LayerKind::NCond ? "ncond"
                                                            : "cond";
            got << QString::fromLatin1(kind) + QLatin1Char(' ') + l.name;
            QCOMPARE(l.indent, 6);
        }
        QCOMPARE(got, expected);
    }

    // An empty QRectF() still counts as a view rectangle, so the page has a result at key 0.
    // Through the document, Bottom comes out first and conductor '2' second, even though Wiring2
    // was listed first; this differs from noteResult given a plain list.
    void layersComeFromTheLayerMap()
    {
        NotesDocument document;
        QStandardItemModel &model = *document.model();
        addPage(model, QStringLiteral("p"), QRectF(),
                {layer(QStringLiteral("Wiring2"), 2), layer(QStringLiteral("Bottom"))});
        ZukenUrfFile urf = NotesExport::buildUrfFile(&document, QStringLiteral("x.urf"));
        const QList<ZukenUrfLayer> &layers = NotesExport::notesCase(urf).results[0].layers;
        QCOMPARE(layers.size(), 4);
        QCOMPARE(layers[0].name, QStringLiteral("Bottom"));
        QCOMPARE(layers[1].name, QStringLiteral("2"));
        QCOMPARE(layers[1].kind, LayerKind::Cond);
    }

    // A line break in the title becomes a space in both the result label and the first param,
    // while the model keeps the original title. The centre of 0,0,2,2 gives 1.000.
    void multiLineTitle()
    {
        QTemporaryDir dir;
        NotesDocument document;
        QStandardItemModel &model = *document.model();
        addPage(model, QStringLiteral("first line\nsecond"), QRectF(0, 0, 2, 2));
        const QString path = dir.filePath(QStringLiteral("m.urf"));
        QVERIFY(NotesExport::exportNotes(&document, path));
        const QByteArray text = fileBytes(path);
        QVERIFY(text.contains(
            "    result,E,\"first line second\",,,\n      param,\"first line second\",\"1.000\""));
        QCOMPARE(model.item(0, Page::TitleColumn)->text(), QStringLiteral("first line\nsecond"));
    }

    // The write fails because the directory does not exist, yet the untitled page was already
    // named 'Note 1'. Naming therefore happens before the file is written.
    void unwritablePathStillNamesPages()
    {
        QTemporaryDir dir;
        NotesDocument document;
        QStandardItemModel &model = *document.model();
        addPage(model, QString(), QRectF());
        QVERIFY(!NotesExport::exportNotes(&document, dir.filePath(QStringLiteral("missing/x.urf"))));
        QCOMPARE(model.item(0, Page::TitleColumn)->text(), QStringLiteral("Note 1"));
    }

    void dialogTexts()
    {
        QCOMPARE(NotesExport::dialogCaption(), QStringLiteral("Save URF-File"));
        QCOMPARE(NotesExport::dialogFilter(), QStringLiteral("BD-URF (*.urf);; DF-RST (*.rst)"));
    }

    // A note's review status as its result's letter, also merged with an existing file, and back
    // from the result file's verdicts into a note without review data.
    void bothWays_data()
    {
        QTest::addColumn<int>("status"); // of the note exported; -1: no review data
        QTest::addColumn<QString>("verdictLetter");
        QTest::addColumn<int>("existing"); // status whose letter a file there holds; -1: no file
        QTest::addColumn<char>("written");
        QTest::newRow("Open") << 0 << QString() << -1 << 'E';
        QTest::newRow("Question") << 1 << QString() << -1 << 'Q';
        QTest::newRow("Fixed") << 2 << QString() << -1 << 'F';
        QTest::newRow("Accepted") << 3 << QString() << -1 << 'A';
        QTest::newRow("Rejected") << 4 << QString() << -1 << 'N';
        // A verdict letter on the review takes precedence over the status letter, so Open with 'M'
        // is written as M.
        QTest::newRow("M kept as its letter") << 0 << QStringLiteral("M") << -1 << 'M';
        QTest::newRow("no review data, verdict in the file") << -1 << QString() << 2 << 'F';
        // An Open note leaves the existing file's verdict in place, while a Fixed note writes its
        // own letter over the file's N.
        QTest::newRow("Open note, verdict in the file") << 0 << QString() << 3 << 'A';
        QTest::newRow("Fixed note, other verdict in the file") << 2 << QString() << 4 << 'F';
    }

    void bothWays()
    {
        QFETCH(int, status);
        QFETCH(QString, verdictLetter);
        QFETCH(int, existing);
        QFETCH(char, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("review.rst"));
        NotesDocument given, document, home;
        addNote(given, existing);
        // The first export, skipped when existing is -1, leaves a file at the path for the second
        // export to merge with.
        QVERIFY(existing < 0 || NotesExport::exportNotes(&given, path));
        addNote(document, status, verdictLetter);
        QVERIFY(NotesExport::exportNotes(&document, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The character right after the first 'result,' (seven characters long) is the note's
        // letter.
        QCOMPARE(text.at(text.indexOf("result,") + 7), written);

        addNote(home, -1);
        // apply returns how many notes it changed: none for E, one for any other letter.
        QCOMPARE(NotesVerdicts::apply(home, path), written == 'E' ? 0 : 1);
        const Review back = home.review(0);
        // The letter's index in 'EQFANM' picks the expected status number plus letter. E means a
        // null review (-1), Q through N give statuses 1 to 4, and M gives Open (0) with letter M.
        QCOMPARE(QString::number(back.isNull() ? -1 : int(back.status)) + back.verdictLetter,
                 QStringLiteral("-1 1 2 3 4 0M").split(' ').at(QByteArray("EQFANM").indexOf(written)));
        QCOMPARE(NotesVerdicts::apply(home, path), 0); // once home, nothing more changes
    }
};

QTEST_MAIN(TestNotesExport)
#include "tst_notesexport.moc"
