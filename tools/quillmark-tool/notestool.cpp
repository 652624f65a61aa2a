/*
 * Implements the command-line tool. run parses the arguments with QCommandLineParser and checks
 * that the command exists, that it has the exact number of non-empty file arguments, and that only
 * its own options are set. It then sets the date clock from SOURCE_DATE_EPOCH and hands over to
 * one method per command. Each command reads its input through LoadedNotes, checks any output
 * place with FileCheck before writing, reports problems as one line on standard error through
 * complain, and returns Success, Failure, UsageError or the merge statuses. Standard output is
 * written only through print, which remembers the first failed write. Command results, help and
 * version pass through finish, which flushes standard output and turns a failed write into
 * Failure.
 */
#include "tools/quillmark-tool/notestool.h"

#include "base/clock.h"
#include "base/progress.h"
#include "io/notesdifftext.h"
#include "io/notesfile.h"
#include "io/notesmerge.h"
#include "io/notesrender.h"
#include "io/notesreport.h"
#include "io/notessearch.h"
#include "tools/quillmark-tool/loadednotes.h"
#include "tools/quillmark-tool/notesjson.h"
#include "urf/notesexport.h"
#include "urf/notesverdicts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QIODevice>
#include <QJsonDocument>
#include <QPageLayout>

#include <memory>

