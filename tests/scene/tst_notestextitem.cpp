// NotesTextItem: placement and focus handling with its scene, double click, context menu through
// the dialog seam, paste, text direction and the removal of items left empty.

#include "common/scripteddialogs.h"
#include "scene/notestextitem.h"
#include "sceneview.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

// Sends the pending DeferredDelete events at once, so an object handed to deleteLater is destroyed
// here without an event loop running. Tests call it to tell an item that has only left its scene
// apart from one that is already deleted.
void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Places a text item the way a user does (text tool, click) and focuses it the way the
// window does on `textInserted`.
NotesTextItem *placeText(SceneView &v, const QPointF &p)
{
    v.scene.setMode(InsertText);
    // The connection lives only as long as this local context object. When the function returns it
    // is cut, so a later textInserted from another test step cannot write through the reference to
    // placed.
    QObject context;
    NotesTextItem *placed = nullptr;
    // The slot runs inside the click below. It gives the new item focus and leaves insert mode, so
    // the next click selects or edits instead of placing a second item. placed stays null if the
    // click inserted nothing.
    QObject::connect(&v.scene, &NotesScene::textInserted, &context, [&](QGraphicsTextItem *item) {
        placed = qgraphicsitem_cast<NotesTextItem *>(item);
        item->setFocus();
        v.scene.setMode(SelectMove);
    });
    v.click(p);
    return placed;
}

// A right click on the item: the press, the view's context-menu request, the release.
void contextClick(SceneView &v, const QPointF &p, QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse)
{
    const QPoint pos = v.at(p);
    v.press(p, Qt::RightButton);
    // The request goes straight to the viewport between the right press and the right release, in
    // the order a mouse right click produces them. Its global position is mapped from the same
    // viewport point, so both coordinates agree.
    QContextMenuEvent event(reason, pos, v.view.viewport()->mapToGlobal(pos));
    QApplication::sendEvent(v.view.viewport(), &event);
    v.release(p, Qt::RightButton);
}

void doubleClick(SceneView &v, const QPointF &p)
{
    // A whole click comes first because a real double click arrives as press, release,
    // double-click, release. The double-click event stands in for the second press.
    v.click(p);
    const QPoint pos = v.at(p);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, pos, v.view.viewport()->mapToGlobal(pos), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.view.viewport(), &dbl);
    v.release(p);
}

// The entries every text item menu offers. Rows of contextMenuEntries put Undo or Redo in front of
// them when the document history has something to undo or redo.
const QStringList baseEntries{QStringLiteral("Paste"), QStringLiteral("Set Text Vertical"),
                              QStringLiteral("Set Text Horizontal")};

} // namespace

// No test shares state through the test object. Each test builds its own SceneView or scene, or
// none at all, so nothing carries over from one slot to the next.
class TestNotesTextItem : public QObject
{
    Q_OBJECT

private slots:
    void constructor();
    void placedItemTakesTyping();
    void untypedItemRemovedOnFocusLoss();
    void typedItemStaysAndStopsEditing();
    void focusLossClearsTextSelection();
    void doubleClickStartsEditing();
    void doubleClickWhileEditingKeepsFlags();
    void selectedChangeOncePerChange();
    void contextMenuEntries_data();
    void contextMenuEntries();
    void keyboardContextMenuIgnored();
    void menuUndoRedoUseDocumentHistory();
    void pasteReplacesContent_data();
    void pasteReplacesContent();
    void pastedDocumentsBelongToItem();
    void pastedHtmlReadsNoLocalFile();
    void textDirection_data();
    void textDirection();
    void pageDeletedWhileEditing_data();
    void pageDeletedWhileEditing();
};

