#pragma once

#include "base/progress.h"
#include <QColor>

// Only the enumerations of these two headers are used here; the widget library is never called
// from this layer.
#include <QFileDialog>
#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QMenu;
class QPrinter;
class QWidget;

// Every modal interaction of the program goes through this interface: message boxes,
// file and directory dialogs, the page set-up dialog and popup menus that wait for a choice.
// The window, the scene and the text item ask Dialogs::current(); the window installs the
// toolkit's dialogs as the default, and tests install a scripted implementation so that nothing
// ever blocks on a modal dialog.
class Dialogs
{
public:
    enum class Icon { Question, Warning, Information, Critical };

    struct Message
    {
        Icon icon = Icon::Question;
        QWidget *parent = nullptr;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        // An option offered with the question (a check box under the text) when checkBoxText is
        // not empty: it starts as *checkBox and the answer is left there.
        QString checkBoxText;
        bool *checkBox = nullptr;
    };

    virtual ~Dialogs() = default;

    // A modal message box; answers the button pressed (Escape answers the escape button,
    // QMessageBox's usual rules).
    virtual QMessageBox::StandardButton message(const Message &message) = 0;

    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString existingDirectory(QWidget *parent, const QString &caption, const QString &dir,
                                      QFileDialog::Options options) = 0;

    // The page set-up dialog for a printer; true when accepted.
    virtual bool pageSetup(QPrinter *printer, QWidget *parent) = 0;

    // The toolkit's colour dialog starting at initial; an invalid colour when cancelled.
    virtual QColor color(QWidget *parent, const QString &title, const QColor &initial) = 0;

    // Opens the menu modally at pos (global coordinates); the chosen action or nullptr.
    virtual QAction *popupMenu(QMenu *menu, const QPoint &pos) = 0;

    // A one-line text input starting at *value; true and the text in *value when accepted. By
    // default every input is cancelled.
    virtual bool text(QWidget *parent, const QString &title, const QString &label, QString *value);

    // Progress of long work of total steps under parent, shown only once the work has taken a
    // moment, so that short work never flashes a dialog. cancellable adds a "Cancel" button. The
    // dialog closes when the returned object is destroyed.
    struct ProgressRequest
    {
        QWidget *parent = nullptr;
        QString title;
        QString label;
        int total = 0;
        bool cancellable = true;
    };
    virtual std::unique_ptr<Progress> progress(const ProgressRequest &request);

    // A length the user types with its unit (a known distance on a picture, say). The answer's
    // unit is an index into `units`. Unless implemented, answered as cancelled.
    struct LengthRequest
    {
        QWidget *parent = nullptr;
        QString title;
        QString label;
        QStringList units;
        int unit = 0; // offered first
    };
    struct LengthAnswer
    {
        bool accepted = false;
        double value = 0.0;
        int unit = 0;
    };
    virtual LengthAnswer length(const LengthRequest &request);

    // Convenience wrappers.
    QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // The installed implementation; else the default, else one that answers every dialog as if
    // it was closed unanswered.
    static Dialogs &current();
    // Installs an implementation (nullptr restores the default). Returns the previous one.
    static std::unique_ptr<Dialogs> install(std::unique_ptr<Dialogs> dialogs);
    // The implementation used while none is installed: the toolkit's dialogs, set by the window
    // layer, which outlive every use.
    static void setDefault(Dialogs *dialogs);
};
