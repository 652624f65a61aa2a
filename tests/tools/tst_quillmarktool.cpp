// quillmark-tool as scripts use it: result-file export against golden files, the merge of
// verdicts edited into an earlier export, resave round trips, exit statuses and messages.

#include "io/fontstream.h"
#include "tools/toolrunner.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// 2024-03-05 09:07:00 and 2024-03-06 09:07:00 UTC.
const QString FirstExport = QStringLiteral("1709629620");
// Two fixed SOURCE_DATE_EPOCH values, 86400 seconds apart (1709716020 minus 1709629620). They are
// passed through toolEnvironment, so every export stamps a known time.
const QString SecondExport = QStringLiteral("1709716020");

// A file that cannot be opened reads as empty bytes rather than an error, and callers compare that
// like any content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// True only when the file opened and every byte was written.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString golden(const QString &name)
{
    // QUILL_TEST_DATA_DIR is a string literal, joined at compile time with the subfolder.
    return QStringLiteral(QUILL_TEST_DATA_DIR "/tools/") + name;
}

// Splits a notes file into its picture payloads (the PNG streams inside the pixmap records) and
// everything else, where each payload is replaced by a marker. Payloads are found by their
// signature and walked chunk by chunk up to IEND.
QByteArray withoutPictures(const QByteArray &file, QList<QByteArray> &pictures)
{
    // The eight-byte PNG signature, with which each picture payload starts.
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    QByteArray rest;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = file.indexOf(signature, from);
        if (start < 0)
            break;
        qsizetype pos = start + signature.size();
        bool ended = false;
        // A PNG chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte CRC, so
        // the next chunk starts 12 + length bytes on. The walk stops after IEND, or when fewer
        // than 12 bytes remain.
        while (!ended && pos + 12 <= file.size()) {
            const quint32 length = qFromBigEndian<quint32>(file.constData() + pos);
            // IEND has no data, so the walk ends just after its 12 bytes.
            ended = file.mid(pos + 4, 4) == "IEND";
            pos += 12 + qsizetype(length);
        }
        // A picture that is cut short, or whose lengths run past the end, ends the search. That
        // payload and everything after it stay in rest unmarked.
        if (!ended || pos > file.size())
            break;
        // Bytes before the signature are kept and the picture becomes the marker, so the other
        // bytes of two files line up marker for marker.
        rest += file.mid(from, start - from) + "<picture>";
        pictures.append(file.mid(start, pos - start));
        from = pos;
    }
    rest += file.mid(from);
    return rest;
}

QJsonObject dumpOf(const QString &path)
{
    // Runs the tool's dump command. Output that is not a JSON object gives an empty object.
    const ToolRun run = runTool({QStringLiteral("dump"), path});
    return QJsonDocument::fromJson(run.out).object();
}

// The items of one kind as a sorted list, so that two pages can be compared whatever their order.
QStringList canonical(const QJsonArray &items)
{
    // Each object is serialized compactly and the strings are sorted, so the same objects in
    // another order compare equal.
    QStringList list;
    for (const QJsonValue &item : items)
        list << QString::fromUtf8(QJsonDocument(item.toObject()).toJson(QJsonDocument::Compact));
    list.sort();
    return list;
}

} // namespace

class TestQuillmarkTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void exportMatchesGolden_data();
    void exportMatchesGolden();
    void exportMergesEditedVerdicts_data();
    void exportMergesEditedVerdicts();
    void verdictsComeHome_data();
    void verdictsComeHome();

    void resaveKeepsEveryPage();
    void resaveTwiceGivesTheSameBytes();
    void resaveInPlace();
    void resaveConvertsOlderFormats();

    void damagedFile_data();
    void damagedFile();
    void damagedInputWritesNothing_data();
    void damagedInputWritesNothing();

    void failures_data();
    void failures();
    void helpAndVersion_data();
    void helpAndVersion();
    void runsWithoutDisplay();
    void targetsAndInputs_data();
    void targetsAndInputs();

private:
    // Paths inside the shared temporary directory, which lives as long as the test object.
    QString path(const QString &name) const { return dir.filePath(name); }
    // Replaces {sample} and {tmp} with the copied sample's path and the temporary directory. Data
    // rows can then name paths that exist only once initTestCase has run.
    QString expand(QString argument) const;

    QTemporaryDir dir;
    // Path of the writable copy of the sample, set in initTestCase.
    QString sample;
};

