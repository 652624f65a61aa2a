// The host-facing interface of the notes window (signals and slots in meta-object order),
// its widget states in both modes, and the contents of both toolbars.

#include "window/wdgnotes.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QtTest>

// Checks the public face of WdgNotes: that its meta-object lists exactly the expected signals and
// slots in declaration order, with their types, names and return types, and that every parameter
// type is registered. It also checks how the button column, splitter frames, editors and actions
// are laid out and enabled when the window is built view-only (second constructor argument 1) or
// for editing (0), and what both toolbars carry. Each case builds its own window with an empty
// file name, so nothing is loaded and the page model starts empty. Table-driven cases pair a _data
// method that fills a QTest table with a method that fetches one row per run.
class TestWdgNotesInterface : public QObject
{
    Q_OBJECT

private slots:
    void metaObjectOrder_data();
    void metaObjectOrder();
    void metaObjectHasNoOtherMethods();

    void buttons_data();
    void buttons();
    void splitterFrames();
    void editorsAndTitle_data();
    void editorsAndTitle();
    void viewOnlyActions_data();
    void viewOnlyActions();
    void toolbarsHiddenOnlyInViewer();

    void mainToolbarOrder();
    void toolActions_data();
    void toolActions();
    void undoRedoActionsFollowStack();
    void viewSetup();
    void fontSizeEntries();
};

using Names = QList<QByteArray>;

// Rows must be added in the order the class declares its signals and slots, because each row's
// index is its position among WdgNotes's own methods.
void TestWdgNotesInterface::metaObjectOrder_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<Names>("types");
    QTest::addColumn<Names>("names");
    QTest::addColumn<QByteArray>("returnType");

    // Both method kinds are stored as plain ints, because the kind column is an int column.
    const int S = QMetaMethod::Signal;
    const int L = QMetaMethod::Slot;
    int i = 0;
    // The lambda takes i by reference, so each row's index is the number of rows added before it.
    // For example, createImage gets 0 and updateButtons gets 3. The row name "%d %s" becomes "0
    // createImage", and the return type defaults to "void".
    auto row = [&](int kind, const char *name, Names types, Names names, const char *ret = "void") {
        QTest::addRow("%d %s", i, name) << i << kind << QByteArray(name) << types << names << QByteArray(ret);
        ++i;
    };
    row(S, "createImage", {}, {});
    // An empty string stands for a parameter the class declares without a name.
    row(S, "showNotePos", {"QRectF", "QList<DsvLayer>"}, {"", ""});
    row(S, "spaceBarPressed", {}, {});
    row(L, "updateButtons", {"int"}, {"row"});
    row(L, "createdImage", {"QPixmap*", "QList<DsvLayer>", "QRectF"}, {"", "", ""});
    row(L, "addNewNote", {}, {});
    row(L, "deleteNote", {}, {});
    row(L, "onSaveUrf", {}, {});
    row(L, "toSaveImages", {}, {});
    row(L, "onDrawArrow", {"bool"}, {""});
    row(L, "removeSelectedItems", {}, {});
    row(L, "arrowColorChanged", {"QAction*"}, {"act"});
    row(L, "fontColorChanged", {"QAction*"}, {"act"});
    row(L, "createColorActionIcon", {"QString", "QColor"}, {"imageFile", "color"}, "QIcon");
    row(L, "createLinewidthActionIcon", {"QString", "int"}, {"imageFile", "width"}, "QIcon");
    row(L, "createLinestyleActionIcon", {"QString", "Qt::PenStyle"}, {"imageFile", ""}, "QIcon");
    row(L, "createColorIcon", {"QColor"}, {"color"}, "QIcon");
    row(L, "pointerGroupClicked", {"QAction*"}, {""});
    row(L, "currentFontChanged", {"QFont"}, {""});
    row(L, "fontSizeChanged", {"int"}, {"index"});
    row(L, "textColorChanged", {}, {});
    row(L, "lineWidthChanged", {}, {});
    row(L, "lineStyleChanged", {}, {});
    row(L, "handleFontChanged", {}, {});
    row(L, "itemSelected", {"QGraphicsItem*"}, {""});
    row(L, "textInserted", {"QGraphicsTextItem*"}, {""});
    row(L, "arrowInserted", {"NotesArrow*"}, {""});
    row(L, "circleInserted", {"NotesCircleItem*"}, {""});
    row(L, "rectangleInserted", {"NotesRectangleItem*"}, {""});
    row(L, "polyLineInserted", {"NotesPolyLineItem*"}, {""});
    row(L, "freehandLineInserted", {"NotesLineItem*"}, {""});
    row(L, "drawScene", {"int"}, {""});
    row(L, "loadExistingNotes", {}, {});
    row(L, "saveNotesAs", {}, {});
    row(L, "cleanNotes", {}, {}, "bool");
    row(L, "copyToClipBoard", {}, {});
    row(L, "copyAllToClipBoard", {}, {});
    row(L, "rubberBandChanged", {"QRect", "QPointF", "QPointF"}, {"", "", ""});
    row(L, "setRubberBandSelection", {"QGraphicsView::DragMode"}, {""});
    row(L, "shrinkToItems", {}, {});
    row(L, "setSendView", {"bool"}, {""});
    row(L, "copyFromClipBoard", {"QPointF"}, {"pos"});
    row(L, "onExportToPdf", {}, {});
    row(L, "itemMoved", {"QGraphicsItem*", "QPointF"}, {"movedItem", "oldPosition"});
    row(L, "rotateText", {"QGraphicsItem*", "double"}, {"", ""});
    // This is the 46th row, index 45, which matches the method count checked in
    // metaObjectHasNoOtherMethods.
    row(L, "dina4Rect", {}, {}, "QRectF");
}