namespace {

// Shown in --help after the tool's description. The exit statuses it promises are the values the
// methods below return.
const char *const Commands =
    "Commands:\n"
    "  dump FILE.nts           Print the pages of a notes file as JSON.\n"
    "  urf FILE.nts OUT        Export the pages as a review result file: RST when OUT\n"
    "                          ends with \".rst\", else URF. The verdicts of an\n"
    "                          existing OUT are carried over.\n"
    "  resave IN.nts OUT.nts   Read a notes file and write it again in format 7.0.\n"
    "  pdf IN.nts OUT.pdf [--page N] [--paper A4|Letter|A3] [--landscape] [--comments]\n"
    "                          Print the pages into a PDF document, one page per\n"
    "                          note: title and date as a header, the picture with its\n"
    "                          annotations below. All pages unless --page N (from 1);\n"
    "                          A4 portrait unless told otherwise; --comments prints\n"
    "                          each note's comment under its picture.\n"
    "  verdicts IN.nts RESULT [-o OUT.nts]\n"
    "                          Read the verdicts of a review result file (URF or RST)\n"
    "                          back into the status of the notes they were exported\n"
    "                          from, and say how many notes changed. The notes are\n"
    "                          written to OUT, or back to IN when notes changed.\n"
    "  list IN.nts [--match TEXT] [--status WORD]\n"
    "                          Print one line per matching note, in page order:\n"
    "                          number, status word and title, tab-separated. TEXT\n"
    "                          is looked for, ignoring case, in titles, comments,\n"
    "                          text drawn on the pages and replies; WORD is open,\n"
    "                          question, fixed, accepted or rejected (a note without\n"
    "                          review data is open). Exit status 0 when a note\n"
    "                          matched, 1 when none did, 2 for bad arguments or an\n"
    "                          unreadable or damaged file.\n"
    "  images IN.nts DIR [--width W --height H]\n"
    "                          Write the image set into DIR (made when missing):\n"
    "                          image_N.png, title_N.txt, date_N.txt and\n"
    "                          comment_N.html for note N. Each page is drawn at its\n"
    "                          picture's own size, or scaled into W x H pixels.\n"
    "  report IN.nts OUT.csv|OUT.html\n"
    "                          Write a report of the review: a CSV table (one row\n"
    "                          per note) when OUT ends with \".csv\", else one HTML\n"
    "                          page with a picture of each note and its replies.\n"
    "  diff-text IN.nts        Print the notes as stable lines of text, for\n"
    "                          git diff (a textconv driver).\n"
    "  merge BASE OURS THEIRS -o OUT\n"
    "                          Merge two versions of a notes file made from BASE,\n"
    "                          note by note (a git merge driver). Exit status 0 when\n"
    "                          merged cleanly, 1 when notes changed on both sides\n"
    "                          were kept as conflict copies, 2 on bad input (OUT is\n"
    "                          then not written).\n"
    "\n"
    "A file that is written appears complete or not at all; a command that fails\n"
    "leaves nothing of its output behind. An output that exists and is not a\n"
    "regular file (a FIFO, a device) is refused, and so is a symbolic link unless\n"
    "it points to a file of the kind written (a link to nothing always). An\n"
    "existing OUT of urf must be a result file (it starts with its version line).\n"
    "Inputs must be regular files. Progress of long exports is shown\n"
    "on standard error when it is a terminal.\n"
    "\n"
    "Dates written into result files and PDF documents are taken from\n"
    "SOURCE_DATE_EPOCH (seconds since 1970-01-01 UTC) when it is set, and then\n"
    "written in UTC; else they come from the clock.\n"
    "\n"
    "Exit status: 0 on success; 1 when the input cannot be read or is damaged, or\n"
    "the output cannot be written; 2 for usage errors.";

// One table entry: the name typed, the exact number of positional arguments after the name, and
// the synopsis quoted in usage errors.
struct Command
{
    const char *name;
    int arguments;
    const char *synopsis;
};

// run checks the counts here exactly, whatever options follow: urf takes two file names and merge
// takes three, the last being its base, ours and theirs.
const Command KnownCommands[] = {
    {"dump", 1, "dump FILE.nts"},
    {"urf", 2, "urf FILE.nts OUT"},
    {"resave", 2, "resave IN.nts OUT.nts"},
    {"pdf", 2, "pdf IN.nts OUT.pdf [--page N] [--paper A4|Letter|A3] [--landscape] [--comments]"},
    {"images", 2, "images IN.nts DIR [--width W --height H]"},
    {"report", 2, "report IN.nts OUT.csv|OUT.html"},
    {"diff-text", 1, "diff-text IN.nts"},
    {"merge", 3, "merge BASE OURS THEIRS -o OUT"},
    {"verdicts", 2, "verdicts IN.nts RESULT [-o OUT.nts]"},
    {"list", 1, "list IN.nts [--match TEXT] [--status WORD]"},
};

// The resolution handed to writePdf for every exported page.
constexpr int PdfResolution = 1200;

// The command names, worded for the messages about a missing or unknown command.
const char *const CommandNames = "dump, urf, resave, pdf, images, verdicts, list, report, diff-text or merge";

// Pictures are bounded by the reader; a size asked for on the command line is bounded here, so
// that a typing error cannot ask for gigabytes.
constexpr int MaxImageSide = 16384;
// 64 × 1024 × 1024 = 67,108,864 pixels. The largest square allowed is 8192 by 8192, although a
// single side may reach 16384 when the other side is short enough.
constexpr qint64 MaxImagePixels = qint64(64) * 1024 * 1024;

// "page 3 of 10" on a terminal, rewritten in place; nothing at all elsewhere.
class TerminalProgress : public Progress
{
public:
    // Created only when standard error is a terminal, so the carriage returns and the escape code
    // never reach a file or a pipe.
    TerminalProgress(QIODevice *err, const QString &what, int total)
        : err(err)
        , what(what)
        , total(total)
    {
    }
    ~TerminalProgress() override
    {
        // "\r" returns to the start of the line and ESC [K erases to the end of it, so the
        // progress line is gone before any later message.
        if (shown)
            err->write("\r\033[K");
    }
    bool advance(int done) override
    {
        // Each call starts from the beginning of the line, for example "quillmark-tool: pdf: page
        // 3 of 10".
        err->write(QStringLiteral("\r%1: %2: page %3 of %4")
                       .arg(NotesTool::programName(), what)
                       .arg(done)
                       .arg(total)
                       .toUtf8());
        shown = true;
        // Always true, in line with cancelled(), which is always false: the tool offers no way to
        // cancel.
        return true;
    }
    void setLabel(const QString &label) override { what = label; }
    bool cancelled() const override { return false; }

private:
    QIODevice *err;
    QString what;
    int total;
    bool shown = false;
};

// True when outName is the notes file itself: an export written there would replace the notes.
bool namesNotesFile(const QString &fileName, const QString &outName)
{
    // exists is checked first because canonicalFilePath is empty for a missing file, and two empty
    // paths would compare equal. Comparing canonical paths sees through symbolic links and
    // relative names.
    return QFileInfo(outName).exists() &&
           QFileInfo(outName).canonicalFilePath() == QFileInfo(fileName).canonicalFilePath();
}

} // namespace

NotesTool::NotesTool(QIODevice *out, QIODevice *err, bool errIsTerminal)
    : out(out)
    , err(err)
    , errIsTerminal(errIsTerminal)
{
}

QString NotesTool::programName()
{
    return QStringLiteral("quillmark-tool");
}