void TestNotesTextItem::constructor()
{
    NotesTextItem item;
    // The type id is compared with a fixed number, and placeText finds the item through
    // qgraphicsitem_cast, which relies on type().
    QCOMPARE(item.type(), 66136);
    QVERIFY(item.flags().testFlag(QGraphicsItem::ItemIsMovable));
    QVERIFY(item.flags().testFlag(QGraphicsItem::ItemIsSelectable));
    // A fresh item takes neither focus nor text interaction. Editing is switched on only by
    // placing the item or by a double click, as the tests below show.
    QVERIFY(!item.flags().testFlag(QGraphicsItem::ItemIsFocusable));
    QCOMPARE(item.textInteractionFlags(), Qt::NoTextInteraction);
    QCOMPARE(item.rotation(), 0.0);
    QCOMPARE(item.zValue(), 0.0);
}

void TestNotesTextItem::placedItemTakesTyping()
{
    SceneView v;
    NotesTextItem *item = placeText(v, {100, 100});
    QVERIFY(item);
    QVERIFY(item->hasFocus());
    QVERIFY(item->isSelected());
    // Keys are sent to the viewport and reach the item only as the scene's focus item, so this
    // also checks that placing the item gave it focus.
    QTest::keyClicks(v.view.viewport(), QStringLiteral("Via"));
    QCOMPARE(item->toPlainText().trimmed(), QStringLiteral("Via"));
}

void TestNotesTextItem::untypedItemRemovedOnFocusLoss()
{
    SceneView v;
    QPointer<NotesTextItem> item = placeText(v, {100, 100});
    QVERIFY(item);
    // The spy is attached to the raw pointer, since the guarded pointer may clear later in the
    // test.
    QSignalSpy lost(item.data(), &NotesTextItem::lostFocus);
    // A click on empty page away from the item takes focus from it, and the untyped item's fate is
    // decided then.
    v.click({300, 250}); // elsewhere on the page
    QCOMPARE(lost.size(), 1);
    // The signal carries the item itself as its argument.
    QCOMPARE(lost.first().first().value<NotesTextItem *>(), item.data());
    // Out of the scene at once, deleted once the event loop runs.
    QVERIFY(v.scene.items().isEmpty());
    QVERIFY(item);
    // The guarded pointer was still set just above and clears only once the deferred deletes are
    // sent. This shows the item was deleted through deleteLater, not at once.
    processDeferredDeletes();
    QVERIFY(item.isNull());
}

void TestNotesTextItem::typedItemStaysAndStopsEditing()
{
    SceneView v;
    QPointer<NotesTextItem> item = placeText(v, {100, 100});
    QTest::keyClicks(v.view.viewport(), QStringLiteral("R12"));
    v.click({300, 250});
    // Deferred deletes are flushed first, so a deletion that was scheduled by mistake shows up as
    // a null pointer in the next check.
    processDeferredDeletes();
    QVERIFY(item);
    // The scene holds exactly this one item, with no copy and no leftover.
    QCOMPARE(v.scene.items(), QList<QGraphicsItem *>{item.data()});
    // Losing focus also ends editing, so the item is back to no text interaction.
    QCOMPARE(item->textInteractionFlags(), Qt::NoTextInteraction);
    QCOMPARE(item->toPlainText().trimmed(), QStringLiteral("R12"));

    // Typed away again, the emptied item goes as well.
    doubleClick(v, item->pos() + QPointF(5, 5));
    // The double click at the item's position plus (5, 5) lands inside its text. It turns editing
    // on again and gives the item focus.
    QVERIFY(item->hasFocus());
    QTextCursor cursor = item->textCursor();
    // Selecting the whole document and pressing Delete empties it. The following focus loss then
    // meets an empty item, just as it does for an untyped one.
    cursor.select(QTextCursor::Document);
    item->setTextCursor(cursor);
    QTest::keyClick(v.view.viewport(), Qt::Key_Delete);
    v.click({300, 250});
    processDeferredDeletes();
    QVERIFY(item.isNull());
}