// The offset skips the methods inherited from QWidget and QObject, so index 0 is the first method
// WdgNotes declares itself.
void TestWdgNotesInterface::metaObjectOrder()
{
    QFETCH(int, index);
    QFETCH(int, kind);
    QFETCH(QByteArray, name);
    QFETCH(Names, types);
    QFETCH(Names, names);
    QFETCH(QByteArray, returnType);

    const QMetaObject &mo = WdgNotes::staticMetaObject;
    // This guards the lookup, so a method missing at the end of the list fails here instead of
    // comparing an invalid QMetaMethod.
    QVERIFY(mo.methodOffset() + index < mo.methodCount());
    const QMetaMethod method = mo.method(mo.methodOffset() + index);
    QCOMPARE(method.name(), name);
    // The int cast makes methodType comparable with the int stored in the table.
    QCOMPARE(int(method.methodType()), kind);
    QCOMPARE(method.access(), QMetaMethod::Public);
    QCOMPARE(method.parameterTypes(), types);
    // Parameters the class leaves unnamed have no name in the meta-object either.
    QCOMPARE(method.parameterNames(), names);
    // typeName gives "void" for a method without a result, which matches the lambda's default.
    QCOMPARE(QByteArray(method.typeName()), returnType);
}

// Together with the 46 rows of metaObjectOrder_data, the count below means any signal or slot
// added, removed or moved fails one of the two tests.
void TestWdgNotesInterface::metaObjectHasNoOtherMethods()
{
    const QMetaObject &mo = WdgNotes::staticMetaObject;
    QCOMPARE(mo.methodCount() - mo.methodOffset(), 46);
    // Checking the direct superclass shows the offset above covers exactly QWidget's methods.
    QCOMPARE(QByteArray(mo.superClass()->className()), QByteArray("QWidget"));
    // Every parameter type is known to the meta-type system, so queued use by a host works.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod method = mo.method(i);
        // parameterMetaType is invalid for a type that was never registered, and the failure
        // message names the method's signature.
        for (int p = 0; p < method.parameterCount(); ++p)
            QVERIFY2(method.parameterMetaType(p).isValid(), method.methodSignature().constData());
    }
}