void TestQuillmarkTool::initTestCase()
{
    QVERIFY(dir.isValid());
    sample = path(QStringLiteral("sample.nts"));
    // The sample is copied and made readable and writable by its owner, so tests that rewrite it
    // never touch the source file.
    QVERIFY(QFile::copy(QStringLiteral(QUILL_SAMPLE_FILE), sample));
    QVERIFY(QFile::setPermissions(sample, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // A directory with a notes ending, which the failure rows open as if it were a file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.nts")));
}

QString TestQuillmarkTool::expand(QString argument) const
{
    argument.replace(QLatin1String("{sample}"), sample);
    argument.replace(QLatin1String("{tmp}"), dir.path());
    return argument;
}

void TestQuillmarkTool::exportMatchesGolden_data()
{
    QTest::addColumn<QString>("outName");
    QTest::addColumn<QString>("goldenName");
    QTest::addColumn<QString>("timeZone");
    QTest::newRow("URF") << QStringLiteral("review.urf") << QStringLiteral("sample.urf")
                         << QStringLiteral("UTC");
    QTest::newRow("RST") << QStringLiteral("review.rst") << QStringLiteral("sample.rst")
                         << QStringLiteral("UTC");
    // The format is chosen by a case-sensitive ending, as in the viewer.
    QTest::newRow("upper-case RST is URF")
        << QStringLiteral("review.RST") << QStringLiteral("sample.urf") << QStringLiteral("UTC");
    // A fixed SOURCE_DATE_EPOCH gives the same bytes whatever the local time zone (POSIX zone
    // strings, so no zone database is needed).
    QTest::newRow("URF nine hours east")
        << QStringLiteral("review-east.urf") << QStringLiteral("sample.urf") << QStringLiteral("JST-9");
    QTest::newRow("RST five hours west")
        << QStringLiteral("review-west.rst") << QStringLiteral("sample.rst") << QStringLiteral("EST5");
}

void TestQuillmarkTool::exportMatchesGolden()
{
    QFETCH(QString, outName);
    QFETCH(QString, goldenName);
    QFETCH(QString, timeZone);
    const QString out = path(outName);
    // Any earlier output is removed so that the comparison cannot pass on a stale file.
    QFile::remove(out);
    QProcessEnvironment env = toolEnvironment(FirstExport);
    // FirstExport fixes the time the export stamps, while TZ changes with the row. The golden file
    // is the same for all zones.
    env.insert(QStringLiteral("TZ"), timeZone);
    // The command is "urf" in every row. The output's ending picks the format.
    const ToolRun run = runTool({QStringLiteral("urf"), sample, out}, env);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // A successful export prints nothing on either stream.
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(QString::fromUtf8(readAll(out)), QString::fromUtf8(readAll(golden(goldenName))));
}

void TestQuillmarkTool::exportMergesEditedVerdicts_data()
{
    QTest::addColumn<QString>("extension");
    QTest::newRow("URF") << QStringLiteral("urf");
    QTest::newRow("RST") << QStringLiteral("rst");
}

// A reviewer edits the verdicts in an exported file; exporting the notes again into that file
// keeps them (an accepted result gets the time of the new export) and leaves the others open.
void TestQuillmarkTool::exportMergesEditedVerdicts()
{
    QFETCH(QString, extension);
    const QString out = path(QStringLiteral("merged.") + extension);
    QFile::remove(out);
    // Before any editing, the first export must match the plain golden file.
    QCOMPARE(runTool({QStringLiteral("urf"), sample, out}, toolEnvironment(FirstExport)).exitCode, 0);
    QCOMPARE(readAll(out), readAll(golden(QStringLiteral("sample.") + extension)));

    QByteArray edited = readAll(out);
    const QByteArray fixedLine = "    result,E,\"U1 fan-out: via in pad\",,,";
    const QByteArray acceptedLine = "    result,E,\"TP1 inside the keep-out of H2\",,,";
    // Both lines must be present as open E results before they are edited.
    QVERIFY(edited.contains(fixedLine));
    QVERIFY(edited.contains(acceptedLine));
    // One result becomes F with a new comment. The other becomes A with a time typed in.
    edited.replace(fixedLine, "    result,F,\"Via moved out of the pad\",,,");
    edited.replace(acceptedLine, "    result,A,\"TP1 accepted as is-4\",\"2024/03/05 11:30\",,");
    QVERIFY(writeAll(out, edited));

    // The second export goes into the edited file and uses the second epoch.
    const ToolRun run = runTool({QStringLiteral("urf"), sample, out}, toolEnvironment(SecondExport));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QByteArray merged = readAll(out);
    QCOMPARE(QString::fromUtf8(merged),
             QString::fromUtf8(readAll(golden(QStringLiteral("sample_merged.") + extension))));
    QVERIFY(merged.contains("    result,F,\"Via moved out of the pad\",,,"));
    // The accepted line now carries the second export's time, not the one typed in. The F line
    // stays exactly as edited.
    QVERIFY(merged.contains("    result,A,\"TP1 accepted as is-4\",\"2024/03/06 09:07\",,"));
    // The three results nobody edited are still E.
    QCOMPARE(merged.count("result,E,"), 3);
}

void TestQuillmarkTool::verdictsComeHome_data()
{
    QTest::addColumn<bool>("toOther"); // with -o; else the notes file itself is rewritten
    QTest::newRow("-o OUT") << true;
    QTest::newRow("in place") << false;
}

// The designer's verdicts in an exported file come back as the status of the notes.
void TestQuillmarkTool::verdictsComeHome()
{
    QFETCH(bool, toOther);
    const QString notes = path(QStringLiteral("home.nts"));
    const QString result = path(QStringLiteral("home.urf"));
    // Without -o, the notes file itself is the output.
    const QString out = toOther ? path(QStringLiteral("home-out.nts")) : notes;
    QFile::remove(notes);
    QFile::remove(result);
    QVERIFY(QFile::copy(sample, notes));
    // The export stamps the first epoch and the verdicts run the second, so changed notes can be
    // told apart by time.
    QCOMPARE(runTool({QStringLiteral("urf"), notes, result}, toolEnvironment(FirstExport)).exitCode, 0);
    QByteArray edited = readAll(result);
    // One result is set to F and one to M, so exactly two notes must change.
    edited.replace("result,E,\"U1 fan-out: via in pad\"", "result,F,\"U1 fan-out: via in pad\"");
    edited.replace("result,E,\"TP1 inside the keep-out of H2\"",
                   "result,M,\"TP1 inside the keep-out of H2\"");
    QVERIFY(writeAll(result, edited));

    QStringList arguments{QStringLiteral("verdicts"), notes, result};
    if (toOther)
        arguments << QStringLiteral("-o") << out;
    const ToolRun run = runTool(arguments, toolEnvironment(SecondExport));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("2 note(s) changed\n"));
    QStringList shown;
    // Each page is shown as its status and verdict, followed by a space and its modification time
    // only when its id is not empty. Of the five pages, the two edited ones carry the second
    // epoch's time.
    for (const QJsonValue &page : dumpOf(out).value(QStringLiteral("pages")).toArray()) {
        const QJsonObject o = page.toObject();
        shown << o.value(QStringLiteral("status")).toString() +
                     o.value(QStringLiteral("verdict")).toString() +
                     (o.value(QStringLiteral("id")).toString().isEmpty()
                          ? QString()
                          : QLatin1Char(' ') + o.value(QStringLiteral("modified")).toString());
    }
    QCOMPARE(shown, (QStringList{"open", "fixed 2024-03-06T09:07:00Z", "open", "openM 2024-03-06T09:07:00Z",
                                 "open"}));
    // With -o the notes file still equals the sample. In place, it has been rewritten and differs.
    QCOMPARE(readAll(notes) == readAll(sample), toOther);
}

void TestQuillmarkTool::resaveKeepsEveryPage()
{
    const QString out = path(QStringLiteral("resaved.nts"));
    const ToolRun run = runTool({QStringLiteral("resave"), sample, out});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, QByteArray());

    const QJsonObject before = dumpOf(sample);
    const QJsonObject after = dumpOf(out);
    // The format numbers come through the resave unchanged.
    QCOMPARE(after.value(QStringLiteral("format")), before.value(QStringLiteral("format")));
    const QJsonArray pagesBefore = before.value(QStringLiteral("pages")).toArray();
    const QJsonArray pagesAfter = after.value(QStringLiteral("pages")).toArray();
    QCOMPARE(pagesAfter.size(), pagesBefore.size());
    QVERIFY(!pagesBefore.isEmpty());
    for (int i = 0; i < pagesBefore.size(); ++i) {
        const QJsonObject a = pagesBefore.at(i).toObject();
        const QJsonObject b = pagesAfter.at(i).toObject();
        // Each page keeps the same set of keys.
        QCOMPARE(b.keys(), a.keys());
        for (const QString &key : a.keys()) {
            // Items of one kind that share a stacking value come back in reversed order (the
            // writer stores the topmost first, the reader adds in file order).
            if (a.value(key).isArray() && !a.value(key).toArray().isEmpty() &&
                a.value(key).toArray().first().isObject() && key != QLatin1String("layerMap"))
                QCOMPARE(canonical(b.value(key).toArray()), canonical(a.value(key).toArray()));
            else
                QCOMPARE(b.value(key), a.value(key));
        }
    }
}

