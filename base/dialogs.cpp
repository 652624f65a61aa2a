/*
 * Holds two process-wide slots for the Dialogs implementation: one owned by install() and one
 * borrowed pointer set by setDefault(). current() picks the installed one, then the default, then
 * a static UnansweredDialogs. The base-class progress, text and length answer without showing
 * anything. question and warning only wrap their arguments in a Message for message().
 */
#include "base/dialogs.h"

#include "base/silentprogress.h"

#include <utility>

namespace {
std::unique_ptr<Dialogs> &installed()
{
    static std::unique_ptr<Dialogs> dialogs;
    return dialogs;
}

Dialogs *&defaultDialogs()
{
    static Dialogs *dialogs = nullptr;
    return dialogs;
}

// Used by code that asks before any window set the toolkit's dialogs as the default: every
// dialog is closed at once, unanswered, rather than shown.
class UnansweredDialogs : public Dialogs
{
public:
    // Answers Cancel when it is offered and No otherwise; for example, Yes|No|Cancel gives Cancel
    // and Yes|No gives No.
    QMessageBox::StandardButton message(const Message &m) override
    {
        return m.buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No;
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString existingDirectory(QWidget *, const QString &, const QString &, QFileDialog::Options) override
    {
        return {};
    }
    bool pageSetup(QPrinter *, QWidget *) override { return false; }
    QAction *popupMenu(QMenu *, const QPoint &) override { return nullptr; }
    QColor color(QWidget *, const QString &, const QColor &) override { return {}; } // as if cancelled
};
} // namespace

std::unique_ptr<Progress> Dialogs::progress(const ProgressRequest &)
{
    return std::make_unique<SilentProgress>();
}

bool Dialogs::text(QWidget *, const QString &, const QString &, QString *)
{
    return false;
}

Dialogs::LengthAnswer Dialogs::length(const LengthRequest &)
{
    return {};
}

QMessageBox::StandardButton Dialogs::question(QWidget *parent, const QString &title, const QString &text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    // The check box text and pointer are left empty, so no option is offered with the question.
    return message({Icon::Question, parent, title, text, buttons, defaultButton, {}, nullptr});
}

QMessageBox::StandardButton Dialogs::warning(QWidget *parent, const QString &title, const QString &text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    return message({Icon::Warning, parent, title, text, buttons, defaultButton, {}, nullptr});
}

Dialogs &Dialogs::current()
{
    static UnansweredDialogs unanswered;
    if (auto &dialogs = installed())
        return *dialogs;
    if (Dialogs *fallback = defaultDialogs())
        return *fallback;
    return unanswered;
}

std::unique_ptr<Dialogs> Dialogs::install(std::unique_ptr<Dialogs> dialogs)
{
    // The caller receives and owns the previous implementation; passing nullptr empties the slot,
    // so current() falls back to the default.
    std::swap(installed(), dialogs);
    return dialogs;
}

void Dialogs::setDefault(Dialogs *dialogs)
{
    // The pointer is not owned and must stay valid for every later current() call.
    defaultDialogs() = dialogs;
}