// Each row gives a button's text, whether it is enabled in the viewer and in the editor, and its
// index in the button column.
void TestWdgNotesInterface::buttons_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("viewerEnabled");
    QTest::addColumn<bool>("editEnabled");
    QTest::addColumn<int>("position"); // in the button column, top to bottom

    QTest::newRow("load") << "Load existing Notes" << true << true << 0;
    QTest::newRow("save") << "Save Notes as..." << false << true << 1;
    QTest::newRow("previous") << "Previous" << false << false << 2;
    QTest::newRow("next") << "Next" << false << false << 3;
    QTest::newRow("new") << "New Note" << false << true << 4;
    QTest::newRow("delete") << "Delete this Note" << false << true << 5;
    QTest::newRow("clear") << "Clear all Notes" << false << true << 6;
    QTest::newRow("first") << "First Note" << true << true << 7;
    QTest::newRow("last") << "Last Note" << true << true << 8;
    QTest::newRow("urf") << "Save URF-Data" << true << true << 9;
    QTest::newRow("verdicts") << "Read verdicts..." << false << true << 10;
    QTest::newRow("images") << "Save Images" << true << true << 11;
    QTest::newRow("hide") << "Hide Window" << false << true << 12;
    QTest::newRow("send") << "Send View Parameter" << false << true << 13;
}

void TestWdgNotesInterface::buttons()
{
    QFETCH(QString, text);
    QFETCH(bool, viewerEnabled);
    QFETCH(bool, editEnabled);
    QFETCH(int, position);

    // Every row is checked twice, first with a view-only window and then with an edit-mode one.
    for (int viewOnly : {1, 0}) {
        WdgNotes window(QString(), viewOnly);
        QAbstractButton *found = nullptr;
        const QList<QAbstractButton *> all = window.findChildren<QAbstractButton *>();
        // Buttons are matched by their visible text; if two had the same text, the last one found
        // would be used.
        for (QAbstractButton *button : all) {
            if (button->text() == text)
                found = button;
        }
        QVERIFY2(found, qPrintable(text));
        QCOMPARE(found->isEnabled(), viewOnly ? viewerEnabled : editEnabled);
        // The cast is null for push buttons, so the unchecked test applies only to buttons that
        // are check boxes.
        if (auto *check = qobject_cast<QCheckBox *>(found))
            QVERIFY(!check->isChecked());

        // The window's layout: the splitter, then the button column in the order of the table.
        auto *windowLayout = qobject_cast<QHBoxLayout *>(window.layout());
        QVERIFY(windowLayout);
        QCOMPARE(windowLayout->count(), 2);
        // Item 0 of the window layout is the splitter (see splitterFrames), so item 1 must be the
        // button column.
        auto *column = qobject_cast<QVBoxLayout *>(windowLayout->itemAt(1)->layout());
        QVERIFY(column);
        // There are 14 items for the 14 table rows, so the column holds no spacer or stretch
        // besides the buttons.
        QCOMPARE(column->count(), 14);
        // indexOf gives -1 for a button that is not a direct item of the column, so a button
        // nested elsewhere fails.
        QCOMPARE(column->indexOf(found), position);
    }
}

// Checks the nesting of the left and right splitter panes in edit mode, matching widgets by their
// object names.
void TestWdgNotesInterface::splitterFrames()
{
    WdgNotes window(QString(), 0);
    auto *splitter = qobject_cast<QSplitter *>(window.layout()->itemAt(0)->widget());
    QVERIFY(splitter);
    QCOMPARE(splitter->orientation(), Qt::Horizontal);
    QCOMPARE(splitter->count(), 2);

    // Left: the title row above the drawing column.
    auto *left = qobject_cast<QVBoxLayout *>(splitter->widget(0)->layout());
    QVERIFY(left);
    QCOMPARE(left->count(), 2);
    auto *titleRow = qobject_cast<QHBoxLayout *>(left->itemAt(0)->layout());
    QVERIFY(titleRow);
    QCOMPARE(titleRow->count(), 2);
    auto *label = qobject_cast<QLabel *>(titleRow->itemAt(0)->widget());
    QVERIFY(label);
    QCOMPARE(label->text(), QString("Title"));
    QCOMPARE(titleRow->itemAt(1)->widget(), window.findChild<QLineEdit *>("titleEdit"));
    auto *drawing = qobject_cast<QVBoxLayout *>(left->itemAt(1)->layout());
    QVERIFY(drawing);
    QCOMPARE(drawing->count(), 3);
    QCOMPARE(drawing->itemAt(0)->widget(), window.findChild<QToolBar *>("mainToolbar"));
    QCOMPARE(drawing->itemAt(1)->widget(), window.findChild<QToolBar *>("pointerToolbar"));
    QCOMPARE(drawing->itemAt(2)->widget(), window.view());

    // Right: date above comment, and the note's review under it.
    auto *right = qobject_cast<QVBoxLayout *>(splitter->widget(1)->layout());
    QVERIFY(right);
    QCOMPARE(right->count(), 3);
    QCOMPARE(right->itemAt(2)->widget(), window.findChild<QWidget *>("reviewPanel"));
    QCOMPARE(right->itemAt(0)->widget(), window.findChild<QLineEdit *>("dateEdit"));
    QCOMPARE(right->itemAt(1)->widget(), window.findChild<QTextEdit *>("commentEdit"));
}