// A file this program wrote, opened and saved twice (so that the stacking order reversed by one
// read-and-write cycle is back), gives the same bytes; pictures are compared as images, since
// their encoding belongs to the image library.
void TestQuillmarkTool::resaveTwiceGivesTheSameBytes()
{
    const QString once = path(QStringLiteral("once.nts"));
    const QString twice = path(QStringLiteral("twice.nts"));
    QCOMPARE(runTool({QStringLiteral("resave"), sample, once}).exitCode, 0);
    QCOMPARE(runTool({QStringLiteral("resave"), once, twice}).exitCode, 0);

    QList<QByteArray> originalPictures;
    QList<QByteArray> resavedPictures;
    // Pictures are cut out of both files before the bytes are compared, and markers are left in
    // their place.
    const QByteArray original = withoutPictures(readAll(sample), originalPictures);
    const QByteArray resaved = withoutPictures(readAll(twice), resavedPictures);
    // The sample holds six pictures.
    QCOMPARE(originalPictures.size(), 6);
    QCOMPARE(resavedPictures.size(), originalPictures.size());
    // toHex with spaces makes a failed comparison print readable bytes.
    QCOMPARE(resaved.toHex(' '), original.toHex(' '));
    for (int i = 0; i < originalPictures.size(); ++i) {
        const QImage a = QImage::fromData(originalPictures.at(i), "PNG");
        const QImage b = QImage::fromData(resavedPictures.at(i), "PNG");
        QVERIFY(!a.isNull());
        QCOMPARE(b.size(), a.size());
        // Both images are converted to one format first, so images with equal pixels compare
        // equal.
        QVERIFY(b.convertToFormat(QImage::Format_ARGB32) == a.convertToFormat(QImage::Format_ARGB32));
    }
}