int NotesTool::run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Inspects and converts Quillmark notes files without a display.\n\n%1")
            .arg(QLatin1String(Commands)));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption pageOption(
        QStringLiteral("page"), QStringLiteral("pdf: only note page N (from 1)."), QStringLiteral("N"));
    const QCommandLineOption paperOption(QStringLiteral("paper"),
                                         QStringLiteral("pdf: paper size A4 (default), Letter or A3."),
                                         QStringLiteral("size"));
    const QCommandLineOption landscapeOption(QStringLiteral("landscape"),
                                             QStringLiteral("pdf: landscape pages."));
    const QCommandLineOption commentsOption(
        QStringLiteral("comments"), QStringLiteral("pdf: print each note's comment under its picture."));
    const QCommandLineOption widthOption(
        QStringLiteral("width"), QStringLiteral("images: width of each image in pixels (with --height)."),
        QStringLiteral("W"));
    const QCommandLineOption heightOption(
        QStringLiteral("height"), QStringLiteral("images: height of each image in pixels (with --width)."),
        QStringLiteral("H"));
    const QCommandLineOption outOption(
        QStringList{QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("verdicts: write the notes to OUT.nts; merge: the merged file."),
        QStringLiteral("OUT"));
    const QCommandLineOption matchOption(QStringLiteral("match"),
                                         QStringLiteral("list: only notes that contain TEXT."),
                                         QStringLiteral("TEXT"));
    const QCommandLineOption statusOption(
        QStringLiteral("status"), QStringLiteral("list: only notes of this status."), QStringLiteral("WORD"));
    // Every option is registered for every command; the checks after parsing refuse any option set
    // for a command it does not belong to.
    for (const QCommandLineOption &option : {pageOption, paperOption, landscapeOption, commentsOption,
                                             widthOption, heightOption, outOption, matchOption, statusOption})
        parser.addOption(option);
    parser.addPositionalArgument(QStringLiteral("command"), QLatin1String(CommandNames) + QLatin1Char('.'));
    parser.addPositionalArgument(QStringLiteral("arguments"), QStringLiteral("The command's files."),
                                 QStringLiteral("[arguments...]"));

    // parse, unlike process, never prints or exits by itself, so even a parse error leaves through
    // usageError with status 2.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // Answered here rather than by the parser, which would end the process on the spot.
    if (parser.isSet(help)) {
        print(parser.helpText().toUtf8());
        return finish(Success);
    }
    if (parser.isSet(version)) {
        print(QStringLiteral("%1 %2\n").arg(programName(), QCoreApplication::applicationVersion()).toUtf8());
        return finish(Success);
    }

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(QStringLiteral("no command given (%1)").arg(QLatin1String(CommandNames)));
    const QString name = positional.takeFirst();
    const Command *command = nullptr;
    // Command names are unique, so at most one entry matches.
    for (const Command &known : KnownCommands) {
        if (name == QLatin1String(known.name))
            command = &known;
    }
    if (!command)
        return usageError(
            QStringLiteral("unknown command \"%1\" (%2)").arg(name, QLatin1String(CommandNames)));
    // Refuses too many arguments as well as too few: "dump a b" fails just as "urf a" does.
    if (positional.size() != command->arguments)
        return usageError(
            QStringLiteral("usage: %1 %2").arg(programName(), QLatin1String(command->synopsis)));
    // An argument given as '' names no file; it is refused before any command touches the disk.
    for (const QString &argument : positional) {
        if (argument.isEmpty())
            return usageError(QStringLiteral("usage: %1 %2 (empty file name)")
                                  .arg(programName(), QLatin1String(command->synopsis)));
    }
    // Each option belongs to one command.
    const bool isPdf = name == QLatin1String("pdf");
    const bool isImages = name == QLatin1String("images");
    for (const QCommandLineOption &option : {pageOption, paperOption, landscapeOption, commentsOption}) {
        if (!isPdf && parser.isSet(option))
            return usageError(QStringLiteral("--%1 is an option of pdf").arg(option.names().constFirst()));
    }
    for (const QCommandLineOption &option : {widthOption, heightOption}) {
        if (!isImages && parser.isSet(option))
            return usageError(QStringLiteral("--%1 is an option of images").arg(option.names().constFirst()));
    }
    const bool isMerge = name == QLatin1String("merge");
    // -o is shared by verdicts, where it is optional, and merge, where it is required.
    if (name != QLatin1String("verdicts") && !isMerge && parser.isSet(outOption))
        return usageError(QStringLiteral("-o is an option of verdicts and merge"));
    // Refuses merge both without -o and with an empty -o value.
    if (isMerge && parser.value(outOption).isEmpty())
        return usageError(
            QStringLiteral("usage: %1 %2").arg(programName(), QLatin1String(command->synopsis)));
    const bool isList = name == QLatin1String("list");
    for (const QCommandLineOption &option : {matchOption, statusOption}) {
        if (!isList && parser.isSet(option))
            return usageError(QStringLiteral("--%1 is an option of list").arg(option.names().constFirst()));
    }
    // The clock is set before any command runs, so a bad SOURCE_DATE_EPOCH stops even commands
    // that write no dates. setUpClock has already complained, so only the status is returned.
    if (!setUpClock())
        return UsageError;
    if (isList) {
        NotesFilter filter;
        filter.text = parser.value(matchOption);
        filter.byStatus = parser.isSet(statusOption);
        // statusFromWord fills filter.status; an unknown word is refused with the list of accepted
        // words.
        if (filter.byStatus && !NotesSearch::statusFromWord(parser.value(statusOption), &filter.status))
            return usageError(
                QStringLiteral("--status must be open, question, fixed, accepted or rejected, not \"%1\"")
                    .arg(parser.value(statusOption)));
        return finish(list(positional.at(0), filter));
    }

    if (name == QLatin1String("verdicts")) {
        // An explicit empty -o is refused; without -o, an empty outName makes readVerdicts write
        // back to IN.
        const QString outName = parser.isSet(outOption) ? parser.value(outOption) : QString();
        if (parser.isSet(outOption) && outName.isEmpty())
            return usageError(QStringLiteral("-o needs a file name"));
        return finish(readVerdicts(positional.at(0), positional.at(1), outName));
    }
    if (name == QLatin1String("report"))
        return finish(writeReport(positional.at(0), positional.at(1)));
    if (name == QLatin1String("diff-text"))
        return finish(diffText(positional.at(0)));
    if (isMerge)
        return finish(merge(positional.at(0), positional.at(1), positional.at(2), parser.value(outOption)));

    if (name == QLatin1String("dump"))
        return finish(dump(positional.at(0)));
    if (name == QLatin1String("urf"))
        return finish(exportUrf(positional.at(0), positional.at(1)));
    if (isPdf) {
        PdfRequest request;
        if (parser.isSet(pageOption)) {
            bool ok = false;
            // toInt fails on "3x" or an empty value; 0 and negative numbers are refused because
            // pages count from 1.
            request.page = parser.value(pageOption).toInt(&ok);
            if (!ok || request.page < 1)
                return usageError(QStringLiteral("--page needs a page number from 1, not \"%1\"")
                                      .arg(parser.value(pageOption)));
        }
        request.paper = parser.isSet(paperOption) ? parser.value(paperOption) : QStringLiteral("A4");
        // Compared without regard to case, so "a4" or "letter" pass. exportPdf matches the text in
        // the same way.
        if (request.paper.compare(QLatin1String("A4"), Qt::CaseInsensitive) != 0 &&
            request.paper.compare(QLatin1String("A3"), Qt::CaseInsensitive) != 0 &&
            request.paper.compare(QLatin1String("Letter"), Qt::CaseInsensitive) != 0)
            return usageError(
                QStringLiteral("--paper must be A4, Letter or A3, not \"%1\"").arg(request.paper));
        request.landscape = parser.isSet(landscapeOption);
        request.comments = parser.isSet(commentsOption);
        return finish(exportPdf(positional.at(0), positional.at(1), request));
    }
    if (isImages) {
        QSize size;
        // Only one of the two set is refused. With neither set, size stays empty and each page
        // keeps its picture's own size.
        if (parser.isSet(widthOption) != parser.isSet(heightOption))
            return usageError(QStringLiteral("--width and --height go together"));
        if (parser.isSet(widthOption)) {
            bool okWidth = false;
            bool okHeight = false;
            size =
                QSize(parser.value(widthOption).toInt(&okWidth), parser.value(heightOption).toInt(&okHeight));
            // The area is computed in 64 bits: 16384 by 16384 passes both side checks, but its
            // 268,435,456 pixels exceed the limit of 67,108,864.
            if (!okWidth || !okHeight || size.width() < 1 || size.height() < 1 ||
                size.width() > MaxImageSide || size.height() > MaxImageSide ||
                qint64(size.width()) * size.height() > MaxImagePixels)
                return usageError(QStringLiteral("--width and --height must be pixel counts from 1 to %1, "
                                                 "at most %2 megapixels")
                                      .arg(MaxImageSide)
                                      .arg(MaxImagePixels / (1024 * 1024)));
        }
        return finish(exportImages(positional.at(0), positional.at(1), size));
    }
    // After the checks above, the only command left is resave.
    return finish(resave(positional.at(0), positional.at(1)));
}