void TestNotesTextItem::focusLossClearsTextSelection()
{
    SceneView v;
    NotesTextItem *item = placeText(v, {100, 100});
    QTest::keyClicks(v.view.viewport(), QStringLiteral("Hello"));
    // Selecting the whole document puts the anchor at the start and the cursor position at the
    // end, so position is the end of "Hello".
    QTextCursor cursor = item->textCursor();
    cursor.select(QTextCursor::Document);
    item->setTextCursor(cursor);
    QVERIFY(item->textCursor().hasSelection());
    const int position = item->textCursor().position();
    v.click({300, 250});
    // Focus loss drops the selection but keeps the cursor where it was. Clearing the selection by
    // moving the cursor back to the anchor would fail the next comparison.
    QVERIFY(!item->textCursor().hasSelection());
    QCOMPARE(item->textCursor().position(), position);
}

void TestNotesTextItem::doubleClickStartsEditing()
{
    SceneView v;
    // The item is added directly rather than placed, so it starts with no text interaction and
    // without focus.
    auto *item = new NotesTextItem();
    item->setPlainText(QStringLiteral("Double"));
    item->setPos(50, 50);
    v.scene.addItem(item);
    // The item sits at (50, 50), so the point (60, 58) lies 10 and 8 units inside it, on the text
    // "Double".
    doubleClick(v, {60, 58});
    // The flags are compared as a plain number. The next test shows that a placed, typed item
    // carries a different value, 16.
    QCOMPARE(int(item->textInteractionFlags()), 19);
    QVERIFY(item->hasFocus());
}

void TestNotesTextItem::doubleClickWhileEditingKeepsFlags()
{
    SceneView v;
    NotesTextItem *item = placeText(v, {50, 50});
    QTest::keyClicks(v.view.viewport(), QStringLiteral("Edit"));
    // A placed item that has taken typing carries 16, not the 19 that a double click sets on an
    // idle item.
    QCOMPARE(int(item->textInteractionFlags()), 16);
    doubleClick(v, {58, 58});
    // A double click on an item already being edited leaves its flags as they were. It does not
    // switch them to the double-click value.
    QCOMPARE(int(item->textInteractionFlags()), 16);
}

void TestNotesTextItem::selectedChangeOncePerChange()
{
    NotesScene scene;
    auto *item = new NotesTextItem();
    scene.addItem(item);
    QSignalSpy spy(item, &NotesTextItem::selectedChange);
    item->setSelected(true);
    // The second call changes nothing, so it emits nothing. The signal follows real changes of
    // selection, not calls.
    item->setSelected(true);
    QCOMPARE(spy.size(), 1);
    item->setSelected(false);
    QCOMPARE(spy.size(), 2);
    // The argument is the item itself, as a QGraphicsItem pointer.
    QCOMPARE(spy.last().first().value<QGraphicsItem *>(), item);
}

void TestNotesTextItem::contextMenuEntries_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("undoSteps");
    QTest::addColumn<QStringList>("entries");
    // Each row gives the text typed, the number of undo steps and the expected menu. With nothing
    // typed, only the base entries appear.
    QTest::newRow("empty history") << QString() << 0 << baseEntries;
    QTest::newRow("after typing") << QStringLiteral("ab") << 0
                                  << QStringList{QStringLiteral("Undo")} + baseEntries;
    // Five undo steps are at least as many as typing "ab" makes, and undo with nothing left does
    // nothing. The history ends fully undone, so only Redo is offered.
    QTest::newRow("after undoing everything")
        << QStringLiteral("ab") << 5 << QStringList{QStringLiteral("Redo")} + baseEntries;
}

void TestNotesTextItem::contextMenuEntries()
{
    QFETCH(QString, typed);
    QFETCH(int, undoSteps);
    QFETCH(QStringList, entries);
    ScriptedDialogs::Guard dialogs;
    // One scripted answer is queued for the single menu the right click brings up. asked records
    // the entries that menu offered.
    dialogs->menuChoices.enqueue(QString());
    SceneView v;
    NotesTextItem *item = placeText(v, {100, 100});
    QTest::keyClicks(v.view.viewport(), typed);
    for (int i = 0; i < undoSteps; ++i)
        item->document()->undo();
    contextClick(v, {105, 105});
    QCOMPARE(dialogs->asked.size(), 1);
    QCOMPARE(dialogs->asked.first().menuEntries, entries);
    QVERIFY(dialogs->unexpected.isEmpty());
}