void TestQuillmarkTool::resaveInPlace()
{
    const QString file = path(QStringLiteral("inplace.nts"));
    QVERIFY(QFile::copy(sample, file));
    // Input and output are the same path. The result must still load undamaged, with as many pages
    // as the sample.
    const ToolRun run = runTool({QStringLiteral("resave"), file, file});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject after = dumpOf(file);
    QCOMPARE(after.value(QStringLiteral("damaged")), QJsonValue(false));
    QCOMPARE(after.value(QStringLiteral("pages")).toArray().size(),
             dumpOf(sample).value(QStringLiteral("pages")).toArray().size());
}

// A page in the 3.5 layout (no pictures, texts without rotation, arrows only) comes out in 7.0.
void TestQuillmarkTool::resaveConvertsOlderFormats()
{
    QByteArray bytes;
    {
        // The bytes are laid out by hand in the older layout. First comes the format pair 3 and 5,
        // then the page's title, date and HTML, then one text and one arrow, each preceded by a 1.
        QDataStream s(&bytes, QIODevice::WriteOnly);
        s.setVersion(23);
        s << qint32(3) << qint32(5);
        s << QStringLiteral("Old page") << QStringLiteral("01.02.2003 04:05") << QStringLiteral("<p>old</p>");
        s << qint32(1);
        s << QStringLiteral("plain old text");
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(10);
        FontStream::write(s, font);
        s << QColor(Qt::blue) << QPointF(5, 6);
        s << qint32(1) << QLineF(0, 0, 40, 30) << QColor(Qt::red) << QPointF(7, 8);
    }
    const QString old = path(QStringLiteral("old.nts"));
    const QString converted = path(QStringLiteral("converted.nts"));
    QVERIFY(writeAll(old, bytes));
    // The dump reads the hand-written file as format 3.5.
    QCOMPARE(dumpOf(old).value(QStringLiteral("format")).toArray(), (QJsonArray{3, 5}));

    QCOMPARE(runTool({QStringLiteral("resave"), old, converted}).exitCode, 0);
    // The resaved file starts with three big-endian 32-bit integers, 7, 0 and 1. The first two are
    // the format the dump reports next.
    QVERIFY(readAll(converted).startsWith(QByteArray::fromHex("00000007"
                                                              "00000000"
                                                              "00000001")));
    const QJsonObject dump = dumpOf(converted);
    QCOMPARE(dump.value(QStringLiteral("format")).toArray(), (QJsonArray{7, 0}));
    const QJsonArray pages = dump.value(QStringLiteral("pages")).toArray();
    QCOMPARE(pages.size(), 1);
    const QJsonObject page = pages.first().toObject();
    QCOMPARE(page.value(QStringLiteral("title")).toString(), QStringLiteral("Old page"));
    QCOMPARE(page.value(QStringLiteral("date")).toString(), QStringLiteral("01.02.2003 04:05"));
    const QJsonArray texts = page.value(QStringLiteral("texts")).toArray();
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first().toObject().value(QStringLiteral("plain")).toString(),
             QStringLiteral("plain old text"));
    // The text keeps the blue it was written with, in the dump's colour notation.
    QCOMPARE(texts.first().toObject().value(QStringLiteral("color")).toString(), QStringLiteral("#ff0000ff"));
    const QJsonArray arrows = page.value(QStringLiteral("arrows")).toArray();
    QCOMPARE(arrows.size(), 1);
    QCOMPARE(arrows.first().toObject().value(QStringLiteral("line")).toArray(), (QJsonArray{0, 0, 40, 30}));
    // The arrow's line and position come through as written.
    QCOMPARE(arrows.first().toObject().value(QStringLiteral("pos")).toArray(), (QJsonArray{7, 8}));
}