int NotesTool::finish(int status)
{
    // A full disk or a closed pipe on standard output is a failure like any other write; standard
    // output is buffered by the C library, so its last bytes are only tried here.
    if (auto *file = qobject_cast<QFileDevice *>(out); file && !outFailed && !file->flush())
        outFailed = true;
    // After any failed write, even a command that otherwise succeeded ends with Failure, and the
    // reason comes from the device's error string.
    if (outFailed) {
        complain(QStringLiteral("standard output cannot be written: %1").arg(out->errorString()));
        return Failure;
    }
    return status;
}

QString NotesTool::writableTarget(const QString &outName, FileCheck::Kind kind)
{
    // Returns target.path, the path to write to, when FileCheck allows writing; otherwise it
    // complains once and returns an empty string, on which every caller stops.
    const FileCheck::Target target = FileCheck::examine(outName, kind);
    if (target.state == FileCheck::Target::State::Write)
        return target.path;
    complain(QStringLiteral("%1: %2; not written").arg(QDir::toNativeSeparators(outName), target.reason));
    return QString();
}

bool NotesTool::setUpClock()
{
    // The reproducible-builds convention: a malformed value is an error, not "now".
    const QByteArray epoch = qgetenv("SOURCE_DATE_EPOCH").trimmed();
    // Unset or blank gives Clock an empty source, so dates come from the clock as the help text
    // says.
    if (epoch.isEmpty()) {
        Clock::setSource({});
        return true;
    }
    bool ok = false;
    const qint64 seconds = epoch.toLongLong(&ok);
    // toLongLong rejects "12abc" and "1.5"; surrounding spaces were trimmed above. Negative values
    // are refused, so "-1" is an error rather than a date before 1970.
    if (!ok || seconds < 0) {
        complain(QStringLiteral("SOURCE_DATE_EPOCH must be a whole number of seconds, not \"%1\"")
                     .arg(QString::fromLocal8Bit(epoch)));
        return false;
    }
    // In UTC, so that the same value gives the same file in every time zone (the header date of
    // a result file is otherwise written in local time).
    const QDateTime fixed = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    // fixed is captured by value, so every date asked for during the run is that same moment.
    Clock::setSource([fixed] { return fixed; });
    return true;
}

