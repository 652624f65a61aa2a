// quillmark-demo-host [FILE.nts]: a board-inspection window with the notes window embedded, as a
// host application runs it.

#include "app/viewer.h"
#include "examples/host/demohost.h"
#include "io/targetfile.h"
#include "window/wdgnotes.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    // Called before the application object exists.
    TargetFile::ignoreFileSizeSignal();
    QApplication app(argc, argv);
    Viewer::setApplicationIdentity();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Board inspection with Quillmark notes (demo host)."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Notes file to open."),
                                 QStringLiteral("[file.nts]"));
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    // The file path is made absolute against the start directory; with no argument it stays empty.
    const QString file = files.isEmpty() ? QString() : QFileInfo(files.constFirst()).absoluteFilePath();

    DemoHost host(file);
    host.show();
    // Both windows open at start; the host only brings the notes window up again through its
    // button.
    host.notesWindow()->show();
    return QApplication::exec();
}