void TestNotesTextItem::keyboardContextMenuIgnored()
{
    ScriptedDialogs::Guard dialogs;
    SceneView v;
    NotesTextItem *item = placeText(v, {100, 100});
    QSignalSpy rotate(item, &NotesTextItem::rotateText);
    // No menu answer is queued. A keyboard request must open no menu and must not turn the text.
    contextClick(v, {105, 105}, QContextMenuEvent::Keyboard);
    QVERIFY(dialogs->asked.isEmpty());
    QVERIFY(rotate.isEmpty());
}

void TestNotesTextItem::menuUndoRedoUseDocumentHistory()
{
    ScriptedDialogs::Guard dialogs;
    SceneView v;
    NotesTextItem *item = placeText(v, {100, 100});
    QTest::keyClicks(v.view.viewport(), QStringLiteral("xy"));
    // The full plain text after typing, which Redo must bring back exactly.
    const QString typed = item->toPlainText();
    dialogs->menuChoices.enqueue(QStringLiteral("Undo"));
    contextClick(v, {105, 105});
    // The Undo entry changed the text, so the menu works on the same history that typing fills.
    QVERIFY(item->toPlainText() != typed);
    // The right press deselected the item (the text item does not take the press), and a
    // right press with nothing selected opens the page menu first; select it again.
    QVERIFY(!item->isSelected());
    item->setSelected(true);
    dialogs->menuChoices.enqueue(QStringLiteral("Redo"));
    contextClick(v, {105, 105});
    // Redo restores exactly the typed text.
    QCOMPARE(item->toPlainText(), typed);
    QVERIFY(dialogs->unexpected.isEmpty());
}

void TestNotesTextItem::pasteReplacesContent_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<bool>("italic");
    // Each row gives the clipboard HTML, the clipboard plain text, the plain text expected
    // afterwards, and whether italic survives.
    QTest::newRow("html") << QStringLiteral("<i>pasted</i> words") << QStringLiteral("pasted words")
                          << QStringLiteral("pasted words") << true;
    QTest::newRow("plain text") << QString() << QStringLiteral("just text") << QStringLiteral("just text")
                                << false;
    // An italic run wrapped in eight nested table levels, with no plain-text part. The item still
    // ends up with the word "deep" but without italic, so the HTML was reduced to its plain text
    // instead of being inserted.
    QTest::newRow("html nested past the budget, as plain text")
        << QStringLiteral("<i>") + QStringLiteral("<table><tr><td>").repeated(8) + QStringLiteral("deep</i>")
        << QString() << QStringLiteral("deep") << false;
    // Only an unrelated MIME type is offered, so the old content must stay as it was.
    QTest::newRow("nothing usable") << QString() << QString() << QStringLiteral("old bold") << false;
}

void TestNotesTextItem::pasteReplacesContent()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QFETCH(QString, expectedText);
    QFETCH(bool, italic);
    ScriptedDialogs::Guard dialogs;
    SceneView v;
    auto *item = new NotesTextItem();
    // The starting content has a bold run, so font-weight:700 in the HTML shows whether the old
    // formatting outlived the paste.
    item->setHtml(QStringLiteral("old <b>bold</b>"));
    item->setPos(40, 40);
    v.scene.addItem(item);
    item->setSelected(true);

    // The clipboard takes ownership of the mime data passed to setMimeData, so the test never
    // deletes it.
    auto *mime = new QMimeData;
    if (!html.isEmpty())
        mime->setHtml(html);
    if (!text.isEmpty())
        mime->setText(text);
    // With neither part given, an unrelated format still puts something on the clipboard. The row
    // then tests unusable content rather than an empty clipboard.
    if (html.isEmpty() && text.isEmpty())
        mime->setData(QStringLiteral("application/x-unrelated"), QByteArray("x"));
    QGuiApplication::clipboard()->setMimeData(mime);

    dialogs->menuChoices.enqueue(QStringLiteral("Paste"));
    // (45, 45) lies 5 units inside the item placed at (40, 40).
    contextClick(v, {45, 45});
    QCOMPARE(item->toPlainText(), expectedText);
    // The whole content was replaced, formatting included (or left alone when nothing fit).
    const bool pasted = expectedText != QStringLiteral("old bold");
    // Bold remains only in the row where nothing was pasted.
    QCOMPARE(item->toHtml().contains(QStringLiteral("font-weight:700")), !pasted);
    // Italic comes only from the HTML row.
    QCOMPARE(item->toHtml().contains(QStringLiteral("font-style:italic")), italic);
    QVERIFY(dialogs->unexpected.isEmpty());
}