int NotesTool::dump(const QString &fileName)
{
    LoadedNotes notes;
    const bool complete = notes.load(fileName);
    // There are three outcomes. An unreadable file prints nothing and fails. A damaged file prints
    // the JSON of the pages read, with "damaged" true, then complains and fails. A complete read
    // prints the JSON and succeeds.
    if (!complete && !notes.result().opened) {
        complain(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), notes.problem()));
        return Failure;
    }
    // A damaged file still shows the pages read before the damage.
    NotesJson::writeNotesJson(notes.document(), notes.result().major, notes.result().minor,
                              notes.result().damaged, [this](const QByteArray &text) { print(text); });
    if (!complete) {
        complain(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), notes.problem()));
        return Failure;
    }
    return Success;
}

int NotesTool::list(const QString &fileName, const NotesFilter &filter)
{
    LoadedNotes notes;
    // A list of part of the notes would look like the whole list: the file is bad input.
    if (!notes.load(fileName)) {
        complain(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), notes.problem()));
        // Status 2, as the help text promises for list: an unreadable or damaged file is reported
        // like bad arguments.
        return UsageError;
    }
    const NotesDocument &document = notes.document();
    const QList<int> rows = NotesSearch::matchingRows(document, filter);
    QByteArray lines;
    for (int row : rows) {
        // One line a note, whatever the title holds.
        QString title = document.title(row);
        // Tabs and line feeds become spaces and carriage returns are dropped. A title "a\tb\r\nc"
        // therefore prints as "a b c" and cannot break the tab-separated columns.
        title.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        title.remove(QLatin1Char('\r'));
        // row + 1, so note numbers start from 1, as with pdf --page.
        lines += QStringLiteral("%1\t%2\t%3\n")
                     .arg(row + 1)
                     .arg(reviewStatusWord(document.review(row).status), title)
                     .toUtf8();
    }
    print(lines);
    // Status 1 when nothing matched, even though the empty output was written without error.
    return rows.isEmpty() ? Failure : Success;
}

