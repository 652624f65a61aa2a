// Drawing style controls of the notes window: colour, width and style menus with their drawn
// icons, the font controls, and what each choice does to the shown page.

#include "windowtesthelpers.h"

#include "scene/notesarrow.h"
#include "scene/notesrectangleitem.h"
#include "scene/notestextitem.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QFontComboBox>
#include <QMenu>
#include <QUndoStack>

using namespace WindowTest;

// Qt Test case for the style controls; QtTest calls init before and cleanup after each test slot,
// so every slot starts with a new edit window showing one page and a new scripted-dialog guard.
class TestWdgNotesStyle : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void colorMenus_data();
    void colorMenus();
    void widthAndStyleMenus();
    void drawnIcons();
    void figureColorRed();
    void textColorBlue();
    void colorButtonItselfGivesInvalidColor();
    void widthAppliesToNewItemsOnly();
    void withoutPageOnlyIconsChange();
    void selectingTextUpdatesFontControls_data();
    void selectingTextUpdatesFontControls();
    void sizeChangeReachesAllSelectedTexts();

private:
    // qobject_cast yields null when the view has no scene or the scene is not a NotesScene, so
    // callers must have a page shown.
    NotesScene *scene() const { return qobject_cast<NotesScene *>(window->view()->scene()); }
    // Returns the first entry in the named button's menu whose text matches exactly, or null when
    // there is no menu or no match; callers call trigger() on the result without checking it.
    QAction *menuEntry(const char *button, const QString &text) const;
    // The pixel checks depend on the size passed here, because the icons are drawn to the
    // requested size.
    static QImage iconImage(const QIcon &icon, const QSize &size) { return icon.pixmap(size).toImage(); }
    // Adds a text item reading "R12" in the given font, then redraws the current page so the
    // window connects it like a loaded item.
    NotesTextItem *placeText(const QPointF &at, const QFont &font);

    // Holds the scripted dialog replies; cleanup fails the test if any dialog appeared that was
    // not scripted.
    std::unique_ptr<ScriptedDialogs::Guard> dialogs;
    std::unique_ptr<WdgNotes> window;
};

void TestWdgNotesStyle::init()
{
    // The guard is built first so that addPage below can be handed it.
    dialogs = std::make_unique<ScriptedDialogs::Guard>();
    window = showEditWindow();
    // Clicks and drags in the tests need the view to be exposed on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    addPage(*window, **dialogs);
}

void TestWdgNotesStyle::cleanup()
{
    // Reports the collected texts of unexpected dialogs as the failure message.
    QVERIFY2((*dialogs)->unexpected.isEmpty(), qPrintable((*dialogs)->unexpected.join(", ")));
    // The window goes first, so the guard is still in place while the window is torn down.
    window.reset();
    dialogs.reset();
}

QAction *TestWdgNotesStyle::menuEntry(const char *button, const QString &text) const
{
    // Looks the button up by object name; menu() is null for a button without a drop-down.
    QMenu *menu = action(*window, button)->menu();
    if (!menu)
        return nullptr;
    const QList<QAction *> entries = menu->actions();
    for (QAction *a : entries) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

NotesTextItem *TestWdgNotesStyle::placeText(const QPointF &at, const QFont &font)
{
    auto *text = new NotesTextItem;
    text->setPlainText(QStringLiteral("R12"));
    text->setFont(font);
    text->setPos(at);
    scene()->addItem(text);
    // Showing the page connects the text items already on it, as for a page read from a file.
    window->drawScene(window->mapper()->currentIndex());
    return text;
}

void TestWdgNotesStyle::colorMenus_data()
{
    // colorMenus runs once per row, with the object name of the button to inspect.
    QTest::addColumn<QString>("button");
    QTest::newRow("text colour") << "textColorAction";
    QTest::newRow("figure colour") << "figureColorAction";
}

void TestWdgNotesStyle::colorMenus()
{
    QFETCH(QString, button);
    QAction *buttonAction = action(*window, qPrintable(button));
    QMenu *menu = buttonAction->menu();
    QVERIFY(menu);
    // Parallel lists: entry i must have text names[i] and colour colors[i].
    const QStringList names = {"black", "white", "red", "blue", "yellow", "green", "magenta", "cyan", "gray"};
    const QList<Qt::GlobalColor> colors = {Qt::black, Qt::white,   Qt::red,  Qt::blue, Qt::yellow,
                                           Qt::green, Qt::magenta, Qt::cyan, Qt::gray};
    QList<QAction *> entries = menu->actions();
    // The colours, then a separator and the colour dialog's entry.
    QCOMPARE(entries.size(), names.size() + 2);
    QCOMPARE(entries.last()->text(), QString("More colours..."));
    // Truncates to the nine colour entries, dropping the separator and the dialog entry already
    // checked.
    entries.resize(names.size());
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries.at(i)->text(), names.at(i));
        QCOMPARE(entries.at(i)->data().value<QColor>(), QColor(colors.at(i)));
        // Colour entries share the button's action group, which must also be exclusive.
        QCOMPARE(entries.at(i)->actionGroup(), buttonAction->actionGroup());
        const QImage swatch = iconImage(entries.at(i)->icon(), QSize(20, 20));
        // The centre pixel of a 20 x 20 swatch must be exactly the entry's colour.
        QCOMPARE(swatch.pixelColor(10, 10), QColor(colors.at(i)));
    }
    // The first entry, black, is the menu's default.
    QCOMPARE(menu->defaultAction(), entries.first());
    QVERIFY(buttonAction->actionGroup()->isExclusive());
}