void TestQuillmarkTool::damagedFile_data()
{
    QTest::addColumn<int>("keep");  // bytes kept from the sample; negative: all but that many
    QTest::addColumn<int>("pages"); // pages still shown
    QTest::newRow("header only") << 12 << 0;
    QTest::newRow("inside the first picture") << 2000 << 0;
    // The sample has five pages, as runsWithoutDisplay shows. Losing only its last byte still
    // leaves the first four readable.
    QTest::newRow("last byte missing") << -1 << 4;
}

// A damaged file still shows what could be read, says so, and fails.
void TestQuillmarkTool::damagedFile()
{
    QFETCH(int, keep);
    QFETCH(int, pages);
    const QByteArray full = readAll(sample);
    const QString damaged = path(QStringLiteral("damaged.nts"));
    // left(12) keeps only the header, left(2000) ends inside the first picture, and chopped(1)
    // drops only the final byte.
    QVERIFY(writeAll(damaged, keep >= 0 ? full.left(keep) : full.chopped(-keep)));

    const ToolRun run = runTool({QStringLiteral("dump"), damaged});
    // Damage gives exit status 1, and the partial dump still goes to standard output.
    QCOMPARE(run.exitCode, 1);
    const QJsonObject dump = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(dump.value(QStringLiteral("damaged")), QJsonValue(true));
    // In every row the format comes from the intact header.
    QCOMPARE(dump.value(QStringLiteral("format")).toArray(), (QJsonArray{7, 0}));
    QCOMPARE(dump.value(QStringLiteral("pages")).toArray().size(), pages);
    // When pages survive, the first one's title must match the intact sample's.
    if (pages > 0) {
        QCOMPARE(
            dump.value(QStringLiteral("pages")).toArray().first().toObject().value(QStringLiteral("title")),
            dumpOf(sample)
                .value(QStringLiteral("pages"))
                .toArray()
                .first()
                .toObject()
                .value(QStringLiteral("title")));
    }
    const QStringList lines = run.errLines();
    QCOMPARE(lines.size(), 1);
    // One line, naming the file and saying it is damaged.
    QVERIFY2(
        lines.first().startsWith(QStringLiteral("quillmark-tool: ") + damaged + QStringLiteral(": damaged")),
        qPrintable(lines.first()));
}

void TestQuillmarkTool::damagedInputWritesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("outName");
    QTest::newRow("urf") << QStringLiteral("urf") << QStringLiteral("kept.urf");
    QTest::newRow("resave") << QStringLiteral("resave") << QStringLiteral("kept.nts");
}

// An export or copy of part of the pages would replace (or shrink by merging) a good file.
void TestQuillmarkTool::damagedInputWritesNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, outName);
    const QString damaged = path(QStringLiteral("cut.nts"));
    // The sample without its final byte.
    QVERIFY(writeAll(damaged, readAll(sample).chopped(1)));
    const QString out = path(outName);
    // Known earlier content, which the refused command must leave untouched.
    QVERIFY(writeAll(out, "previous content\n"));

    const ToolRun run = runTool({command, damaged, out});
    QCOMPARE(run.exitCode, 1);
    // The target is byte for byte what it was.
    QCOMPARE(readAll(out), QByteArray("previous content\n"));
    const QStringList lines = run.errLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.first().contains(damaged));
    // The message names both the damaged input and the output that was not written.
    QVERIFY(lines.first().contains(out + QStringLiteral(" not written")));
}

