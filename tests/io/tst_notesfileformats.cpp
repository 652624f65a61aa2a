// Files of the older formats (3.5, 4.4, 5.0), built value by value by a test-only writer, and
// fonts written by newer toolkits, whose features/axes tail must survive a load and a save.

#include "common/pagesdescription.h"
#include "notestestkit.h"

#include "scene/notesarrow.h"
#include "scene/notescircleitem.h"
#include "scene/noteslineitem.h"
#include "scene/notespolylineitem.h"
#include "scene/notesrectangleitem.h"
#include "scene/notestextitem.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace TestKit;

namespace {

QFont textFont()
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(10);
    return font;
}

QPainterPath zigzag()
{
    QPainterPath path(QPointF(0, 0));
    path.lineTo(10, 10);
    path.lineTo(20, 0);
    return path;
}

// The records after the texts and arrows of a page in an older format, 32-bit counts: one circle,
// no rectangles, one freehand line, no polylines.
void writeOldShapes(RawWriter &w)
{
    w << qint32(1) << QRectF(0, 0, 20, 10) << QColor(Qt::red) << qint32(3) << qint32(Qt::DashLine)
      << QPointF(4, 4);
    w << qint32(0);
    w << qint32(1) << zigzag() << QColor(Qt::blue) << qint32(2) << qint32(Qt::SolidLine) << QPointF(1, 1);
    w << qint32(0);
}

// The HTML a text item of this font writes, so that a load and a save give it back unchanged.
QString htmlFor(const QFont &font, const QString &text)
{
    NotesTextItem item;
    item.setFont(font);
    item.setHtml(text);
    return item.toHtml();
}

} // namespace

class TestNotesFileFormats : public QObject
{
    Q_OBJECT

private slots:
    void format35();
    void emptyPathsReadAsTheEmptyPath_data();
    void emptyPathsReadAsTheEmptyPath();
    void foundFilesSaveAsRead_data();
    void foundFilesSaveAsRead();
    void format44EndsAtNullPicture();
    void format50KeepsLayers();
    void format50LayersSurviveSavingAsFormat7();
    void fontTailSurvivesLoadAndSave();
    void changedFontDropsTail();
};

void TestNotesFileFormats::format35()
{
    RawWriter w;
    w << qint32(3) << qint32(5);
    // Page 1: untitled, one text (no rotation, no flag), one arrow; nothing else in 3.5.
    w << QString() << QStringLiteral("01.01.2010 12:00") << QStringLiteral("old") << qint32(1)
      << QStringLiteral("plain <b>not bold</b>");
    w.font(textFont());
    w << QColor(Qt::darkGreen) << QPointF(5, 6);
    w << qint32(1) << QLineF(0, 0, 10, 10) << QColor(Qt::red) << QPointF(2, 3);
    // Page 2: titled, empty.
    w << QStringLiteral("Second") << QString() << QString() << qint32(0) << qint32(0);

    PageModel model;
    const NotesFile::ReadResult result = load(w.bytes, model, 0);
    QVERIFY(!result.damaged);
    QCOMPARE(result.major, 3);
    QCOMPARE(result.minor, 5);
    QCOMPARE(result.pagesDeclared, -1);
    QCOMPARE(result.pagesRead, 2);
    QCOMPARE(model.title(0), QStringLiteral("Note1")); // older formats: current index + 1
    QCOMPARE(model.title(1), QStringLiteral("Second"));
    QCOMPARE(model.item(0, Page::CommentColumn)->text(), QStringLiteral("old"));
    QVERIFY(model.sceneItem(0)->data(Page::ViewRectRole).toRectF().isNull());
    QVERIFY(model.sceneItem(0)->data(Page::ViewRectRole).isValid());
    QVERIFY(!model.sceneItem(0)->data(Page::LayerMapRole).isValid());

    QGraphicsScene *scene = model.scene(0);
    QCOMPARE(scene->items().size(), 2);
    QVERIFY(itemsOf<QGraphicsPixmapItem>(scene).isEmpty());
    auto *text = itemsOf<NotesTextItem>(scene).value(0);
    QVERIFY(text);
    QCOMPARE(text->toPlainText(), QStringLiteral("plain <b>not bold</b>")); // plain text, not HTML
    QCOMPARE(text->rotation(), 0.0);
    QCOMPARE(text->textInteractionFlags(), Qt::TextInteractionFlags(Qt::TextEditable));
    QCOMPARE(text->font(), textFont());
    QCOMPARE(text->defaultTextColor(), QColor(Qt::darkGreen));
    QCOMPARE(text->pos(), QPointF(5, 6));
    auto *arrow = itemsOf<NotesArrow>(scene).value(0);
    QVERIFY(arrow);
    QCOMPARE(arrow->line(), QLineF(0, 0, 10, 10));
    QCOMPARE(arrow->pos(), QPointF(2, 3));
    QCOMPARE(model.scene(1)->items().size(), 0);
}

