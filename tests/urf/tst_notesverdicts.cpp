// A note's review status in the result file and back: the letter its export writes, the merge with
// an existing file, and the verdicts of a result file read back into the status of the notes.

#include "io/notesdocument.h"
#include "io/pagemodel.h"
#include "urf/notesexport.h"
#include "urf/notesverdicts.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

// Lets ReviewStatus serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(ReviewStatus)

namespace {

// Shared by the exported note and by letterIn's probe, so both carry the same params and pair up
// in the merge.
const QRectF ViewRect(10, 20, 100, 50);

// A default Review means the note has no review data, so it exports with letter E.
void addPage(NotesDocument &document, const Review &review = Review())
{
    NotesDocument::Note note;
    note.title = QStringLiteral("Via check");
    note.hasViewRect = true;
    note.viewRect = ViewRect;
    note.review = review;
    document.appendPage(note);
}

// The given status and letter overwrite those of the fresh review.
Review reviewWith(ReviewStatus status, const QString &letter = QString())
{
    Review review = NotesDocument::newReview(QStringLiteral("Ada"));
    review.status = status;
    review.verdictLetter = letter;
    return review;
}

// The letter of the one result in a result file.
char letterIn(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    ZukenUrfFile read;
    read.readFile(&file);
    // The probe holds one unreviewed result with the note's title and rectangle, and the read file
    // is merged into it. The probe takes a verdict only from a result with equal params, so the
    // returned letter is the file's verdict for that note, or E if nothing matched.
    ZukenUrfFile probe = NotesExport::emptyNotesFile(path);
    NotesExport::notesCase(probe).results.insert(
        0, NotesExport::noteResult(QStringLiteral("Via check"), ViewRect, {}));
    probe.mergeFrom(read);
    return ZukenUrfResult::typeLetter(NotesExport::notesCase(probe).results.value(0).type);
}

} // namespace

class TestNotesVerdicts : public QObject
{
    Q_OBJECT

private slots:
    void mappingBothWays_data();
    void mappingBothWays();
    void mergeWithExistingFile_data();
    void mergeWithExistingFile();
};

void TestNotesVerdicts::mappingBothWays_data()
{
    QTest::addColumn<ReviewStatus>("status");
    QTest::addColumn<QString>("verdictLetter");
    QTest::addColumn<char>("letter");
    QTest::newRow("Open") << ReviewStatus::Open << QString() << 'E';
    QTest::newRow("Question") << ReviewStatus::Question << QString() << 'Q';
    QTest::newRow("Fixed") << ReviewStatus::Fixed << QString() << 'F';
    QTest::newRow("Accepted") << ReviewStatus::Accepted << QString() << 'A';
    QTest::newRow("Rejected") << ReviewStatus::Rejected << QString() << 'N';
    QTest::newRow("M kept as its letter") << ReviewStatus::Open << QStringLiteral("M") << 'M';
}

void TestNotesVerdicts::mappingBothWays()
{
    QFETCH(ReviewStatus, status);
    QFETCH(QString, verdictLetter);
    QFETCH(char, letter);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("review.urf"));
    NotesDocument reviewed;
    addPage(reviewed, reviewWith(status, verdictLetter));
    QVERIFY(NotesExport::exportNotes(&reviewed, path));
    QCOMPARE(letterIn(path), letter);

    // Read back into the same note of a document without review data.
    NotesDocument home;
    addPage(home);
    // apply counts the notes it changed: a file holding E changes nothing, and any other verdict
    // changes the one note.
    QCOMPARE(NotesVerdicts::apply(home, path), letter == 'E' ? 0 : 1);
    QCOMPARE(home.review(0).status, status);
    QCOMPARE(home.review(0).verdictLetter, verdictLetter);
    // Only the E case leaves the review null. Every other letter creates review data carrying the
    // exported status and verdict letter.
    QCOMPARE(home.review(0).isNull(), letter == 'E');
    // Once home, the same verdicts change nothing more.
    QCOMPARE(NotesVerdicts::apply(home, path), 0);
}

// Each row writes a file holding the existing letter, exports a second document over it, and reads
// which letter survives. A note without review data, or an Open one, takes the file's verdict; a
// Fixed or Question note keeps its own.
void TestNotesVerdicts::mergeWithExistingFile_data()
{
    QTest::addColumn<bool>("reviewed");
    QTest::addColumn<ReviewStatus>("status");
    QTest::addColumn<char>("existing"); // letter in the file the export merges with
    QTest::addColumn<char>("written");
    QTest::newRow("no review data, verdict in the file") << false << ReviewStatus::Open << 'F' << 'F';
    QTest::newRow("Open note, verdict in the file") << true << ReviewStatus::Open << 'A' << 'A';
    QTest::newRow("Fixed note, other verdict in the file") << true << ReviewStatus::Fixed << 'N' << 'F';
    QTest::newRow("Question note, no verdict in the file") << true << ReviewStatus::Question << 'E' << 'Q';
}

void TestNotesVerdicts::mergeWithExistingFile()
{
    QFETCH(bool, reviewed);
    QFETCH(ReviewStatus, status);
    QFETCH(char, existing);
    QFETCH(char, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("review.rst"));
    NotesDocument given;
    // E comes from a note without review data. Any letter other than E, F and A falls through to
    // Rejected, which is written as N.
    addPage(given, existing == 'E'   ? Review()
                   : existing == 'F' ? reviewWith(ReviewStatus::Fixed)
                   : existing == 'A' ? reviewWith(ReviewStatus::Accepted)
                                     : reviewWith(ReviewStatus::Rejected));
    QVERIFY(NotesExport::exportNotes(&given, path));

    NotesDocument document;
    addPage(document, reviewed ? reviewWith(status) : Review());
    QVERIFY(NotesExport::exportNotes(&document, path));
    QCOMPARE(letterIn(path), written);
}

QTEST_MAIN(TestNotesVerdicts)
#include "tst_notesverdicts.moc"
