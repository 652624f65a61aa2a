#pragma once

#include "io/filecheck.h"

#include <QSize>
#include <QString>
#include <QStringList>

class LoadedNotes;
class NotesDocument;
struct NotesFilter;
class QIODevice;

// The command line of quillmark-tool: parses the arguments, runs one subcommand on the same notes
// file reader, writer and result-file export the viewer uses, and answers the exit status.
//
//   dump FILE.nts          pages as JSON on standard output
//   urf FILE.nts OUT       review result file (RST when OUT ends with ".rst", else URF), merging
//                          the verdicts of an existing OUT
//   resave IN.nts OUT.nts  read and write again in the current format
//   pdf IN.nts OUT.pdf     the PDF document of the window's export
//   images IN.nts DIR      the image set of the window's export, rendered instead of grabbed
//   verdicts IN.nts RESULT the verdicts of a result file read back into the notes' status
//   list IN.nts            one line per note matching --match TEXT and --status WORD
//   report IN.nts OUT      a CSV or HTML report of the review
//   diff-text IN.nts       the notes as stable text, for git diff
//   merge BASE OURS THEIRS -o OUT
//                          three-way merge of a notes file, for git merge (its own exit statuses)
class NotesTool
{
public:
    enum ExitCode : int {
        Success = 0,
        Failure = 1,    // input unreadable or damaged, output not written
        UsageError = 2, // bad arguments or environment
        // merge answers as a git merge driver must:
        MergeConflicts = 1, // merged, with conflict copies
        MergeBadInput = 2,  // an input unreadable, damaged or of another format; OUT not written
    };

    // out and err receive standard output and standard error; progress of long work is shown on
    // err only when it is a terminal.
    NotesTool(QIODevice *out, QIODevice *err, bool errIsTerminal = false);

    // arguments as QCoreApplication::arguments() gives them (program name first).
    int run(const QStringList &arguments);

    // The name the messages begin with.
    static QString programName();

private:
    int dump(const QString &fileName);
    int exportUrf(const QString &fileName, const QString &outName);
    int resave(const QString &fileName, const QString &outName);
    struct PdfRequest
    {
        int page = 0; // 1-based; 0 for all pages
        QString paper;
        bool landscape = false;
        bool comments = false;
    };
    int exportPdf(const QString &fileName, const QString &outName, const PdfRequest &request);
    int exportImages(const QString &fileName, const QString &dirName, const QSize &size);
    int writeReport(const QString &fileName, const QString &outName);
    int diffText(const QString &fileName);
    int merge(const QString &baseName, const QString &oursName, const QString &theirsName,
              const QString &outName);
    // Writes the notes with the verdicts read to outName, or back to fileName when outName is empty.
    int readVerdicts(const QString &fileName, const QString &resultName, const QString &outName);
    // Exit status 0 when a note matched, 1 when none did, 2 for an unreadable or damaged file.
    int list(const QString &fileName, const NotesFilter &filter);

    // The file to write for outName: the name, or the file a link points to when that is of the
    // kind written. Empty, and reported, when outName must not be written: no regular file, a link
    // to nothing or to a file of another kind, an existing file that is no result file for kind
    // Result (FileCheck::examine; the tool has nobody to ask).
    QString writableTarget(const QString &outName, FileCheck::Kind kind);

    // Reads the input of a command that writes outName; a damaged or unreadable input is
    // reported and nothing is to be written.
    bool loadCompletely(LoadedNotes &notes, const QString &fileName, const QString &outName);
    // Writes the notes to outName (or the file a link there points to); false, and reported, when
    // they could not be written.
    bool writeNotes(const NotesDocument &document, const QString &outName);

    // Installs the clock from SOURCE_DATE_EPOCH when set; false (and a message) when malformed.
    bool setUpClock();
    // The command's status, or Failure when standard output could not be written.
    int finish(int status);

    void print(const QByteArray &bytes);
    // One line on standard error, prefixed with the program name.
    void complain(const QString &line);
    int usageError(const QString &line);

    QIODevice *out;
    QIODevice *err;
    bool errIsTerminal = false;
    bool outFailed = false; // standard output could not take everything printed
};