void TestNotesFileFormats::format44EndsAtNullPicture()
{
    const QPixmap picture = solidPixmap(6, 4, Qt::yellow);
    RawWriter w;
    w << qint32(4) << qint32(4);
    w << QStringLiteral("Four") << QStringLiteral("d") << QString() << picture << QRectF(1, 2, 3, 4)
      << qint32(1) << layer(QStringLiteral("Top"), 1);
    w << qint32(1) << htmlFor(textFont(), QStringLiteral("rotated"));
    w.font(textFont());
    w << QColor(Qt::black) << QPointF(7, 8) << double(-90) << qint32(1);
    w << qint32(0); // arrows
    writeOldShapes(w);
    // The next page starts with a null picture: reading ends and the page is dropped.
    w << QStringLiteral("Dropped") << QString() << QString() << QPixmap();
    w << QRectF(9, 9, 9, 9) << qint32(0) << qint32(0) << qint32(0);

    PageModel model;
    const NotesFile::ReadResult result = load(w.bytes, model);
    QVERIFY(!result.damaged);
    QCOMPARE(result.pagesRead, 1);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.title(0), QStringLiteral("Four"));
    QCOMPARE(model.sceneItem(0)->data(Page::ViewRectRole).toRectF(), QRectF(1, 2, 3, 4));
    // Layers of these files are read and discarded.
    QVERIFY(!model.sceneItem(0)->data(Page::LayerMapRole).isValid());

    QGraphicsScene *scene = model.scene(0);
    auto *pixmapItem = itemsOf<QGraphicsPixmapItem>(scene).value(0);
    QVERIFY(pixmapItem);
    QCOMPARE(pixmapItem->pos(), QPointF(0, 0));
    QCOMPARE(pixmapItem->transformOriginPoint(), QPointF(3, 2));
    QCOMPARE(pixmapItem->data(PictureHasLayersKey), QVariant(true));
    QVERIFY(!pixmapItem->data(PictureLayersKey).isValid());
    QVERIFY(pixmapItem->flags().testFlag(QGraphicsItem::ItemIsMovable));

    auto *text = itemsOf<NotesTextItem>(scene).value(0);
    QVERIFY(text);
    QCOMPARE(text->toPlainText(), QStringLiteral("rotated"));
    QCOMPARE(text->rotation(), -90.0);
    QCOMPARE(text->textInteractionFlags(), Qt::TextInteractionFlags(Qt::TextSelectableByMouse));
    auto *circle = itemsOf<NotesCircleItem>(scene).value(0);
    QVERIFY(circle);
    QCOMPARE(circle->rect(), QRectF(0, 0, 20, 10));
    QCOMPARE(circle->style(), Qt::DashLine);
    QCOMPARE(circle->pos(), QPointF(4, 4));
    auto *line = itemsOf<NotesLineItem>(scene).value(0);
    QVERIFY(line);
    QCOMPARE(line->path(), zigzag());
    QCOMPARE(line->width(), 2);
    QCOMPARE(scene->items().size(), 4);
}