// Only the viewer sets a window title; an editor leaves it empty.
void TestWdgNotesInterface::editorsAndTitle_data()
{
    QTest::addColumn<int>("viewOnly");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("title");
    QTest::newRow("viewer") << 1 << true << "Quillmark Version 7.0.0";
    QTest::newRow("edit") << 0 << false << "";
}

void TestWdgNotesInterface::editorsAndTitle()
{
    QFETCH(int, viewOnly);
    QFETCH(bool, readOnly);
    QFETCH(QString, title);

    WdgNotes window(QString(), viewOnly);
    QCOMPARE(window.windowTitle(), title);
    QCOMPARE(window.findChild<QLineEdit *>("titleEdit")->isReadOnly(), readOnly);
    QCOMPARE(window.findChild<QTextEdit *>("commentEdit")->isReadOnly(), readOnly);
    // The date field is read-only in both modes, unlike the title and comment.
    QVERIFY(window.findChild<QLineEdit *>("dateEdit")->isReadOnly());
    QCOMPARE(window.isViewOnly(), bool(viewOnly));
    // An empty file name loads nothing, so there are no pages and the view has no scene yet.
    QCOMPARE(window.model()->rowCount(), 0);
    QVERIFY(!window.view()->scene());
}

// The eight editing actions are disabled in the viewer, while PDF export and shrink stay enabled
// in both modes.
void TestWdgNotesInterface::viewOnlyActions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("viewerEnabled");
    const char *disabled[] = {"removeAction",    "boldAction",        "italicAction",    "underlineAction",
                              "textColorAction", "figureColorAction", "lineWidthAction", "lineStyleAction"};
    for (const char *name : disabled)
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    QTest::newRow("exportPdfAction") << "exportPdfAction" << true;
    QTest::newRow("shrinkAction") << "shrinkAction" << true;
}

void TestWdgNotesInterface::viewOnlyActions()
{
    QFETCH(QString, name);
    QFETCH(bool, viewerEnabled);
    WdgNotes viewer(QString(), 1);
    WdgNotes editor(QString(), 0);
    QAction *inViewer = viewer.findChild<QAction *>(name);
    QAction *inEditor = editor.findChild<QAction *>(name);
    QVERIFY(inViewer && inEditor);
    QCOMPARE(inViewer->isEnabled(), viewerEnabled);
    // Every listed action is enabled in an edit-mode window.
    QVERIFY(inEditor->isEnabled());
}