void TestWdgNotesStyle::widthAndStyleMenus()
{
    QMenu *widths = action(*window, "lineWidthAction")->menu();
    QMenu *styles = action(*window, "lineStyleAction")->menu();
    QStringList widthTexts;
    QList<int> widthData;
    for (QAction *a : widths->actions()) {
        widthTexts << a->text();
        widthData << a->data().toInt();
        // Unlike the colour entries, width entries belong to no action group.
        QVERIFY(!a->actionGroup());
    }
    QCOMPARE(widthTexts, QStringList({"1pix", "3pix", "5pix", "7pix", "9pix", "11pix"}));
    QCOMPARE(widthData, QList<int>({1, 3, 5, 7, 9, 11}));
    QCOMPARE(widths->defaultAction()->text(), QString("3pix"));

    QStringList styleTexts;
    QList<int> styleData;
    for (QAction *a : styles->actions()) {
        styleTexts << a->text();
        styleData << a->data().toInt();
    }
    QCOMPARE(styleTexts, QStringList({"SolidLine", "DashLine", "DotLine", "DashDotLine", "DashDotDotLine"}));
    // These match Qt::PenStyle values, e.g. 3 is Qt::DotLine and 5 is Qt::DashDotDotLine.
    QCOMPARE(styleData, QList<int>({1, 2, 3, 4, 5}));
    QCOMPARE(styles->defaultAction()->text(), QString("SolidLine"));

    // Samples: 40 x 20, white, a black line across the middle.
    const QImage sample = iconImage(widths->actions().at(5)->icon(), QSize(40, 20));
    // Entry 5 is "11pix"; its sample is opaque white away from the line, unlike the transparent
    // button icons in drawnIcons.
    QCOMPARE(sample.pixelColor(20, 10), QColor(Qt::black));
    QCOMPARE(sample.pixelColor(20, 1), QColor(Qt::white));
}

void TestWdgNotesStyle::drawnIcons()
{
    // The colour icon fills the whole square, so both opposite corners carry the colour.
    const QImage color = iconImage(window->createColorIcon(Qt::magenta), QSize(20, 20));
    QCOMPARE(color.pixelColor(0, 0), QColor(Qt::magenta));
    QCOMPARE(color.pixelColor(19, 19), QColor(Qt::magenta));

    const QImage width = iconImage(window->createLinewidthActionIcon(QString(), 5), QSize(32, 32));
    // Rows 13 and 15 must be inside the 5-pixel line, rows 2 and 19 transparent outside it.
    QCOMPARE(width.pixelColor(16, 15), QColor(Qt::black));
    QCOMPARE(width.pixelColor(16, 13), QColor(Qt::black));
    QCOMPARE(width.pixelColor(16, 19).alpha(), 0);
    QCOMPARE(width.pixelColor(16, 2).alpha(), 0);

    // A dotted sample has gaps along its line, a solid one has none.
    auto gaps = [](const QImage &image, int y) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).alpha() == 0 ? 1 : 0;
        return count;
    };
    // A solid line covers all 32 pixels of row 16, leaving no gap.
    QCOMPARE(gaps(iconImage(window->createLinestyleActionIcon(QString(), Qt::SolidLine), QSize(32, 32)), 16),
             0);
    QVERIFY(gaps(iconImage(window->createLinestyleActionIcon(QString(), Qt::DotLine), QSize(32, 32)), 16) >
            4);

    // The button icon combines the resource image with a colour bar along its bottom.
    const QImage button =
        iconImage(window->createColorActionIcon(QStringLiteral(":/linecolor.png"), Qt::green), QSize(50, 80));
    // The icon must be drawn at the full requested size.
    QCOMPARE(button.size(), QSize(50, 80));
    QCOMPARE(button.pixelColor(25, 70), QColor(Qt::green));
    QCOMPARE(button.pixelColor(0, 79), QColor(Qt::green));
    // Points above the bar are transparent, while (25, 70) and the bottom-left corner lie in the
    // green bar.
    QCOMPARE(button.pixelColor(25, 55).alpha(), 0);
    QCOMPARE(button.pixelColor(1, 20).alpha(), 0);
}

