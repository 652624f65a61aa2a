// A review kept in Git: two reviewers' branches merged through the tool as the merge driver, and
// the inputs the driver must refuse.

#include "io/notesfile.h"
#include "io/notesnotation.h"
#include "toolrunner.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a page model from the compact notation used across this file and saves it with the given
// major format number, 7 by default. The save must succeed.
void save(const QString &path, const QString &notes, qint32 major = 7)
{
    TestKit::PageModel document;
    NotesNotation::fill(document, notes);
    QVERIFY(NotesFile::saveNotesFile(path, document, major).ok);
}

// Runs git in the repository; answers its exit status.
int git(const QString &repo, const QStringList &arguments)
{
    // -C runs git in the repository. QProcess::execute blocks until git ends and returns its exit
    // code, or a negative value if git could not be started or crashed.
    return QProcess::execute(QStringLiteral("git"), QStringList{QStringLiteral("-C"), repo} + arguments);
}

} // namespace

class TestNotesGit : public QObject
{
    Q_OBJECT

private slots:
    void badInput_data();
    void badInput();
    void mergeBranches_data();
    void mergeBranches();

private:
    // One temporary directory for the whole test object. The badInput rows reuse the same three
    // file names and overwrite them.
    QTemporaryDir dir;
};

void TestNotesGit::badInput_data()
{
    QTest::addColumn<int>("broken");       // 0 BASE, 1 OURS, 2 THEIRS
    QTest::addColumn<QByteArray>("bytes"); // "cut": the end cut off; none: a newer format
    QTest::addColumn<QString>("error");
    QTest::newRow("ours no notes file") << 1 << QByteArray("<<<<<<< HEAD\n") << "OURS %1: not a notes file";
    QTest::newRow("base damaged") << 0 << QByteArray("cut") << "BASE %1: damaged notes file";
    QTest::newRow("format") << 2 << QByteArray() << "the three files are notes files of different formats";
}

void TestNotesGit::badInput()
{
    QFETCH(int, broken);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QStringList files{dir.filePath("base.nts"), dir.filePath("ours.nts"), dir.filePath("theirs.nts")};
    for (int i = 0; i < 3; ++i)
        save(files[i], QStringLiteral("1/A/x/O/ann1"), i == broken && bytes.isEmpty() ? 8 : 7);
    QFile file(files[broken]);
    if (!bytes.isEmpty() && file.open(QIODevice::ReadWrite))
        bytes == "cut" ? file.resize(file.size() - 40) : file.write(bytes) && file.resize(bytes.size());
    file.close();
    const QString out = dir.filePath(QStringLiteral("out.nts"));
    // Refused input must end with exit status 2 and a single error line, and must write no output
    // file.
    const ToolRun run = runTool({"merge", files[0], files[1], files[2], "-o", out});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.errLines().size(), 1);
    // %1 in the expected message becomes the path of the broken file.
    QVERIFY2(run.err.startsWith("quillmark-tool: " + QString(error).replace("%1", files[broken]).toUtf8()),
             run.err.constData());
    QVERIFY(!QFile::exists(out));
}

void TestNotesGit::mergeBranches_data()
{
    // the first note as bob leaves it | git merge's exit status | the notes after the merge
    QTest::addColumn<QString>("merge");
    QTest::newRow("clean") << "1/A/x/O/ | 0 | A/x2/O/;B/y/F/ann1,bob2;C/z/O/;D/w/Q/";
    QTest::newRow("both changed")
        << "1/A/x3/O/ | 1 | A/x2/O/;A (conflict copy)/x3/Q/;B/y/F/ann1,bob2;C/z/O/;D/w/Q/";
}

void TestNotesGit::mergeBranches()
{
    QFETCH(QString, merge);
    // Splits the row into bob's first note, the expected exit status of git merge and the expected
    // notes after the merge.
    const QStringList v = merge.split(QStringLiteral(" | "));
    QTemporaryDir repoDir;
    const QString repo = repoDir.path();
    const QString tool = QStringLiteral(QUILLMARK_TOOL);
    QFile attributes(repo + QStringLiteral("/.gitattributes"));
    // The attributes route .nts files through the quillmark merge driver and diff converter
    // configured below.
    QVERIFY(attributes.open(QIODevice::WriteOnly) &&
            attributes.write("*.nts merge=quillmark diff=quillmark\n") && attributes.flush());
    // The driver gets base, ours and theirs and writes its result over %A, the file git keeps as
    // the merge result. textconv makes git diff show notes as text.
    for (const QStringList &arguments : QList<QStringList>{
             {"init", "-q", "-b", "main"},
             {"config", "user.name", "Test"},
             {"config", "user.email", "test@example.com"},
             {"config", "merge.quillmark.driver", tool + " merge %O %A %B -o %A"},
             {"config", "diff.quillmark.textconv", tool + " diff-text"},
         })
        QCOMPARE(git(repo, arguments), 0);
    // Each branch: its checkout, then the notes as its reviewer leaves them.
    for (const auto &[branch, notes] : QList<QPair<QStringList, QString>>{
             {{"add", "-A"}, "1/A/x/O/;2/B/y/O/"},
             {{"checkout", "-q", "-b", "bob"}, v[0] + ";2/B/y/F/bob2;4/D/w/Q/"},
             {{"checkout", "-q", "main"}, "1/A/x2/O/;2/B/y/O/ann1;3/C/z/O/"},
         }) {
        // The entries run in order. The first commits the starting notes on main, bob branches
        // from that commit, and main then gets its own edits, so both branches share one base.
        QCOMPARE(git(repo, branch), 0);
        save(repo + QStringLiteral("/review.nts"), notes);
        // Both add and commit must exit with 0.
        QCOMPARE(git(repo, {"add", "-A"}) + git(repo, {"commit", "-q", "--no-gpg-sign", "-m", "notes"}), 0);
    }
    // Diffs main against its parent through the converter. The diff must show the changed comment
    // and the added title C as text lines.
    QCOMPARE(git(repo, {"diff", "--output=" + dir.filePath("diff"), "HEAD~1"}), 0);
    const QByteArray diff = TestKit::readFile(dir.filePath("diff"));
    QVERIFY2(diff.contains("\n-  comment x\n+  comment x2\n") && diff.contains("\n+  title C\n"),
             diff.constData());

    // 0 for the clean row. In the conflict row, git reports 1 once the driver has written a result
    // with a conflict copy.
    QCOMPARE(git(repo, {"merge", "--no-edit", "bob"}), v[1].toInt());
    TestKit::PageModel document;
    // Even after a conflict, the file the driver wrote loads undamaged. Bob's version of the first
    // note is kept as a copy, as the expected notes show.
    QVERIFY(!NotesFile::loadNotesFile(repo + QStringLiteral("/review.nts"), document, TestKit::sceneFactory())
                 .damaged);
    QCOMPARE(NotesNotation::described(document), v[2]);
}

QTEST_MAIN(TestNotesGit)
#include "tst_notesgit.moc"
