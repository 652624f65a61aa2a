// The question before a save or an export writes over something that is not of its kind.

#include "window/targetcheck.h"

#include "base/dialogs.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Looks up the strings under the WdgNotes context, so they share the window's translations.
QString tr(const char *text)
{
    return QCoreApplication::translate("WdgNotes", text);
}

} // namespace

// The result is target.path from FileCheck::examine, which need not equal `name`.
QString TargetCheck::confirmed(QWidget *parent, const QString &name, FileCheck::Kind kind)
{
    const FileCheck::Target target = FileCheck::examine(name, kind);
    const QString shown = QDir::toNativeSeparators(name);
    switch (target.state) {
    case FileCheck::Target::State::Write:
        return target.path;
    case FileCheck::Target::State::Ask:
        // No is the default button, so pressing Enter keeps the existing file.
        if (Dialogs::current().question(parent, tr("QUESTION"),
                                        tr("%1\n%2.\nReplace %3 with %4?")
                                            .arg(shown, target.reason, QDir::toNativeSeparators(target.path),
                                                 FileCheck::kindName(kind)),
                                        QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::No) == QMessageBox::Yes)
            return target.path;
        return QString();
    case FileCheck::Target::State::Refuse:
        Dialogs::current().warning(parent, tr("WARNING"),
                                   tr("%1\n%2.\nNothing was written.").arg(shown, target.reason),
                                   QMessageBox::Ok);
        return QString();
    }
    // Reached only for a state value outside the three cases.
    return QString();
}