void TestQuillmarkTool::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("epoch");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // what the one line on standard error must contain

    // {tmp} is expanded in failures, so the expected messages carry the real path.
    const QString missing = QStringLiteral("{tmp}/no-such-file.nts");
    QTest::newRow("dump of a missing file") << QStringList{QStringLiteral("dump"), missing} << QString() << 1
                                            << missing + QStringLiteral(": no such file");
    QTest::newRow("urf of a missing file")
        << QStringList{QStringLiteral("urf"), missing, QStringLiteral("{tmp}/x.urf")} << QString() << 1
        << missing + QStringLiteral(": no such file");
    QTest::newRow("resave of a missing file")
        << QStringList{QStringLiteral("resave"), missing, QStringLiteral("{tmp}/x.nts")} << QString() << 1
        << missing + QStringLiteral(": no such file");
    QTest::newRow("directory") << QStringList{QStringLiteral("dump"), QStringLiteral("{tmp}/folder.nts")}
                               << QString() << 1 << QStringLiteral("{tmp}/folder.nts: is a directory");
    QTest::newRow("urf into a missing directory")
        << QStringList{QStringLiteral("urf"), QStringLiteral("{sample}"), QStringLiteral("{tmp}/none/x.urf")}
        << QString() << 1 << QStringLiteral("{tmp}/none/x.urf: cannot be written");
    QTest::newRow("resave into a missing directory")
        << QStringList{QStringLiteral("resave"), QStringLiteral("{sample}"),
                       QStringLiteral("{tmp}/none/x.nts")}
        << QString() << 1 << QStringLiteral("{tmp}/none/x.nts: cannot be written");

    // The usage errors from here on exit with 2. The file errors above exit with 1.
    QTest::newRow("no arguments") << QStringList{} << QString() << 2 << QStringLiteral("no command given");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("print"), QStringLiteral("{sample}")}
                                     << QString() << 2 << QStringLiteral("unknown command \"print\"");
    QTest::newRow("dump without a file") << QStringList{QStringLiteral("dump")} << QString() << 2
                                         << QStringLiteral("usage: quillmark-tool dump FILE.nts");
    QTest::newRow("dump with two files")
        << QStringList{QStringLiteral("dump"), QStringLiteral("{sample}"), QStringLiteral("{sample}")}
        << QString() << 2 << QStringLiteral("usage: quillmark-tool dump FILE.nts");
    QTest::newRow("urf without output")
        << QStringList{QStringLiteral("urf"), QStringLiteral("{sample}")} << QString() << 2
        << QStringLiteral("usage: quillmark-tool urf FILE.nts OUT");
    QTest::newRow("resave without output")
        << QStringList{QStringLiteral("resave"), QStringLiteral("{sample}")} << QString() << 2
        << QStringLiteral("usage: quillmark-tool resave IN.nts OUT.nts");
    QTest::newRow("empty file name") << QStringList{QStringLiteral("dump"), QString()} << QString() << 2
                                     << QStringLiteral("empty file name");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate"), QStringLiteral("dump"),
                                                   QStringLiteral("{sample}")}
                                    << QString() << 2 << QStringLiteral("frobnicate");
    // Only this row sets an epoch, and its value is not a number.
    QTest::newRow("malformed SOURCE_DATE_EPOCH")
        << QStringList{QStringLiteral("urf"), QStringLiteral("{sample}"), QStringLiteral("{tmp}/e.urf")}
        << QStringLiteral("yesterday") << 2 << QStringLiteral("SOURCE_DATE_EPOCH");
    // Exporting onto the input file itself is refused as a usage error.
    QTest::newRow("export over the notes file")
        << QStringList{QStringLiteral("urf"), QStringLiteral("{sample}"), QStringLiteral("{sample}")}
        << QString() << 2 << QStringLiteral("must not be the notes file itself");
}

void TestQuillmarkTool::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, epoch);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // The placeholders in the arguments are expanded here, and in the message further down.
    for (QString &argument : arguments)
        argument = expand(argument);
    const QByteArray sampleBefore = readAll(sample);

    const ToolRun run = runTool(arguments, toolEnvironment(epoch));
    // The tool must have finished before its exit code is trusted.
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, QByteArray());
    const QStringList lines = run.errLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QLatin1String("quillmark-tool: ")), qPrintable(lines.first()));
    QVERIFY2(lines.first().contains(expand(message)), qPrintable(lines.first()));
    // No failure may alter the sample or leave x.urf or e.urf behind.
    QCOMPARE(readAll(sample), sampleBefore);
    QVERIFY(!QFile::exists(path(QStringLiteral("x.urf"))));
    QVERIFY(!QFile::exists(path(QStringLiteral("e.urf"))));
}

