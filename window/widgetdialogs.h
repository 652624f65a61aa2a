/*
 * Declares WidgetDialogs, which overrides each Dialogs method listed here with a real widget
 * dialog. Callers reach it through the Dialogs interface once the static makeDefault has installed
 * its single shared instance, so no WidgetDialogs object has to be created by hand.
 */
#pragma once

#include "base/dialogs.h"

// The toolkit's real dialogs.
class WidgetDialogs : public Dialogs
{
public:
    QMessageBox::StandardButton message(const Message &message) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString existingDirectory(QWidget *parent, const QString &caption, const QString &dir,
                              QFileDialog::Options options) override;
    bool pageSetup(QPrinter *printer, QWidget *parent) override;
    QColor color(QWidget *parent, const QString &title, const QColor &initial) override;
    QAction *popupMenu(QMenu *menu, const QPoint &pos) override;
    bool text(QWidget *parent, const QString &title, const QString &label, QString *value) override;
    // The returned Progress owns its dialog, and destroying it removes the dialog.
    std::unique_ptr<Progress> progress(const ProgressRequest &request) override;
    LengthAnswer length(const LengthRequest &request) override;

    // Makes these dialogs the ones used while no other implementation is installed.
    static void makeDefault();
};