// Both windows are shown and exposed first. isHidden is true only for a widget hidden explicitly,
// so it shows that the viewer itself hid its toolbars, while isVisible in the editor can only hold
// after the window is shown.
void TestWdgNotesInterface::toolbarsHiddenOnlyInViewer()
{
    WdgNotes viewer(QString(), 1);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    auto *main = viewer.findChild<QToolBar *>("mainToolbar");
    auto *tools = viewer.findChild<QToolBar *>("pointerToolbar");
    QVERIFY(main->isHidden());
    QVERIFY(tools->isHidden());
    QVERIFY(!tools->isEnabled());
    QVERIFY(!viewer.findChild<QFontComboBox *>("fontCombo")->isEnabled());
    QVERIFY(!viewer.findChild<QComboBox *>("fontSizeCombo")->isEnabled());
    // The stack's own actions: disabled in the viewer even when there would be something to undo.
    QVERIFY(!viewer.findChild<QAction *>("undoAction")->isEnabled());
    QVERIFY(!viewer.findChild<QAction *>("redoAction")->isEnabled());

    WdgNotes editor(QString(), 0);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(editor.findChild<QToolBar *>("mainToolbar")->isVisible());
    QVERIFY(editor.findChild<QToolBar *>("pointerToolbar")->isVisible());
    QVERIFY(editor.findChild<QToolBar *>("pointerToolbar")->isEnabled());
    // The window titles are the names the toolbars carry in menus and when floating.
    QCOMPARE(editor.findChild<QToolBar *>("mainToolbar")->windowTitle(), QString("NotesToolbar"));
    QCOMPARE(editor.findChild<QToolBar *>("pointerToolbar")->windowTitle(), QString("Pointer Type"));
}

// Checks the main toolbar entry by entry against a table of text, tooltip, checkability and menu.
void TestWdgNotesInterface::mainToolbarOrder()
{
    WdgNotes window(QString(), 0);
    auto *toolbar = window.findChild<QToolBar *>("mainToolbar");
    QCOMPARE(toolbar->iconSize(), QSize(24, 24));

    struct Expected
    {
        const char *text;
        const char *toolTip;
        bool checkable;
        bool hasMenu;
    };
    // nullptr text marks the two font boxes, which sit on the toolbar as widgets.
    const Expected expected[] = {
        {"", "Export Notes to PDF", false, false},
        {"Shrink", "Shrink", false, false},
        {"Remove", "Remove", false, false},
        {nullptr, nullptr, false, false},
        {nullptr, nullptr, false, false},
        {"Bold", "Bold", true, false},
        {"Italic", "Italic", true, false},
        {"Underline", "Underline", true, false},
        {"", "TextColor", false, true},
        {"", "Figure Color", false, true},
        {"", "LineWidth", false, true},
        {"", "LineStyle", false, true},
        {"Undo", "Undo", false, false},
        {"Redo", "Redo", false, false},
    };
    // actions() also lists the actions that hold the two combo boxes, so the count includes them.
    const QList<QAction *> actions = toolbar->actions();
    QCOMPARE(actions.size(), int(std::size(expected)));
    for (int i = 0; i < actions.size(); ++i) {
        QAction *action = actions.at(i);
        const Expected &e = expected[i];
        if (!e.text) {
            QWidget *widget = toolbar->widgetForAction(action);
            QVERIFY(widget);
            // QFontComboBox derives from QComboBox, so index 3 must be the font box and index 4 a
            // plain QComboBox, while both pass the check below.
            QCOMPARE(bool(qobject_cast<QFontComboBox *>(widget)), i == 3);
            QVERIFY(qobject_cast<QComboBox *>(widget));
            continue;
        }
        QCOMPARE(action->text(), QString::fromLatin1(e.text));
        QCOMPARE(action->toolTip(), QString::fromLatin1(e.toolTip));
        QCOMPARE(action->isCheckable(), e.checkable);
        // Only the colour, line width and line style entries open a menu.
        QCOMPARE(action->menu() != nullptr, e.hasMenu);
        // Every action needs an icon, including the four with empty text, whose tooltip then names
        // the failing row.
        QVERIFY2(!action->icon().isNull(), e.toolTip);
    }
}

// position is the index in both the toolbar and the pointer group, and mode is the int the action
// carries as data. Only the select tool starts checked.
void TestWdgNotesInterface::toolActions_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("checked");
    QTest::newRow("select") << 0 << "Select/Move" << 2 << true;
    QTest::newRow("arrow") << 1 << "Add Arrow" << 0 << false;
    QTest::newRow("text") << 2 << "Add Text" << 1 << false;
    QTest::newRow("circle") << 3 << "Add Circle" << 3 << false;
    QTest::newRow("rectangle") << 4 << "Add Rectangle" << 4 << false;
    QTest::newRow("polyline") << 5 << "Add Poly Line" << 5 << false;
    QTest::newRow("freehand") << 6 << "Add Free Line" << 6 << false;
}

