// `cmake --install` into a temporary prefix: every file a desktop needs is there and valid, the
// installed programs run, and the MIME type recognises notes files by name and by content.

#include <QDir>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Each test inspects one shared installation into a temporary prefix, made once by initTestCase;
// if that install fails, the whole test case stops before any other test runs.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFileInstalled_data();
    void everyFileInstalled();
    void desktopEntryIsValid();
    void programsRun_data();
    void programsRun();
    void notesFilesAreRecognised();

private:
    // Turns a path relative to the install prefix, such as "bin/quillmark", into an absolute path
    // inside the temporary directory.
    QString installed(const QString &relative) const { return prefix.filePath(relative); }
    // Starts a program, waits up to two minutes and returns its exit code. Standard output and
    // standard error are merged, so the output buffer gets both. The buffer is filled only when
    // the program ends normally. The default environment is the test's own, and a caller can pass
    // a changed one for the child.
    static int run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr,
                   const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        // A timeout or a crash returns -1, which no normal exit code takes, so any check that
        // expects 0 fails.
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        if (output)
            *output = process.readAll();
        return process.exitCode();
    }

    // Every test shares this directory, and it is deleted with the test object.
    QTemporaryDir prefix;
};

// QUILL_CMAKE and QUILL_BUILD_DIR must be string-literal macros given at build time. The install
// goes to the temporary prefix only, so nothing is written to the system.
void TestInstall::initTestCase()
{
    QVERIFY(prefix.isValid());
    QByteArray output;
    const int status = run(QStringLiteral(QUILL_CMAKE),
                           {QStringLiteral("--install"), QStringLiteral(QUILL_BUILD_DIR),
                            QStringLiteral("--prefix"), prefix.path()},
                           &output);
    // On failure, cmake's merged output becomes the failure message.
    QVERIFY2(status == 0, output.constData());
}

// Each row pairs a prefix-relative path with whether the file must carry the executable bit.
void TestInstall::everyFileInstalled_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("executable");
    QTest::newRow("viewer") << "bin/quillmark" << true;
    QTest::newRow("tool") << "bin/quillmark-tool" << true;
    QTest::newRow("desktop entry") << "share/applications/quillmark.desktop" << false;
    QTest::newRow("MIME type") << "share/mime/packages/quillmark-notes.xml" << false;
    QTest::newRow("viewer manual") << "share/man/man1/quillmark.1" << false;
    QTest::newRow("tool manual") << "share/man/man1/quillmark-tool.1" << false;
    // There is one row per hicolor size, named "icon 16", "icon 24" and so on.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QStringLiteral("icon %1").arg(size)))
            << QStringLiteral("share/icons/hicolor/%1x%1/apps/quillmark.png").arg(size) << false;
}

void TestInstall::everyFileInstalled()
{
    QFETCH(QString, file);
    QFETCH(bool, executable);
    const QFileInfo info(installed(file));
    // An empty file counts as not installed.
    QVERIFY2(info.isFile() && info.size() > 0, qPrintable(file));
    // The check runs both ways: programs must be executable, and data files such as the desktop
    // entry or the manuals must not be.
    QCOMPARE(info.isExecutable(), executable);
    if (file.endsWith(QLatin1String(".png"))) {
        // Each size directory holds the icon drawn at that size.
        const int size = file.section(QLatin1Char('/'), 3, 3).section(QLatin1Char('x'), 0, 0).toInt();
        // If the PNG cannot be read, QImage gives a null size, so this also catches a corrupt
        // icon.
        QCOMPARE(QImage(info.filePath()).size(), QSize(size, size));
    }
}

// The test fails, and does not skip, when desktop-file-validate is absent.
void TestInstall::desktopEntryIsValid()
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    QVERIFY2(!validator.isEmpty(), "desktop-file-validate (desktop-file-utils) is needed");
    QByteArray output;
    QCOMPARE(run(validator, {installed(QStringLiteral("share/applications/quillmark.desktop"))}, &output), 0);
    // The validator can print warnings and still exit with 0, so empty output is required too.
    QCOMPARE(output, QByteArray());
    QFile entry(installed(QStringLiteral("share/applications/quillmark.desktop")));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    // The newline on each side makes each check match a whole line, not part of a longer key or
    // value.
    QVERIFY(text.contains("\nExec=quillmark %f\n"));
    QVERIFY(text.contains("\nIcon=quillmark\n"));
    QVERIFY(text.contains("\nMimeType=application/x-quillmark-notes;\n"));
}

