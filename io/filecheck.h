#pragma once

// What a file name refers to before we read or replace it. A name handed to us may be a symbolic
// link planted in a folder from someone else (review_notes.urf pointing at ~/.bashrc), a FIFO that
// blocks whoever opens it, or a device that never ends. Inputs must be regular files; an output is
// written through a link only when the file it points to is of the kind being written.

#include <QByteArray>
#include <QString>

class QFile;

namespace FileCheck {

// The kinds of file we write, told apart by their first bytes.
enum class Kind {
    Notes,  // a notes file: its format version as two big-endian 32-bit numbers
    Result, // a URF or RST result file: its first line is the version line
    Pdf,    // "%PDF-"
    Png,    // the PNG signature
    Report, // a CSV report (UTF-8 byte-order mark) or an HTML report ("<!DOCTYPE html")
};

// "a notes file", "a result file", ... for messages.
QString kindName(Kind kind);

// True when bytes (the first bytes of a file) begin as a file of the kind does. Nothing at all
// matches every kind: an empty file holds nothing to lose.
bool startsAs(const QByteArray &bytes, Kind kind);

struct Target
{
    enum class State {
        Write,  // nothing there, or a file of the kind: write at path
        Ask,    // a regular file of another kind: replaced only when the user says so
        Refuse, // never written: not a regular file, a directory, or a link to nothing
    };
    State state = State::Write;
    // The file to replace: the name itself, or, for a link, the file it points to. The writer
    // replaces exactly this name and never follows a link itself.
    QString path;
    // For Ask and Refuse: why, fit to follow the name ("is a link to X, which is not a PDF document").
    QString reason;
};

// What writing a file of this kind at name would do. A link is followed only to a regular file
// of the kind; a result file, which the export reads and merges before it replaces it, must be one
// also when it is no link.
Target examine(const QString &name, Kind kind);

// Opens path for reading when it is a regular file (after links), without blocking on a FIFO and
// without opening a device at all. False, with the reason in *why, otherwise.
bool openRegular(QFile &file, const QString &path, QString *why = nullptr);

} // namespace FileCheck