int NotesTool::exportUrf(const QString &fileName, const QString &outName)
{
    // Checked before the notes are read, and reported as a usage error with status 2.
    if (namesNotesFile(fileName, outName))
        return usageError(QStringLiteral("%1: the result file must not be the notes file itself")
                              .arg(QDir::toNativeSeparators(outName)));
    LoadedNotes notes;
    // Writing a partial export would also merge it into (and so shrink) an existing file.
    if (!loadCompletely(notes, fileName, outName))
        return Failure;
    const QString target = writableTarget(outName, FileCheck::Kind::Result);
    if (target.isEmpty())
        return Failure;
    // The same builder and writer as the window's "Save URF-Data": an existing file at outName is
    // read first and its verdicts are carried over.
    ZukenUrfFile::SaveReport report;
    if (NotesExport::exportNotes(&notes.document(), target, NotesExport::ApplicationVersion, nullptr,
                                 &report) != NotesExport::Outcome::Written) {
        const QFileInfo info(target);
        // A missing directory is named as such; any other failure uses the export's own error
        // string.
        const QString why = !info.absoluteDir().exists() ? QStringLiteral("its directory does not exist")
                                                         : report.errorString;
        complain(QStringLiteral("%1: cannot be written: %2").arg(QDir::toNativeSeparators(outName), why));
        return Failure;
    }
    // Lost verdicts are only a warning: the file has been written and the status stays Success.
    if (!report.lostVerdicts.isEmpty()) {
        complain(
            QStringLiteral("%1: %2 verdict(s) of the existing file could not be carried over (no page has "
                           "their title and position now, or they read back differently)")
                .arg(QDir::toNativeSeparators(outName))
                .arg(report.lostVerdicts.size()));
    }
    return Success;
}

int NotesTool::resave(const QString &fileName, const QString &outName)
{
    LoadedNotes notes;
    if (!loadCompletely(notes, fileName, outName))
        return Failure;
    return writeNotes(notes.document(), outName) ? Success : Failure;
}