void TestQuillmarkTool::helpAndVersion_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("expected");
    // Fragments the help text must contain, for both help options.
    const QStringList help{QStringLiteral("Usage: "),           QStringLiteral("dump FILE.nts"),
                           QStringLiteral("urf FILE.nts OUT"),  QStringLiteral("resave IN.nts OUT.nts"),
                           QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("Exit status")};
    QTest::newRow("--help") << QStringLiteral("--help") << help;
    QTest::newRow("-h") << QStringLiteral("-h") << help;
    QTest::newRow("--version") << QStringLiteral("--version")
                               << QStringList{QStringLiteral("quillmark-tool 7.0.0\n")};
    QTest::newRow("-v") << QStringLiteral("-v") << QStringList{QStringLiteral("quillmark-tool 7.0.0\n")};
}

void TestQuillmarkTool::helpAndVersion()
{
    QFETCH(QString, option);
    QFETCH(QStringList, expected);
    const ToolRun run = runTool({option});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QString out = QString::fromUtf8(run.out);
    for (const QString &text : expected)
        QVERIFY2(out.contains(text), qPrintable(out));
    // Only the version options contain a 'v'; "--help" and "-h" do not. For them the output must
    // be exactly that one line.
    if (option.contains(QLatin1Char('v')))
        QCOMPARE(out, expected.first());
}

// Pipelines have no display; the tool must not need one, nor need to be told.
void TestQuillmarkTool::runsWithoutDisplay()
{
    QProcessEnvironment env = toolEnvironment();
    // With the platform choice and both display variables removed, the tool must still dump all
    // five pages with nothing on standard error.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const ToolRun run = runTool({QStringLiteral("dump"), sample}, env);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(QJsonDocument::fromJson(run.out).object().value(QStringLiteral("pages")).toArray().size(), 5);
}

