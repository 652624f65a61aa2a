#pragma once

// A file that replaces another only once it is complete: written under a temporary name in the
// same folder and renamed over the final name on commit. Unlike QSaveFile it
// - never follows a symbolic link at the final name: the link itself would be replaced, so a
//   caller that means to write through a link names the file it points to (FileCheck::examine);
// - never writes the final file in place: without a temporary file beside it nothing is written;
// - uses a short temporary name, so that a final name as long as the file system allows (255
//   bytes) can still be replaced.

#include "io/filecheck.h"

#include <QFile>
#include <QString>

#include <memory>

class TargetFile : public QFile
{
public:
    explicit TargetFile(const QString &finalName);
    ~TargetFile() override;
    TargetFile(const TargetFile &) = delete;
    TargetFile &operator=(const TargetFile &) = delete;

    // Opens the file that is to replace name with one of kind, when FileCheck::examine lets name
    // be written unasked (through a link: the file it points to); else nullptr and *error says why.
    static std::unique_ptr<TargetFile> openChecked(const QString &name, FileCheck::Kind kind, QString *error);

    // Creates the temporary file (WriteOnly, optionally Text). On failure errorString() says why.
    bool open(OpenMode mode) override;

    // Puts the written file in place of the final one; false (and errorString) when it could not,
    // and the final file is then as it was.
    bool commit();
    // Drops what was written; the final file stays as it was.
    void cancelWriting();

    QString finalName() const { return target; }

    // A write beyond the file size limit raises SIGXFSZ, whose default ends the process: ignored,
    // the write fails instead and is reported as any other. Called once by each program's main.
    static void ignoreFileSizeSignal();

private:
    QString target;
    QString temporary;
};