void TestInstall::programsRun_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tool version") << "bin/quillmark-tool" << QStringList{"--version"}
                                  << "quillmark-tool 7.0.0";
    // The expected text only has to appear somewhere in the merged help output.
    QTest::newRow("tool pdf help") << "bin/quillmark-tool" << QStringList{"--help"} << "images IN.nts DIR";
    QTest::newRow("viewer help") << "bin/quillmark" << QStringList{"--help"} << "--edit";
}

void TestInstall::programsRun()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QByteArray output;
    // The program runs from the installed prefix, not from the build tree.
    QCOMPARE(run(installed(program), arguments, &output), 0);
    QVERIFY2(output.contains(expected.toUtf8()), output.constData());
}

void TestInstall::notesFilesAreRecognised()
{
    // The test fails, and does not skip, when update-mime-database is absent.
    const QString update = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    QVERIFY2(!update.isEmpty(), "update-mime-database (shared-mime-info) is needed");
    // What the package's trigger does on a real system, here on the temporary prefix only.
    QByteArray output;
    QCOMPARE(run(update, {installed(QStringLiteral("share/mime"))}, &output), 0);

    // A lookup that sees only the temporary prefix and the system's own types.
    QTemporaryDir work;
    // Two copies of the sample are made. The ".nts" one can be matched by name, and the one
    // without an extension only by its content.
    QVERIFY(QFile::copy(QStringLiteral(QUILL_SAMPLE_FILE), work.filePath(QStringLiteral("review.nts"))));
    QVERIFY(QFile::copy(QStringLiteral(QUILL_SAMPLE_FILE), work.filePath(QStringLiteral("no-extension"))));
    QFile other(work.filePath(QStringLiteral("other.bin")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    // The length is given explicitly because the data holds NUL bytes, and the char-pointer
    // constructor would stop at the first one.
    other.write(QByteArray("\0\0\0\x06\0\0\0\0 not notes", 19));
    other.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The temporary prefix is searched first, then the system's types. XDG_DATA_HOME points at a
    // directory that is never created, so the user's own MIME definitions cannot change the
    // answer.
    env.insert(QStringLiteral("XDG_DATA_DIRS"),
               installed(QStringLiteral("share")) + QStringLiteral(":/usr/share"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), work.filePath(QStringLiteral("home")));
    // QMimeDatabase reads the folders once per process, so the lookup runs in a child: this test
    // itself, asked to answer one question.
    for (const auto &[file, type] : {std::pair{"review.nts", "application/x-quillmark-notes"},
                                     std::pair{"no-extension", "application/x-quillmark-notes"},
                                     std::pair{"other.bin", "application/octet-stream"}}) {
        QByteArray answer;
        // The child is this same executable. main sees "--mime-of" and prints only the type name.
        QCOMPARE(run(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--mime-of"), work.filePath(QLatin1String(file))}, &answer, env),
                 0);
        // trimmed() removes the newline that the child's printf adds.
        QCOMPARE(answer.trimmed(), QByteArray(type));
    }
}

// A custom main, instead of QTEST_MAIN, lets the child lookup mode exit before the test framework
// starts.
int main(int argc, char *argv[])
{
    // Child mode needs exactly the flag and one file path. Any other argument list runs the tests.
    if (argc == 3 && qstrcmp(argv[1], "--mime-of") == 0) {
        QCoreApplication app(argc, argv);
        // mimeTypeForFile with its default mode uses both the file name and its content, which the
        // "no-extension" case needs.
        std::printf("%s\n",
                    qPrintable(QMimeDatabase().mimeTypeForFile(QString::fromLocal8Bit(argv[2])).name()));
        return 0;
    }
    QApplication app(argc, argv);
    TestInstall test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_install.moc"