void TestWdgNotesStyle::figureColorRed()
{
    // Only the arrow is selected, so only it should take the new colour.
    auto *arrow = new NotesArrow(QLineF(10, 10, 110, 10));
    scene()->addItem(arrow);
    arrow->setSelected(true);
    auto *rect = new NotesRectangleItem(QRectF(0, 50, 40, 40), Qt::black, 3, Qt::SolidLine);
    scene()->addItem(rect);

    menuEntry("figureColorAction", "red")->trigger();

    const QImage icon = iconImage(action(*window, "figureColorAction")->icon(), QSize(50, 80));
    QCOMPARE(icon.pixelColor(25, 70), QColor(Qt::red));
    // The button icon must equal one freshly drawn for red.
    QCOMPARE(icon, iconImage(window->createColorActionIcon(QStringLiteral(":/linecolor.png"), Qt::red),
                             QSize(50, 80)));
    QCOMPARE(scene()->lineColor(), QColor(Qt::red));
    QCOMPARE(arrow->color(), QColor(Qt::red));
    // The unselected rectangle keeps its black.
    QCOMPARE(rect->color(), QColor(Qt::black));

    // New figures come out red.
    clickAction(*window, "addCircleAction");
    // In circle mode a drag on the view draws a circle.
    drag(window->view(), QPointF(200, 200), QPointF(230, 230));
    const QList<NotesCircleItem *> circles = itemsOf<NotesCircleItem>(scene());
    QCOMPARE(circles.size(), 1);
    QCOMPARE(circles.first()->color(), QColor(Qt::red));
}

void TestWdgNotesStyle::textColorBlue()
{
    menuEntry("textColorAction", "blue")->trigger();
    const QImage icon = iconImage(action(*window, "textColorAction")->icon(), QSize(50, 80));
    QCOMPARE(icon.pixelColor(25, 70), QColor(Qt::blue));
    QCOMPARE(scene()->textColor(), QColor(Qt::blue));
    // Choosing a text colour leaves the figure colour at its black default.
    QCOMPARE(scene()->lineColor(), QColor(Qt::black));
}

void TestWdgNotesStyle::colorButtonItselfGivesInvalidColor()
{
    menuEntry("figureColorAction", "red")->trigger();
    // Clicking the button itself, not a menu entry, sets an invalid line colour on the scene.
    clickAction(*window, "figureColorAction");
    QVERIFY(!scene()->lineColor().isValid());
}

void TestWdgNotesStyle::widthAppliesToNewItemsOnly()
{
    clickAction(*window, "addRectangleAction");
    drag(window->view(), QPointF(20, 20), QPointF(80, 80));
    // value(0) yields null when no rectangle was drawn, which the next check catches.
    NotesRectangleItem *old = itemsOf<NotesRectangleItem>(scene()).value(0);
    QVERIFY(old);
    old->setSelected(true);

    menuEntry("lineWidthAction", "7pix")->trigger();
    menuEntry("lineStyleAction", "DotLine")->trigger();
    QCOMPARE(scene()->lineWidth(), 7);
    QCOMPARE(scene()->lineStyle(), Qt::DotLine);
    // Unlike colour, width and style do not change the selected rectangle; it keeps the defaults
    // of 3 and solid.
    QCOMPARE(old->width(), 3);
    QCOMPARE(old->style(), Qt::SolidLine);
    QCOMPARE(iconImage(action(*window, "lineWidthAction")->icon(), QSize(32, 32)),
             iconImage(window->createLinewidthActionIcon(QString(), 7), QSize(32, 32)));

    // Deselecting first means the second drag draws a new rectangle rather than acting on the old
    // one.
    scene()->clearSelection();
    clickAction(*window, "addRectangleAction");
    drag(window->view(), QPointF(200, 20), QPointF(260, 80));
    const QList<NotesRectangleItem *> rects = itemsOf<NotesRectangleItem>(scene());
    QCOMPARE(rects.size(), 2);
    // The newer rectangle is expected last and carries the chosen 7 and DotLine.
    QCOMPARE(rects.last()->width(), 7);
    QCOMPARE(rects.last()->style(), Qt::DotLine);
}

