/*
 * Builds the standalone program around the notes window. It sets the application identity, which
 * also decides where QSettings keeps its values, and turns the command line into a CommandLine
 * request. It then creates the window in view-only or edit mode. createViewer and createEditor
 * share createWindow, which records the file's folder under "notespath" before building the
 * window. Only the editor connects the window's createImage signal to answerCreateImage, which
 * takes the clipboard image or an image file the user picks and remembers that file's folder under
 * "imagepath".
 */
#include "app/viewer.h"

#include "base/dialogs.h"
#include "io/filecheck.h"
#include "resources/appicon.h"
#include "window/appversion.h"
#include "window/wdgnotes.h"

#include <QApplication>
#include <QClipboard>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSettings>

namespace Viewer {

void setApplicationIdentity()
{
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(AppVersion::Major).arg(AppVersion::Minor).arg(AppVersion::Patch));
    QApplication::setOrganizationName(QStringLiteral("Lorvane"));
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    QApplication::setWindowIcon(quillApplicationIcon());
}

CommandLine readCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Viewer for design-review notes files (.nts)."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption editOption(QStringLiteral("edit"),
                                        QStringLiteral("Open the notes in edit mode."));
    parser.addOption(editOption);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Notes file to open."),
                                 QStringLiteral("[file.nts]"));
    // process() itself prints help or version and ends the program, and it does the same with an
    // error for an unknown option, so only real requests get past this line.
    parser.process(arguments);
    const QStringList files = parser.positionalArguments();
    CommandLine request;
    request.edit = parser.isSet(editOption);
    // For example, two file arguments give the message "got 2" with exit status 2, and neither
    // file is checked.
    if (files.size() > 1) {
        request.error =
            QStringLiteral("quillmark: only one notes file can be opened, got %1").arg(files.size());
        request.exitStatus = 2;
    } else if (!files.isEmpty()) {
        const QFileInfo info(files.constFirst());
        // A missing file is accepted only with --edit and only when its folder exists; without
        // --edit the next branch reports it with status 1.
        if (!info.exists() && request.edit && info.absoluteDir().exists()) {
            // A new notes file: the editor starts empty and saves there.
            request.fileName = info.absoluteFilePath();
        } else if (!info.exists()) {
            request.error = QStringLiteral("quillmark: %1: no such file").arg(files.constFirst());
            request.exitStatus = 1;
        } else if (!info.isFile()) {
            request.error = QStringLiteral("quillmark: %1: not a notes file").arg(files.constFirst());
            request.exitStatus = 1;
        } else {
            request.fileName = info.absoluteFilePath();
        }
    }
    return request;
}

namespace {
// viewOnlyMode is 1 for the viewer and 0 for the editor, as the two callers below pass it.
std::unique_ptr<WdgNotes> createWindow(const QString &fileName, int viewOnlyMode)
{
    // With no file the remembered folder is left as it was.
    if (!fileName.isEmpty())
        QSettings().setValue(QStringLiteral("notespath"), QFileInfo(fileName).absolutePath());
    auto window = std::make_unique<WdgNotes>(fileName, viewOnlyMode, nullptr);
    window->setMinimumSize(800, 600);
    window->setStandalone(true);
    return window;
}
} // namespace

std::unique_ptr<WdgNotes> createViewer(const QString &fileName)
{
    return createWindow(fileName, 1);
}

void answerCreateImage(WdgNotes *window)
{
    // Without a host the picture comes from the clipboard, or else from an image file.
    QImage image = QApplication::clipboard()->image();
    // A null image means the clipboard holds no picture, so the user is asked for a file.
    if (image.isNull()) {
        const QString file = Dialogs::current().openFileName(
            window, QObject::tr("Picture for the Note"),
            QSettings().value(QStringLiteral("imagepath")).toString(), imageFileFilter());
        // A cancelled dialog adds nothing and leaves "imagepath" unchanged.
        if (file.isEmpty())
            return;
        QSettings().setValue(QStringLiteral("imagepath"), QFileInfo(file).absolutePath());
        // Only a regular file: a FIFO would block the window, a device never end. The reader's
        // allocation limit keeps a hostile header from asking for gigabytes.
        QFile input;
        // When openRegular refuses the file, the image stays null and the warning below is shown.
        if (FileCheck::openRegular(input, file)) {
            QImageReader reader(&input);
            image = reader.read();
        }
        if (image.isNull()) {
            Dialogs::current().warning(window, QObject::tr("WARNING"),
                                       QObject::tr("Cannot read the picture %1").arg(file), QMessageBox::Ok);
            return;
        }
    }
    // A picture of no host view: the page gets it as a pasted one.
    window->addPastedPicture(image);
    // The editor may still be hidden when a picture arrives, so it is brought up normally.
    if (window->isHidden())
        window->showNormal();
}

// Each format the reader reports becomes a lower-case pattern, so "png" gives "*.png" and the
// result reads like "Images (*.bmp *.png)".
QString imageFileFilter()
{
    QStringList patterns;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray &format : formats)
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    return QObject::tr("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
}

std::unique_ptr<WdgNotes> createEditor(const QString &fileName)
{
    std::unique_ptr<WdgNotes> window = createWindow(fileName, 0);
    WdgNotes *raw = window.get();
    // The window itself is the connection's context, so the connection ends when the window is
    // destroyed and the captured pointer is never used after that.
    QObject::connect(raw, &WdgNotes::createImage, raw, [raw] { answerCreateImage(raw); });
    return window;
}

} // namespace Viewer