// QTEST_MAIN needs only the class declaration, so the member functions defined after it still run
// as test slots.
QTEST_MAIN(TestQuillmarkTool)
void TestQuillmarkTool::targetsAndInputs_data()
{
    // Shell lines run in a fresh folder holding s.nts; $T is the tool. "run" is checked for its exit
    // status and its one line on standard error (none when message is empty), then "kept" must hold.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("run");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("kept");
    // A first export into r.urf with its output thrown away, used as setup by the merge rows.
    const QString urf = QStringLiteral("$T urf s.nts r.urf >/dev/null 2>&1; ");
    // rc is a plain text file, which every row that uses it checks is left unchanged.
    const QString rc = QStringLiteral("echo 'alias ls=ls' > rc; ");
    // A link named like a result file points at a dot file in another folder. The tool refuses and
    // names the link's target, which keeps its content.
    QTest::newRow("result file linking to a dot file")
        << "mkdir f v; cp s.nts f/review.nts; echo 'alias ls=ls' > v/.bashrc; ln -s ../v/.bashrc "
           "f/review_notes.urf"
        << "$T urf f/review.nts f/review_notes.urf" << 1 << "v/.bashrc, which is not a result file"
        << "test \"$(cat v/.bashrc)\" = 'alias ls=ls'";
    QTest::newRow("text file as result file") << rc << "$T urf s.nts rc" << 1 << "rc: is not a result file"
                                              << "grep -qx 'alias ls=ls' rc";
    // Through a link to a real result file, the merge happens in the target. The link survives and
    // the edited F verdict is kept.
    QTest::newRow("link to a result file, merged through")
        << urf + "sed -i '0,/result,E,/s//result,F,/' r.urf; ln -s r.urf l.urf"
        << "$T urf s.nts l.urf" << 0 << ""
        << "test -L l.urf && grep -q result,F, r.urf";
    // One F verdict is set and the first param value gets "gone " put in front of it. The export
    // still exits with 0, prints one line about one verdict of the existing file, and the F is not
    // carried over.
    QTest::newRow("verdict that cannot come over")
        << urf + "sed -i '0,/result,E,/s//result,F,/; 0,/param,\"/s//&gone /' r.urf"
        << "$T urf s.nts r.urf" << 0 << "1 verdict(s) of the existing file"
        << "! grep -q result,F, r.urf";
    // truncate pads the file to 70 MiB, 73400320 bytes, above the 64 MB bound the message names.
    // The file must keep that size.
    QTest::newRow("result file over the merge bound")
        << "echo version,5.000 > big.urf; truncate -s 70M big.urf"
        << "$T urf s.nts big.urf" << 1 << "larger than 64 MB"
        << "test $(stat -c %s big.urf) = 73400320";
    // A notes target that links to a text file is refused, naming the text file, which keeps its
    // content.
    QTest::newRow("notes link to a text file")
        << rc + "ln -s rc l.nts"
        << "$T resave s.nts l.nts" << 1 << "rc, which is not a notes file"
        << "grep -qx 'alias ls=ls' rc";
    // A link to a file that does not exist. x.pdf must still not exist afterwards.
    QTest::newRow("PDF link to nothing") << "ln -s x.pdf l.pdf"
                                         << "$T pdf s.nts l.pdf" << 1 << "x.pdf, which does not exist"
                                         << "test ! -e x.pdf";
    // An image output folder that already holds a link pointing out of it makes the command fail,
    // and rc stays as it was.
    QTest::newRow("image set file linking out") << rc + "mkdir i; ln -s ../rc i/title_1.txt"
                                                << "$T images s.nts i" << 1 << "is a link"
                                                << "grep -qx 'alias ls=ls' rc";
    // timeout ends the run after 20 seconds should the tool wait on the FIFO or read /dev/zero
    // without end. Both inputs must be refused as not regular files.
    QTest::newRow("FIFO input") << "mkfifo p.nts"
                                << "timeout 20 $T dump p.nts" << 1 << "not a regular file"
                                << "true";
    QTest::newRow("input linking to /dev/zero") << "ln -s /dev/zero z.nts"
                                                << "timeout 20 $T dump z.nts" << 1 << "not a regular file"
                                                << "true";
    // 251 'n' characters plus ".nts" make a 255-character name. The second resave writes over a
    // file of that name that already exists.
    const QString longName = QStringLiteral("%1.nts").arg(QString(251, QLatin1Char('n')));
    QTest::newRow("255-byte name saved twice")
        << "" << QStringLiteral("$T resave s.nts %1 && $T resave s.nts %1").arg(longName) << 0 << ""
        << "test -s " + longName;
    // Without a temporary file beside it (a folder the user may not create files in), a result
    // file is not written in place; root is denied that too once it drops its override.
    QTest::newRow("result file in a closed folder")
        << "mkdir c; $T urf s.nts c/r.urf; cp c/r.urf r.urf; chmod 555 c"
        << "test $(id -u) = 0 && P='setpriv --bounding-set=-dac_override,-dac_read_search'; $P $T urf s.nts "
           "c/r.urf"
        << 1 << "never written in place"
        << "chmod 755 c; cmp c/r.urf r.urf";
    // Each command runs under ulimit -f 1, a file size limit far below what it writes. It must
    // fail with "cannot be written" and leave nothing in the folder but s.nts.
    for (const char *command : {"resave s.nts o.nts", "pdf s.nts o.pdf", "images s.nts o", "urf s.nts o.urf"})
        QTest::newRow(qPrintable(QStringLiteral("size limit: %1").arg(QLatin1String(command))))
            << "" << QStringLiteral("ulimit -f 1; $T %1").arg(QLatin1String(command)) << 1
            << "cannot be written"
            << "test -z \"$(ls -A | grep -v '^s.nts$')\"";
}

void TestQuillmarkTool::targetsAndInputs()
{
    QFETCH(QString, setup);
    QFETCH(QString, run);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, kept);
    QTemporaryDir folder;
    QVERIFY(QFile::copy(sample, folder.filePath(QStringLiteral("s.nts"))));
    // Each call runs one shell line in the folder, with the tool's path in $T. A run that does not
    // exit normally reports -1, and only standard error is kept.
    const auto shell = [&folder](const QString &line) {
        QProcess process;
        QProcessEnvironment env = toolEnvironment();
        env.insert(QStringLiteral("T"), QStringLiteral(QUILLMARK_TOOL));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder.path());
        process.start(QStringLiteral("sh"), {QStringLiteral("-c"), line});
        // Waits up to 120 seconds for the shell line.
        process.waitForFinished(120000);
        return std::make_pair(process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                              QString::fromUtf8(process.readAllStandardError()));
    };
    // The setup's status and output are not checked.
    shell(setup);
    const auto [status, err] = shell(run);
    QCOMPARE(status, exitCode);
    // Exactly one line on standard error when a message is expected, and none when it is not.
    QCOMPARE(err.count(QLatin1Char('\n')), message.isEmpty() ? 0 : 1);
    QVERIFY2(err.contains(message), qPrintable(err));
    // The kept line must exit with 0. It checks the files the run was not allowed to change.
    QCOMPARE(shell(kept).first, 0);
}

#include "tst_quillmarktool.moc"