int NotesTool::exportPdf(const QString &fileName, const QString &outName, const PdfRequest &request)
{
    if (namesNotesFile(fileName, outName))
        return usageError(QStringLiteral("%1: the PDF must not be the notes file itself")
                              .arg(QDir::toNativeSeparators(outName)));
    // A directory at OUT is refused before the notes are read.
    if (QFileInfo(outName).isDir()) {
        complain(QStringLiteral("%1: cannot be written: it is a directory")
                     .arg(QDir::toNativeSeparators(outName)));
        return Failure;
    }
    LoadedNotes notes;
    if (!loadCompletely(notes, fileName, outName))
        return Failure;
    const QString target = writableTarget(outName, FileCheck::Kind::Pdf);
    if (target.isEmpty())
        return Failure;
    QList<NotesRender::PageContent> pages = NotesRender::allPages(notes.document());
    if (request.page > 0) {
        // For example, --page 5 on a file of 3 pages fails with both numbers named and writes
        // nothing, because the check comes before writePdf.
        if (request.page > pages.size()) {
            complain(QStringLiteral("%1: has no page %2 (%3 pages); %4 not written")
                         .arg(QDir::toNativeSeparators(fileName))
                         .arg(request.page)
                         .arg(pages.size())
                         .arg(QDir::toNativeSeparators(outName)));
            return Failure;
        }
        // Page N is entry N − 1 of the list.
        pages = {pages.at(request.page - 1)};
    }
    // run has already limited the paper to these three names, so anything that is not A3 or Letter
    // is A4.
    const QPageSize::PageSizeId paper =
        request.paper.compare(QLatin1String("A3"), Qt::CaseInsensitive) == 0       ? QPageSize::A3
        : request.paper.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0 ? QPageSize::Letter
                                                                                   : QPageSize::A4;
    // The page set-up dialog's defaults: 10 mm margins; the resolution of a high-resolution printer.
    const QPageLayout layout(QPageSize(paper),
                             request.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    NotesRender::PdfOptions options;
    options.comments = request.comments;
    std::unique_ptr<Progress> progress;
    if (errIsTerminal)
        progress = std::make_unique<TerminalProgress>(err, QStringLiteral("pdf"), int(pages.size()));
    const NotesRender::PdfResult result =
        NotesRender::writePdf(target, layout, PdfResolution, pages, options, progress.get());
    // Destroying the progress before any complaint erases its line, so the message starts on a
    // clean line.
    progress.reset();
    if (result.outcome != NotesRender::Outcome::Written) {
        complain(QStringLiteral("%1: cannot be written: %2")
                     .arg(QDir::toNativeSeparators(outName), result.errorString));
        return Failure;
    }
    return Success;
}

int NotesTool::exportImages(const QString &fileName, const QString &dirName, const QSize &size)
{
    const QFileInfo target(dirName);
    // An existing file with the directory's name is refused; an existing directory is reused as it
    // is.
    if (target.exists() && !target.isDir()) {
        complain(
            QStringLiteral("%1: not a directory; nothing written").arg(QDir::toNativeSeparators(dirName)));
        return Failure;
    }
    LoadedNotes notes;
    if (!loadCompletely(notes, fileName, dirName))
        return Failure;
    // Remembered so that a failed export removes the directory only if this run made it.
    const bool made = !target.exists();
    // mkpath also makes any missing parent directories.
    if (made && !QDir().mkpath(dirName)) {
        complain(QStringLiteral("%1: the directory cannot be made").arg(QDir::toNativeSeparators(dirName)));
        return Failure;
    }
    QList<NotesRender::PageContent> pages = NotesRender::allPages(notes.document());
    // A note without a picture or a drawing has nothing to show: like a page without a scene, it
    // gets its text files and no picture.
    for (NotesRender::PageContent &page : pages) {
        if (page.scene && page.scene->items().isEmpty())
            page.scene = nullptr;
    }
    std::unique_ptr<Progress> progress;
    if (errIsTerminal)
        progress = std::make_unique<TerminalProgress>(err, QStringLiteral("images"), int(pages.size()));
    const NotesRender::ImageSetResult result = NotesRender::writeImageSet(
        dirName, pages,
        [size](int, const NotesRender::PageContent &page) {
            return NotesRender::renderPageImage(page.scene, size);
        },
        progress.get());
    progress.reset();
    // Only the paths the image set reports as written are removed, so files already in a reused
    // directory stay. rmdir removes only an empty directory.
    if (result.failed > 0) {
        // Nothing of a failed export stays behind.
        for (const QString &path : result.written)
            QFile::remove(path);
        if (made)
            QDir().rmdir(dirName);
        complain(QStringLiteral("%1: %2 of the files cannot be written (%3); nothing written")
                     .arg(QDir::toNativeSeparators(dirName))
                     .arg(result.failed)
                     .arg(result.errorString));
        return Failure;
    }
    return Success;
}

int NotesTool::writeReport(const QString &fileName, const QString &outName)
{
    if (namesNotesFile(fileName, outName))
        return usageError(QStringLiteral("%1: the report must not be the notes file itself")
                              .arg(QDir::toNativeSeparators(outName)));
    LoadedNotes notes;
    if (!loadCompletely(notes, fileName, outName))
        return Failure;
    const NotesReport::WriteResult result = NotesReport::write(
        outName, notes.document(), NotesReport::formatFor(outName), QFileInfo(fileName).completeBaseName());
    if (!result.ok) {
        complain(QStringLiteral("%1: cannot be written: %2")
                     .arg(QDir::toNativeSeparators(outName), result.errorString));
        return Failure;
    }
    return Success;
}

int NotesTool::diffText(const QString &fileName)
{
    LoadedNotes notes;
    // Any failed read, damage included, prints nothing, so partial notes never appear as the
    // file's text.
    if (!notes.load(fileName)) {
        complain(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), notes.problem()));
        return Failure;
    }
    print(NotesDiffText::text(notes.document()).toUtf8());
    return Success;
}