void TestNotesFileFormats::format50KeepsLayers()
{
    const DsvLayer top = layer(QStringLiteral("Top"), 1, QColor(Qt::cyan));
    const DsvLayer wiring = layer(QStringLiteral("Wiring2"), 2);
    RawWriter w;
    w << qint32(5) << qint32(0);
    // Page 1: two pictures, the first with two layers, the second with none.
    w << QString() << QString() << QString() << QRectF(0, 0, 50, 50) << qint32(2);
    w << QPointF(1, 1) << solidPixmap(2, 2, Qt::red) << qint32(2) << top << wiring;
    w << QPointF(2, 2) << solidPixmap(2, 2, Qt::green) << qint32(0);
    w << qint32(0) << qint32(1) << QLineF(1, 1, 2, 2) << QColor(Qt::black) << QPointF();
    writeOldShapes(w);
    // Page 2: one picture without layers.
    w << QStringLiteral("Two") << QString() << QString() << QRectF() << qint32(1);
    w << QPointF() << solidPixmap(1, 1, Qt::blue) << qint32(0);
    w << qint32(0) << qint32(0) << qint32(0) << qint32(0) << qint32(0) << qint32(0);
    // Page 3: a negative layer count reads no layers but still sets the page's (empty) map.
    w << QStringLiteral("Three") << QString() << QString() << QRectF() << qint32(1);
    w << QPointF() << solidPixmap(1, 1, Qt::blue) << qint32(-1);
    w << qint32(0) << qint32(0) << qint32(0) << qint32(0) << qint32(0) << qint32(0);

    PageModel model;
    const NotesFile::ReadResult result = load(w.bytes, model, 2);
    QVERIFY(!result.damaged);
    QCOMPARE(result.pagesRead, 3);
    QCOMPARE(model.title(0), QStringLiteral("Note3"));

    QCOMPARE(model.sceneItem(0)->data(Page::LayerMapRole).toMap(), layerListToMap({top, wiring}));
    const QList<QGraphicsPixmapItem *> pictures = itemsOf<QGraphicsPixmapItem>(model.scene(0));
    QCOMPARE(pictures.size(), 2);
    QCOMPARE(pictures.at(0)->pos(), QPointF(1, 1));
    QCOMPARE(pictures.at(0)->data(PictureHasLayersKey), QVariant(true));
    QCOMPARE(layerListFromMap(pictures.at(0)->data(PictureLayersKey).toMap()),
             (QList<DsvLayer>{top, wiring}));
    QCOMPARE(pictures.at(1)->data(PictureHasLayersKey), QVariant(true));
    QVERIFY(!pictures.at(1)->data(PictureLayersKey).isValid());
    QCOMPARE(itemsOf<NotesCircleItem>(model.scene(0)).size(), 1);
    QCOMPARE(itemsOf<NotesArrow>(model.scene(0)).size(), 1);

    QVERIFY(!model.sceneItem(1)->data(Page::LayerMapRole).isValid());
    const QVariant third = model.sceneItem(2)->data(Page::LayerMapRole);
    QVERIFY(third.isValid());
    QVERIFY(third.toMap().isEmpty());
}

void TestNotesFileFormats::format50LayersSurviveSavingAsFormat7()
{
    const DsvLayer top = layer(QStringLiteral("Top"), 1, QColor(Qt::cyan));
    RawWriter w;
    w << qint32(5) << qint32(0) << QStringLiteral("L") << QString() << QString() << QRectF(0, 0, 9, 9)
      << qint32(1) << QPointF(3, 3) << solidPixmap(2, 2, Qt::red) << qint32(1) << top;
    for (int i = 0; i < 6; ++i)
        w << qint32(0);

    PageModel old;
    QVERIFY(!load(w.bytes, old).damaged);
    PageModel current;
    QVERIFY(!load(saved(old), current).damaged);
    QGraphicsItem *picture = itemsOf<QGraphicsPixmapItem>(current.scene(0)).value(0);
    QVERIFY(picture);
    QCOMPARE(layerListFromMap(picture->data(PictureLayersKey).toMap()), QList<DsvLayer>{top});
    QCOMPARE(current.sceneItem(0)->data(Page::LayerMapRole).toMap(), layerListToMap({top}));
}

void TestNotesFileFormats::fontTailSurvivesLoadAndSave()
{
    // Written as a newer toolkit does: features kern=0, liga=1 and the axis wght=550.
    const QByteArray tail =
        hex("00000002 6B65726E 00000000 6C696761 00000001 00000001 77676874 4081300000000000");
    RawWriter w;
    w << qint32(7) << qint32(0) << qint32(1) << QStringLiteral("Fonts") << QString() << QString() << QRectF()
      << qint64(0) << qint64(2);
    w << htmlFor(textFont(), QStringLiteral("featured"));
    w.font(textFont(), tail);
    w << QColor(Qt::black) << QPointF(0, 0) << double(0) << qint32(1);
    w << htmlFor(QFont(QStringLiteral("DejaVu Sans")), QStringLiteral("plain font"));
    w.font(QFont(QStringLiteral("DejaVu Sans")));
    w << QColor(Qt::black) << QPointF(0, 30) << double(0) << qint32(1);
    for (int i = 0; i < 5; ++i)
        w << qint64(0);
    QVERIFY(w.bytes.contains(tail));

    PageModel model;
    QVERIFY(!load(w.bytes, model).damaged);
    // Texts come back in reversed stacking order: swap them so the file is written as it was read.
    const QList<NotesTextItem *> texts = itemsOf<NotesTextItem>(model.scene(0));
    QCOMPARE(texts.size(), 2);
    texts.at(0)->setZValue(1);
    QCOMPARE(saved(model).toHex(' '), w.bytes.toHex(' '));
}

