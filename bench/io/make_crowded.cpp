// Writes a notes file crowded with annotations, for measuring how the viewer copes with many items:
//   quill_make_crowded OUT.nts arrows|texts|rich COUNT [PAGES]
// Every page has one small opaque picture and COUNT copies of one item, as a file made to
// crowd the reader would have.

#include "io/notesfile.h"
#include "io/pagemodel.h"
#include "scene/notesarrow.h"
#include "scene/notespictureitem.h"
#include "scene/notesscene.h"
#include "scene/notestextitem.h"

#include <QApplication>
#include <QImage>
#include <QStandardItemModel>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: quill_make_crowded OUT.nts arrows|texts|rich COUNT [PAGES]\n");
        return 2;
    }
    const QString kind = args.at(2);
    const int count = args.at(3).toInt();
    const int pages = args.size() > 4 ? args.at(4).toInt() : 1;
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);

    QStandardItemModel model;
    for (int page = 0; page < pages; ++page) {
        auto *scene = new NotesScene;
        scene->addItem(new NotesPictureItem(QPixmap::fromImage(image)));
        for (int i = 0; i < count; ++i) {
            if (kind == QLatin1String("arrows")) {
                scene->addItem(new NotesArrow(QLineF(100, 100, 300, 200), Qt::red, QPointF(10, 10)));
            } else {
                auto *text = new NotesTextItem;
                if (kind == QLatin1String("rich"))
                    text->setHtml(QStringLiteral("<b>Check</b> this <i>via</i>"));
                else
                    text->setPlainText(QStringLiteral("Check this via"));
                text->setPos(50, 50);
                scene->addItem(text);
            }
        }
        auto *sceneItem = new QStandardItem;
        sceneItem->setData(QVariant::fromValue(scene), Page::SceneRole);
        model.appendRow({new QStandardItem(QStringLiteral("crowded %1").arg(page + 1)), sceneItem,
                         new QStandardItem(QStringLiteral("01.02.2024 10:30")), new QStandardItem()});
    }
    const NotesFile::SaveResult saved = NotesFile::saveNotesFile(args.at(1), model);
    for (int row = 0; row < model.rowCount(); ++row)
        delete qvariant_cast<NotesScene *>(model.item(row, Page::SceneColumn)->data(Page::SceneRole));
    if (!saved.ok) {
        std::fprintf(stderr, "quill_make_crowded: %s\n", qPrintable(saved.errorString));
        return 1;
    }
    return 0;
}