int NotesTool::merge(const QString &baseName, const QString &oursName, const QString &theirsName,
                     const QString &outName)
{
    // Git hands an empty BASE for a file both sides added: a version without notes.
    const QStringList roles{QStringLiteral("BASE"), QStringLiteral("OURS"), QStringLiteral("THEIRS")};
    const QStringList names{baseName, oursName, theirsName};
    LoadedNotes loaded[3];
    QString format;
    QString formats;
    bool mixed = false;
    for (int i = 0; i < 3; ++i) {
        QFile probe;
        // A file that opens but does not start as a notes file is refused at once. A file that
        // cannot be opened falls through to load, whose message gives the reason.
        if (FileCheck::openRegular(probe, names.at(i)) &&
            !FileCheck::startsAs(probe.read(8), FileCheck::Kind::Notes)) {
            complain(QStringLiteral("%1 %2: not a notes file; %3 not written")
                         .arg(roles.at(i), QDir::toNativeSeparators(names.at(i)),
                              QDir::toNativeSeparators(outName)));
            return MergeBadInput;
        }
        if (!loaded[i].load(names.at(i))) {
            complain(QStringLiteral("%1 %2: %3; %4 not written")
                         .arg(roles.at(i), QDir::toNativeSeparators(names.at(i)), loaded[i].problem(),
                              QDir::toNativeSeparators(outName)));
            return MergeBadInput;
        }
        const NotesFile::ReadResult &read = loaded[i].result();
        const QString version = QStringLiteral("%1.%2").arg(read.major).arg(read.minor);
        formats += (i ? QStringLiteral(", ") : QString()) + roles.at(i) + QLatin1Char(' ') + version;
        // A zero-byte file read as format 0.0 is the empty BASE case: it is listed in formats but
        // takes no part in the comparison.
        if (read.major == 0 && read.minor == 0 && QFileInfo(names.at(i)).size() == 0)
            continue;
        // Each format is compared with the last one kept, so OURS 7.0 and THEIRS 6.1 set mixed,
        // and the message lists all three formats.
        if (!format.isEmpty() && format != version)
            mixed = true;
        format = version;
    }
    if (mixed) {
        complain(QStringLiteral("the three files are notes files of different formats (%1); %2 not written")
                     .arg(formats, QDir::toNativeSeparators(outName)));
        return MergeBadInput;
    }
    // The target is checked before the merge, so that nothing is merged for a place that cannot take it.
    if (writableTarget(outName, FileCheck::Kind::Notes).isEmpty())
        return MergeBadInput;
    NotesDocument merged;
    const NotesMerge::Result result =
        NotesMerge::merge(loaded[0].document(), loaded[1].document(), loaded[2].document(), merged);
    // A failed write after merging also ends with the bad-input status, like every failure before
    // the merge.
    if (!writeNotes(merged, outName))
        return MergeBadInput;
    // The merged file has been written; conflict copies only change the status to MergeConflicts,
    // with a count on standard error.
    if (result.conflictCopies > 0) {
        complain(QStringLiteral("%1: %2 note(s) changed on both sides; theirs kept as conflict copies")
                     .arg(QDir::toNativeSeparators(outName))
                     .arg(result.conflictCopies));
        return MergeConflicts;
    }
    return Success;
}

int NotesTool::readVerdicts(const QString &fileName, const QString &resultName, const QString &outName)
{
    // Without -o the notes file itself is the output, and the target check and messages name it.
    const QString written = outName.isEmpty() ? fileName : outName;
    LoadedNotes notes;
    if (!loadCompletely(notes, fileName, written))
        return Failure;
    QString why;
    // apply returns the number of notes whose status changed, or a negative number with why set
    // when the result file cannot be read.
    const int changed = NotesVerdicts::apply(notes.document(), resultName, &why);
    if (changed < 0) {
        complain(QStringLiteral("%1: cannot be read: %2; %3 not written")
                     .arg(QDir::toNativeSeparators(resultName), why, QDir::toNativeSeparators(written)));
        return Failure;
    }
    print(QStringLiteral("%1 note(s) changed\n").arg(changed).toUtf8());
    // The notes file itself is left as it is when nothing changed.
    if (changed == 0 && outName.isEmpty())
        return Success;
    return writeNotes(notes.document(), written) ? Success : Failure;
}

bool NotesTool::writeNotes(const NotesDocument &document, const QString &outName)
{
    // Every notes write goes through the FileCheck target check first. Messages name outName as it
    // was typed rather than the checked path.
    const QString target = writableTarget(outName, FileCheck::Kind::Notes);
    if (target.isEmpty())
        return false;
    const NotesFile::SaveResult saved = NotesFile::saveNotesFile(target, document);
    if (!saved.ok) {
        complain(QStringLiteral("%1: cannot be written: %2")
                     .arg(QDir::toNativeSeparators(outName), saved.errorString));
        return false;
    }
    return true;
}

bool NotesTool::loadCompletely(LoadedNotes &notes, const QString &fileName, const QString &outName)
{
    // A damaged file fails here even though pages were read, so no command built on this writes
    // part of the notes.
    if (notes.load(fileName))
        return true;
    complain(
        QStringLiteral("%1: %2; %3 not written")
            .arg(QDir::toNativeSeparators(fileName), notes.problem(), QDir::toNativeSeparators(outName)));
    return false;
}

void NotesTool::print(const QByteArray &bytes)
{
    // After the first short write nothing more is written, so the output stops where it failed
    // instead of continuing with a gap.
    if (!outFailed && out->write(bytes) != bytes.size())
        outFailed = true;
}

void NotesTool::complain(const QString &line)
{
    QString text = line;
    // Newlines in a message, from a file name or a reader's text, become spaces, so each complaint
    // stays one line after the program name.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    err->write(QStringLiteral("%1: %2\n").arg(programName(), text).toUtf8());
}

int NotesTool::usageError(const QString &line)
{
    // Adds the hint to --help and returns status 2.
    complain(QStringLiteral("%1 (see --help)").arg(line));
    return UsageError;
}