void TestNotesTextItem::pastedHtmlReadsNoLocalFile()
{
    // HTML copied from a web page or a mail may name any local file as a picture.
    QTemporaryDir dir;
    // A real 8 by 8 red PNG in a temporary directory, whose size a loaded image could be compared
    // with.
    const QString secret = dir.filePath(QStringLiteral("secret.png"));
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(secret));
    ScriptedDialogs::Guard dialogs;
    SceneView v;
    auto *item = new NotesTextItem();
    item->setPlainText(QStringLiteral("old"));
    item->setPos(40, 40);
    v.scene.addItem(item);
    item->setSelected(true);
    auto *mime = new QMimeData;
    // The HTML names the file by its plain path.
    mime->setHtml(QStringLiteral("<p>see <img src=\"%1\"></p>").arg(secret));
    QGuiApplication::clipboard()->setMimeData(mime);
    dialogs->menuChoices.enqueue(QStringLiteral("Paste"));
    contextClick(v, {45, 45});
    // The path survives in the markup. Only what the document serves for that path is checked.
    QVERIFY(item->toHtml().contains(secret));
    // boundingRect makes the item lay out its document, which is when pictures named in the text
    // are requested. It comes before the resource is read below.
    item->boundingRect();
    const QImage shown = qvariant_cast<QImage>(
        item->document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(secret)));
    // Whatever the document holds for the file's URL does not have the 8 by 8 size of the picture
    // on disk.
    QVERIFY(shown.size() != red.size());
}

void TestNotesTextItem::pastedDocumentsBelongToItem()
{
    ScriptedDialogs::Guard dialogs;
    // The guarded pointers are declared outside the scope below, so the documents can be checked
    // after the scene is gone.
    QPointer<QTextDocument> first;
    QPointer<QTextDocument> second;
    {
        SceneView v;
        auto *item = new NotesTextItem();
        item->setPlainText(QStringLiteral("start"));
        item->setPos(40, 40);
        v.scene.addItem(item);
        item->setSelected(true);
        // The document the item was built with.
        QPointer<QTextDocument> original = item->document();

        auto *mime = new QMimeData;
        mime->setHtml(QStringLiteral("<p>one</p>"));
        QGuiApplication::clipboard()->setMimeData(mime);
        dialogs->menuChoices.enqueue(QStringLiteral("Paste"));
        contextClick(v, {45, 45});
        first = item->document();
        // A paste installs a new document instead of rewriting the old one. The old document is
        // deleted at once, and the new one is a child of the item.
        QVERIFY(first != original);
        QVERIFY(original.isNull()); // the replaced document is gone
        QCOMPARE(first->parent(), item);

        mime = new QMimeData;
        mime->setHtml(QStringLiteral("<p>two</p>"));
        QGuiApplication::clipboard()->setMimeData(mime);
        dialogs->menuChoices.enqueue(QStringLiteral("Paste"));
        contextClick(v, {45, 45});
        second = item->document();
        // A second paste replaces the first pasted document in the same way, so pasted documents
        // do not pile up on the item.
        QVERIFY(first.isNull());
        QCOMPARE(item->toPlainText(), QStringLiteral("two"));
    }
    // The scene took its items with it, the pasted document included.
    QVERIFY(second.isNull());
}