void TestWdgNotesInterface::toolActions()
{
    QFETCH(int, position);
    QFETCH(QString, toolTip);
    QFETCH(int, mode);
    QFETCH(bool, checked);

    WdgNotes window(QString(), 0);
    auto *toolbar = window.findChild<QToolBar *>("pointerToolbar");
    auto *group = window.findChild<QActionGroup *>("pointerGroup");
    // The toolbar has 10 actions and the group 8; the rows check positions 0 to 6, where the two
    // lists must hold the same action.
    QCOMPARE(toolbar->actions().size(), 10);
    QCOMPARE(group->actions().size(), 8);
    QVERIFY(group->isExclusive());
    QAction *action = toolbar->actions().at(position);
    QCOMPARE(group->actions().at(position), action);
    QVERIFY(action->text().isEmpty());
    QCOMPARE(action->toolTip(), toolTip);
    // The data must hold an int itself, not a value that only converts to one; toInt alone would
    // accept the string "2".
    QCOMPARE(action->data().metaType(), QMetaType::fromType<int>());
    QCOMPARE(action->data().toInt(), mode);
    QVERIFY(action->isCheckable());
    QCOMPARE(action->isChecked(), checked);
    QVERIFY(!action->icon().isNull());
    // The pointer tools have no keyboard shortcuts.
    QVERIFY(action->shortcut().isEmpty());
}

// Checks that the undo and redo actions enable and disable themselves as commands enter the
// window's undo stack.
void TestWdgNotesInterface::undoRedoActionsFollowStack()
{
    WdgNotes window(QString(), 0);
    QAction *undo = window.findChild<QAction *>("undoAction");
    QAction *redo = window.findChild<QAction *>("redoAction");
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());

    // The stack takes ownership of the pushed command. Its redo and undo do nothing, and its empty
    // text leaves the action texts as plain "Undo" and "Redo".
    window.undoHistory()->push(new QUndoCommand); // a command without text
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->text(), QString("Undo"));
    // Triggering undo moves the stack back to index 0, so nothing is left to undo and one step is
    // ready to redo.
    undo->trigger();
    QVERIFY(redo->isEnabled());
    QVERIFY(!undo->isEnabled());
    QCOMPARE(redo->text(), QString("Redo"));
}

// Checks the view's initial settings and the comment editor's minimum size in edit mode.
void TestWdgNotesInterface::viewSetup()
{
    WdgNotes window(QString(), 0);
    QGraphicsView *view = window.view();
    QVERIFY(view->hasMouseTracking());
    QCOMPARE(view->minimumSize(), QSize(600, 300));
    QVERIFY(view->renderHints().testFlag(QPainter::Antialiasing));
    QCOMPARE(view->dragMode(), QGraphicsView::RubberBandDrag);
    QCOMPARE(view->viewportUpdateMode(), QGraphicsView::FullViewportUpdate);
    QCOMPARE(window.findChild<QTextEdit *>("commentEdit")->minimumSize(), QSize(200, 300));
    QVERIFY(!window.isToolLocked());
}

// Checks the 17 font size entries, 8 to 40 in steps of 2, with no item data, and that the first
// entry is current.
void TestWdgNotesInterface::fontSizeEntries()
{
    WdgNotes window(QString(), 0);
    auto *sizes = window.findChild<QComboBox *>("fontSizeCombo");
    QStringList texts;
    for (int i = 0; i < sizes->count(); ++i) {
        texts << sizes->itemText(i);
        QVERIFY(!sizes->itemData(i).isValid());
    }
    QCOMPARE(texts, QStringList({"8", "10", "12", "14", "16", "18", "20", "22", "24", "26", "28", "30", "32",
                                 "34", "36", "38", "40"}));
    QCOMPARE(sizes->currentText(), QString("8"));
    // The font box is capped at 100 pixels wide.
    QCOMPARE(window.findChild<QFontComboBox *>("fontCombo")->maximumWidth(), 100);
}

QTEST_MAIN(TestWdgNotesInterface)
#include "tst_wdgnotesinterface.moc"