void TestNotesFileFormats::changedFontDropsTail()
{
    const QByteArray tail = hex("00000001 6B65726E 00000000 00000000");
    RawWriter w;
    w << qint32(7) << qint32(0) << qint32(1) << QStringLiteral("F") << QString() << QString() << QRectF()
      << qint64(0) << qint64(1) << htmlFor(textFont(), QStringLiteral("x"));
    w.font(textFont(), tail);
    w << QColor(Qt::black) << QPointF() << double(0) << qint32(1);
    for (int i = 0; i < 5; ++i)
        w << qint64(0);

    PageModel model;
    QVERIFY(!load(w.bytes, model).damaged);
    auto *text = itemsOf<NotesTextItem>(model.scene(0)).value(0);
    QVERIFY(text);
    QVERIFY(saved(model).contains(tail));
    QFont other = textFont();
    other.setBold(true);
    text->setFont(other);
    // The features belonged to the old font; the new one is written with empty maps.
    PageModel reloaded;
    const QByteArray bytes = saved(model);
    QVERIFY(!bytes.contains(tail));
    QVERIFY(!load(bytes, reloaded).damaged);
    QCOMPARE(itemsOf<NotesTextItem>(reloaded.scene(0)).value(0)->font(), other);
}

void TestNotesFileFormats::emptyPathsReadAsTheEmptyPath_data()
{
    QTest::addColumn<qint32>("count");
    // Found by fuzzing. One move: the toolkit writes such a path as no path, so a save and a second
    // read differed. A negative count: the toolkit kept the start index and fill rule read after it
    // and wrote them after a count of 0, so the saved file was damaged from there on.
    QTest::newRow("one move") << qint32(1);
    QTest::newRow("negative count") << qint32(-1);
}

void TestNotesFileFormats::emptyPathsReadAsTheEmptyPath()
{
    QFETCH(qint32, count);
    RawWriter w;
    w << qint32(7) << qint32(0) << qint32(1) << QStringLiteral("p") << QStringLiteral("d")
      << QStringLiteral("c") << QRectF();
    for (int i = 0; i < 6; ++i)
        w << qint64(0);
    w << qint64(1) << count;
    if (count == 1)
        w << qint32(QPainterPath::MoveToElement) << 3.0 << 4.0;
    w << qint32(0) << qint32(Qt::WindingFill) << QColor(Qt::red) << qint32(2) << qint32(Qt::SolidLine)
      << QPointF(1, 1);
    PageModel first;
    QVERIFY(!load(w.bytes, first).damaged);
    const QList<NotesPolyLineItem *> lines = itemsOf<NotesPolyLineItem>(first.scene(0));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first()->path().elementCount(), 0);
    PageModel second;
    const NotesFile::ReadResult again = load(saved(first), second);
    QVERIFY2(!again.damaged, qPrintable(again.message));
    QCOMPARE(saved(second), saved(first));
}

void TestNotesFileFormats::foundFilesSaveAsRead_data()
{
    // Files the fuzzer found, each of which once read differently after a save:
    //   unparsed-text-colour: a text colour in a style the toolkit no longer fully parses is held
    //   as an invalid colour, drawn black and written as #000000.
    //   style-sheet-splits-a-run: a style sheet in a text's HTML splits a run of text into
    //   fragments that show alike; the HTML written joins them again.
    QTest::addColumn<QString>("path");
    const QDir found(QStringLiteral(QUILL_TEST_DATA_DIR "/notes/found"));
    for (const QFileInfo &file : found.entryInfoList({QStringLiteral("*.nts")}, QDir::Files))
        QTest::newRow(qPrintable(file.baseName())) << file.filePath();
    QVERIFY(found.exists());
}

void TestNotesFileFormats::foundFilesSaveAsRead()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    PageModel first;
    load(file.readAll(), first);
    PageModel second;
    const NotesFile::ReadResult again = load(saved(first), second);
    QVERIFY2(!again.damaged, qPrintable(again.message));
    QCOMPARE(PagesDescription::pages(second), PagesDescription::pages(first));
}

QTEST_MAIN(TestNotesFileFormats)
#include "tst_notesfileformats.moc"
