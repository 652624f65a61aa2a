// A review kept in Git: two reviewers' branches merged through the tool as the merge driver, and
// the inputs the driver must refuse.

#include "io/notesfile.h"
#include "io/notesnotation.h"
#include "toolrunner.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

void save(const QString &path, const QString &notes, qint32 major = 7)
{
    TestKit::PageModel document;
    NotesNotation::fill(document, notes);
    QVERIFY(NotesFile::saveNotesFile(path, document, major).ok);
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
    QTemporaryDir dir;
    // Runs git in the repository; answers its exit status.
    int git(const QStringList &arguments, QByteArray *out = nullptr)
    {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral("git"), arguments);
        process.waitForFinished(60000);
        if (out)
            *out = process.readAllStandardOutput();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

void TestNotesGit::badInput_data()
{
    QTest::addColumn<int>("broken"); // 0 BASE, 1 OURS, 2 THEIRS
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("ours no notes file") << 1 << QByteArray("<<<<<<< HEAD\n") << "OURS %1: not a notes file";
    QTest::newRow("base damaged") << 0 << QByteArray() << "BASE %1: damaged notes file";
    QTest::newRow("other format") << 2 << QByteArray()
                                  << "the three files are notes files of different formats";
}

void TestNotesGit::badInput()
{
    QFETCH(int, broken);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QStringList files;
    for (const char *name : {"base.nts", "ours.nts", "theirs.nts"}) {
        files << dir.filePath(QLatin1String(name));
        save(files.constLast(), QStringLiteral("1/A/x/O/ann1"), files.size() == 3 && broken == 2 ? 8 : 7);
    }
    QFile file(files.at(broken));
    if (!bytes.isEmpty() || broken == 0) {
        const QByteArray whole = TestKit::readFile(files.at(broken));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes.isEmpty() ? whole.left(whole.size() - 40) : bytes);
        file.close();
    }
    const QString out = dir.filePath(QStringLiteral("out.nts"));
    const ToolRun run =
        runTool({QStringLiteral("merge"), files[0], files[1], files[2], QStringLiteral("-o"), out});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY2(run.errLines().constFirst().startsWith(QStringLiteral("quillmark-tool: ") +
                                                    error.arg(files.at(broken))),
             run.err.constData());
    QVERIFY(!QFile::exists(out));
}

void TestNotesGit::mergeBranches_data()
{
    QTest::addColumn<QString>("bobsA"); // the first note as bob leaves it
    QTest::addColumn<int>("mergeStatus");
    QTest::addColumn<QString>("merged");
    QTest::newRow("clean") << "1/A/x/O/" << 0 << "A/x2/O/;B/y/F/ann1,bob2;C/z/O/;D/w/Q/";
    QTest::newRow("both changed a note")
        << "1/A/x3/O/" << 1 << "A/x2/O/;A (conflict copy)/x3/Q/;B/y/F/ann1,bob2;C/z/O/;D/w/Q/";
}

void TestNotesGit::mergeBranches()
{
    QFETCH(QString, bobsA);
    QFETCH(int, mergeStatus);
    QFETCH(QString, merged);
    QVERIFY(dir.isValid());
    QDir(dir.filePath(QStringLiteral("repo"))).removeRecursively();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("repo")));
    const QString repo = dir.filePath(QStringLiteral("repo"));
    const QString tool = QStringLiteral(QUILLMARK_TOOL);
    const QString notes = repo + QStringLiteral("/review.nts");
    QFile attributes(repo + QStringLiteral("/.gitattributes"));
    QVERIFY(attributes.open(QIODevice::WriteOnly));
    attributes.write("*.nts merge=quillmark diff=quillmark\n");
    attributes.close();
    const QList<QStringList> setUp{
        {"init", "-q", "-b", "main", repo},
        {"-C", repo, "config", "user.name", "Test"},
        {"-C", repo, "config", "user.email", "test@example.com"},
        {"-C", repo, "config", "commit.gpgsign", "false"},
        {"-C", repo, "config", "merge.quillmark.driver", tool + " merge %O %A %B -o %A"},
        {"-C", repo, "config", "diff.quillmark.textconv", tool + " diff-text"},
    };
    for (const QStringList &arguments : setUp)
        QCOMPARE(git(arguments), 0);
    const auto commit = [&](const QString &version) {
        save(notes, version);
        return git({"-C", repo, "add", "-A"}) + git({"-C", repo, "commit", "-q", "-m", "notes"});
    };
    QCOMPARE(commit(QStringLiteral("1/A/x/O/;2/B/y/O/")), 0);
    QCOMPARE(git({"-C", repo, "checkout", "-q", "-b", "bob"}), 0);
    QCOMPARE(commit(bobsA + QStringLiteral(";2/B/y/F/bob2;4/D/w/Q/")), 0);
    QCOMPARE(git({"-C", repo, "checkout", "-q", "main"}), 0);
    QCOMPARE(commit(QStringLiteral("1/A/x2/O/;2/B/y/O/ann1;3/C/z/O/")), 0);
    QByteArray diff;
    QCOMPARE(git({"-C", repo, "diff", "HEAD~1", "--", "review.nts"}, &diff), 0);
    QVERIFY2(diff.contains("\n-  comment x\n+  comment x2\n") && diff.contains("\n+  title C\n"),
             diff.constData());

    QCOMPARE(git({"-C", repo, "merge", "--no-edit", "bob"}), mergeStatus);
    TestKit::PageModel document;
    const NotesFile::ReadResult read = NotesFile::loadNotesFile(notes, document, TestKit::sceneFactory());
    QVERIFY(read.opened && !read.damaged);
    QCOMPARE(NotesNotation::described(document), merged);
}

QTEST_MAIN(TestNotesGit)
#include "tst_notesgit.moc"