void TestNotesTextItem::textDirection_data()
{
    // Each row gives the rotation before, the menu choice and the angle rotateText must carry.
    // Choosing the direction the item already has still emits once, with the same angle.
    QTest::addColumn<double>("before");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<double>("emitted");
    QTest::newRow("horizontal to vertical") << 0.0 << QStringLiteral("Set Text Vertical") << -90.0;
    QTest::newRow("vertical again") << -90.0 << QStringLiteral("Set Text Vertical") << -90.0;
    QTest::newRow("vertical to horizontal") << -90.0 << QStringLiteral("Set Text Horizontal") << 0.0;
    QTest::newRow("horizontal again") << 0.0 << QStringLiteral("Set Text Horizontal") << 0.0;
}

void TestNotesTextItem::textDirection()
{
    QFETCH(double, before);
    QFETCH(QString, choice);
    QFETCH(double, emitted);
    ScriptedDialogs::Guard dialogs;
    SceneView v;
    auto *item = new NotesTextItem();
    item->setPlainText(QStringLiteral("Turn me"));
    item->setPos(100, 150);
    item->setRotation(before);
    v.scene.addItem(item);
    item->setSelected(true);
    QSignalSpy rotate(item, &NotesTextItem::rotateText);
    // 1.0 is no row's starting rotation, so if the slot never ran, the comparison with before
    // fails.
    double rotationWhenEmitted = 1.0;
    // The slot records the item's rotation at the moment the signal is emitted.
    connect(item, &NotesTextItem::rotateText, this, [&] { rotationWhenEmitted = item->rotation(); });

    dialogs->menuChoices.enqueue(choice);
    // A point inside the item whichever way it is turned (it turns about its top-left corner).
    const QPointF inside = item->mapToScene(QPointF(6, 6));
    contextClick(v, inside);
    QCOMPARE(rotate.size(), 1);
    QCOMPARE(rotate.first().at(0).value<QGraphicsItem *>(), item);
    // The second argument is the angle: -90 for vertical, 0 for horizontal, whatever the rotation
    // was before.
    QCOMPARE(rotate.first().at(1).toDouble(), emitted);
    QCOMPARE(rotationWhenEmitted, before); // emitted before the rotation is applied
    // Afterwards the item has turned to the emitted angle, with its transform origin still at (0,
    // 0).
    QCOMPARE(item->rotation(), emitted);
    QCOMPARE(item->transformOriginPoint(), QPointF(0, 0));
}

void TestNotesTextItem::pageDeletedWhileEditing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("untyped") << QString();
    QTest::newRow("typed") << QStringLiteral("note");
}

void TestNotesTextItem::pageDeletedWhileEditing()
{
    // Deleting a page takes every item out of its scene and deletes it, then the scene. The
    // focused text item loses its focus while it is being taken out; the scene must not
    // remove or delete it a second time.
    QFETCH(QString, typed);
    SceneView v;
    QPointer<NotesTextItem> item = placeText(v, {100, 100});
    QTest::keyClicks(v.view.viewport(), typed);
    QVERIFY(item->hasFocus());
    QSignalSpy lost(item.data(), &NotesTextItem::lostFocus);
    // items() is copied first, so removing and deleting items does not touch the list being
    // walked.
    const QList<QGraphicsItem *> all = v.scene.items();
    for (QGraphicsItem *each : all) {
        v.scene.removeItem(each);
        delete each;
    }
    // The focused item loses focus exactly once during its removal, whether or not anything was
    // typed.
    QCOMPARE(lost.size(), 1);
    // The guarded pointer is already null here, so the item was destroyed by the delete in the
    // loop itself.
    QVERIFY(item.isNull());
    // Flushing deferred deletes runs whatever the focus loss scheduled, and the scene must still
    // be empty afterwards.
    processDeferredDeletes();
    QVERIFY(v.scene.items().isEmpty());
}

// QTEST_MAIN creates the application object and runs the private slots in the order they are
// declared.
QTEST_MAIN(TestNotesTextItem)
#include "tst_notestextitem.moc"