void TestWdgNotesStyle::withoutPageOnlyIconsChange()
{
    // A window made this way shows no page, so its view has no scene.
    WdgNotes empty(QString(), 0);
    QAction *widthButton = action(empty, "lineWidthAction");
    const QImage widthBefore = iconImage(widthButton->icon(), QSize(32, 32));
    for (QAction *entry : widthButton->menu()->actions()) {
        if (entry->text() == QLatin1String("11pix"))
            entry->trigger();
    }
    // Without a page the width button's icon stays as it was.
    QCOMPARE(iconImage(widthButton->icon(), QSize(32, 32)), widthBefore);

    QAction *figure = action(empty, "figureColorAction");
    for (QAction *entry : figure->menu()->actions()) {
        if (entry->text() == QLatin1String("cyan"))
            entry->trigger();
    }
    // The colour button's icon still follows the choice without a page.
    QCOMPARE(iconImage(figure->icon(), QSize(50, 80)).pixelColor(25, 70), QColor(Qt::cyan));

    // Changing the font size with no page must not create a scene.
    empty.findChild<QComboBox *>("fontSizeCombo")->setCurrentIndex(3);
    QVERIFY(!empty.view()->scene());
}

void TestWdgNotesStyle::selectingTextUpdatesFontControls_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("sizeShown");
    QTest::newRow("12 bold") << 12 << true << false << "12";
    // Size 9 is not in the list, so the combo keeps the "16" set at the start of the test.
    QTest::newRow("9 not listed") << 9 << false << true << "16";
}

void TestWdgNotesStyle::selectingTextUpdatesFontControls()
{
    QFETCH(int, pointSize);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, sizeShown);

    auto *sizes = window->findChild<QComboBox *>("fontSizeCombo");
    // Sets a known size first, so the row with an unlisted size has an expected value.
    sizes->setCurrentIndex(sizes->findText("16"));
    QFont font(QStringLiteral("Serif"), pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    NotesTextItem *text = placeText(QPointF(50, 50), font);
    const QFont before = text->font();

    // Selecting by clicking on it, in "Select/Move".
    clickAt(window->view(), text->sceneBoundingRect().center());
    QVERIFY(text->isSelected());

    QCOMPARE(sizes->currentText(), sizeShown);
    QCOMPARE(action(*window, "boldAction")->isChecked(), bold);
    QCOMPARE(action(*window, "italicAction")->isChecked(), italic);
    QCOMPARE(action(*window, "underlineAction")->isChecked(), false);
    // The font combo takes the family of the selected text.
    QCOMPARE(window->findChild<QFontComboBox *>("fontCombo")->currentFont().family(), font.family());
    // Following the selection never writes back into the item.
    QCOMPARE(text->font(), before);
}

void TestWdgNotesStyle::sizeChangeReachesAllSelectedTexts()
{
    NotesTextItem *a = placeText(QPointF(20, 20), QFont(QStringLiteral("Serif"), 10));
    NotesTextItem *b = placeText(QPointF(20, 120), QFont(QStringLiteral("Sans"), 14));
    // Same font as b, to show that only selected items are changed.
    NotesTextItem *unselected = placeText(QPointF(20, 220), QFont(QStringLiteral("Sans"), 14));
    a->setSelected(true);
    b->setSelected(true);

    clickAction(*window, "boldAction");
    QVERIFY(action(*window, "boldAction")->isChecked());
    auto *sizes = window->findChild<QComboBox *>("fontSizeCombo");
    // Choosing a size in the combo applies it to the selection and to the scene's font.
    sizes->setCurrentIndex(sizes->findText("24"));

    const QFont shown = window->findChild<QFontComboBox *>("fontCombo")->currentFont();
    for (NotesTextItem *text : {a, b}) {
        QCOMPARE(text->font().pointSize(), 24);
        QCOMPARE(text->font().weight(), QFont::Bold);
        // Both texts take the family shown in the font combo, although they began as Serif and
        // Sans.
        QCOMPARE(text->font().family(), shown.family());
    }
    QCOMPARE(unselected->font().pointSize(), 14);
    QCOMPARE(scene()->font().pointSize(), 24);
    // These font changes leave the undo history empty.
    QCOMPARE(window->undoHistory()->count(), 0);
}

// Creates the application object and runs every test slot of this class.
QTEST_MAIN(TestWdgNotesStyle)
#include "tst_wdgnotesstyle.moc"
