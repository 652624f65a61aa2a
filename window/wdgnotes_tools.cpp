// Toolbar actions, the drawing tools and the undo history of the notes window.

#include "window/wdgnotes.h"

#include "io/notesdocument.h"
#include "scene/notesconstants.h"
#include "scene/wdgaddcommand.h"
#include "scene/wdgdeletecommand.h"
#include "scene/wdgmovecommand.h"
#include "scene/wdgpagecommand.h"
#include "scene/wdgrotatecommand.h"
#include "window/notesexporter.h"
#include "window/notesfiles.h"
#include "window/notesmeasurer.h"
#include "window/notesstylebar.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QFontComboBox>
#include <QGraphicsTextItem>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUndoStack>

#include <memory>

void WdgNotes::createActions()
{
    exportPdfAction = new QAction(QIcon(QStringLiteral(":/Images/Images/file_pdf.png")), QString(), this);
    exportPdfAction->setObjectName(QStringLiteral("exportPdfAction"));
    exportPdfAction->setToolTip(tr("Export Notes to PDF"));
    connect(exportPdfAction, &QAction::triggered, this, &WdgNotes::onExportToPdf);
    // The toolbars hold what the window has always shown; the report is the window's own action,
    // in the viewer too (whose toolbars are hidden): anyone may hand a report on.
    exportReportAction = new QAction(tr("Export report..."), this);
    exportReportAction->setObjectName(QStringLiteral("exportReportAction"));
    // The shortcut works only while the focus is inside this window, so other windows of the host
    // keep Ctrl+Shift+R.
    exportReportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    exportReportAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The tooltip shows the key in the platform's own notation, taken from the shortcut itself so
    // the two cannot drift apart.
    exportReportAction->setToolTip(
        tr("Export report... (%1)").arg(exportReportAction->shortcut().toString(QKeySequence::NativeText)));
    // The exporter is looked up when the action fires, so createExporter must have run before the
    // action can first be triggered.
    connect(exportReportAction, &QAction::triggered, this, [this] { exporter->exportReport(); });
    addAction(exportReportAction);

    // This one path has no slash after the colon; it is used as it stands.
    shrinkAction = new QAction(QIcon(QStringLiteral(":Images/Images/repaint.png")), tr("Shrink"), this);
    shrinkAction->setObjectName(QStringLiteral("shrinkAction"));
    connect(shrinkAction, &QAction::triggered, this, &WdgNotes::shrinkToItems);

    removeAction = new QAction(QIcon(QStringLiteral(":/Images/Images/remove.png")), tr("Remove"), this);
    removeAction->setObjectName(QStringLiteral("removeAction"));
    connect(removeAction, &QAction::triggered, this, &WdgNotes::removeSelectedItems);

    // The stack creates these actions and keeps their text and enabled state in step with the
    // history.
    undoAction = undoStack->createUndoAction(this, tr("Undo"));
    undoAction->setObjectName(QStringLiteral("undoAction"));
    undoAction->setIcon(QIcon(QStringLiteral(":/Images/Images/Undo.png")));
    undoAction->setToolTip(tr("Undo"));

    redoAction = undoStack->createRedoAction(this, tr("Redo"));
    redoAction->setObjectName(QStringLiteral("redoAction"));
    redoAction->setIcon(QIcon(QStringLiteral(":/Images/Images/Redo.png")));
    redoAction->setToolTip(tr("Redo"));

    // One history serves all pages: a step is undone or redone on its page, shown first.
    for (QAction *action : {undoAction, redoAction})
        action->disconnect(undoStack);
    // Removing the actions' own links to the stack leaves these lambdas as the only path to undo.
    // index() minus one is the step undo reverts: with three steps and index 3, that is step 2.
    // Its page is shown before the undo runs.
    connect(undoAction, &QAction::triggered, this, [this] {
        showPageOfStep(undoStack->index() - 1);
        undoStack->undo();
    });
    // Redo applies the step at index(): at index 2 of 3, step 2.
    connect(redoAction, &QAction::triggered, this, [this] {
        showPageOfStep(undoStack->index());
        undoStack->redo();
    });
}

void WdgNotes::showPageOfStep(int index)
{
    // Only steps that know their page can switch pages. command() returns null for an index
    // outside the history, such as -1 when there is nothing to undo.
    const auto *step = dynamic_cast<const WdgPageCommand *>(undoStack->command(index));
    QGraphicsScene *scene = step ? step->pageScene() : nullptr;
    if (!scene || scene == notesView->scene())
        return;
    const int row = notesDocument->rowOfScene(scene);
    // A row below zero means the scene no longer belongs to any page, and the current page stays.
    if (row >= 0)
        noteMapper->setCurrentIndex(row); // the view keeps its zoom
}

void WdgNotes::createToolActions()
{
    pointerGroup = new QActionGroup(this);
    pointerGroup->setObjectName(QStringLiteral("pointerGroup"));
    // Exclusive: checking one tool unchecks the one before.
    pointerGroup->setExclusive(true);

    auto makeTool = [this](const QString &toolTip, const QString &icon, Mode_t mode, const char *name) {
        auto *action = new QAction(QIcon(icon), QString(), this);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(toolTip);
        action->setCheckable(true);
        // The mode travels as an int in the action's data. pointerGroupClicked and
        // syncSceneModeWithTool cast it back.
        action->setData(int(mode));
        pointerGroup->addAction(action);
        return action;
    };

    selectMoveAction = makeTool(tr("Select/Move"), QStringLiteral(":/Images/Images/pointer.png"), SelectMove,
                                "selectMoveAction");
    addArrowAction =
        makeTool(tr("Add Arrow"), QStringLiteral(":/Images/Images/Arrow.png"), InsertArrow, "addArrowAction");
    addTextAction = makeTool(tr("Add Text"), QStringLiteral(":/Images/Images/textpointer.png"), InsertText,
                             "addTextAction");
    addCircleAction = makeTool(tr("Add Circle"), QStringLiteral(":/Images/Images/Circle.png"), InsertCircle,
                               "addCircleAction");
    addRectangleAction = makeTool(tr("Add Rectangle"), QStringLiteral(":/Images/Images/Roundedrectangle.png"),
                                  InsertRectangle, "addRectangleAction");
    addPolyLineAction = makeTool(tr("Add Poly Line"), QStringLiteral(":/Images/Images/Line.png"),
                                 InsertPolyLine, "addPolyLineAction");
    addFreeLineAction = makeTool(tr("Add Free Line"), QStringLiteral(":/Images/Images/Curve.png"),
                                 InsertFreehandLine, "addFreeLineAction");
    // Select/Move is the tool checked at start.
    selectMoveAction->setChecked(true);
    NotesMeasurer::Window hooks;
    hooks.currentRow = [this] { return noteMapper->currentIndex(); };
    hooks.textMade = [this](NotesTextItem *text) {
        // The unique connection keeps a text made again by the measurer from pushing two rotation
        // steps per turn.
        connect(text, &NotesTextItem::rotateText, this, &WdgNotes::rotateText, Qt::UniqueConnection);
        watchTextItems(text->scene());
    };
    measurer = new NotesMeasurer(this, notesDocument, notesView, undoStack, pointerGroup, !viewOnly, hooks);

    connect(pointerGroup, &QActionGroup::triggered, this, &WdgNotes::pointerGroupClicked);
}

// Must run after fillToolbars. It reads the toolbars' actions, and empty toolbars would get no
// tooltip filters.
void WdgNotes::createKeys()
{
    // Shortcuts of actions work only where an associated widget has the focus: the window.
    undoAction->setShortcut(QKeySequence::Undo);
    redoAction->setShortcut(QKeySequence::Redo);
    auto *saveAction = new QAction(tr("Save"), this);
    saveAction->setObjectName(QStringLiteral("saveAction"));
    saveAction->setShortcut(QKeySequence::Save);
    connect(saveAction, &QAction::triggered, files, &NotesFiles::saveCurrent);
    // The window-with-children context lets these keys work wherever the focus is inside the
    // window.
    for (QAction *action : {undoAction, redoAction, saveAction}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    removeAction->setShortcut(QKeySequence::Delete); // taken by the view's key filter, shown in tooltips
    removeAction->setShortcutContext(Qt::WidgetShortcut);
    // The navigation buttons answer the page keys of the notes view.
    const std::pair<QPushButton *, QKeySequence> pageKeys[] = {{previousButton, QKeySequence(Qt::Key_PageUp)},
                                                               {nextButton, QKeySequence(Qt::Key_PageDown)},
                                                               {firstNoteButton, QKeySequence(Qt::Key_Home)},
                                                               {lastNoteButton, QKeySequence(Qt::Key_End)}};
    // Each tooltip becomes the button's text followed by its key, for example the Page Down key
    // for the next button.
    for (const auto &[button, keys] : pageKeys)
        button->setToolTip(
            tr("%1 (%2 on the page)").arg(button->text(), keys.toString(QKeySequence::NativeText)));
    // Tool buttons show their action's key with its tooltip; the actions keep their own tooltips.
    for (QToolBar *bar : {mainToolbar, pointerToolbar}) {
        for (QAction *action : bar->actions()) {
            // Only buttons whose action has a key get the filter. showShortcutToolTip then answers
            // their ToolTip events.
            if (QWidget *button = bar->widgetForAction(action); button && !action->shortcut().isEmpty())
                button->installEventFilter(this);
        }
    }
    // The tool lock that the L key toggles is shown in a corner of the page while it is on.
    toolLockLabel = new QLabel(tr("Tool locked (L)"), notesView);
    toolLockLabel->setObjectName(QStringLiteral("toolLockLabel"));
    toolLockLabel->setStyleSheet(
        QStringLiteral("background: #ffffe0; border: 1px solid gray; padding: 2px;"));
    // Placed in the top-left corner of the view and sized to its text. keyPressEvent shows and
    // hides it.
    toolLockLabel->move(6, 6);
    toolLockLabel->adjustSize();
    toolLockLabel->hide();
    // The page mapper's delegate filters the view's keys and takes Escape; a filter installed
    // after it is asked first.
    notesView->installEventFilter(this);
}

bool WdgNotes::showShortcutToolTip(QObject *watched, QEvent *event)
{
    // Returns true only when it showed a tip. That consumes the event, so the plain tooltip
    // without the key does not appear as well.
    if (event->type() != QEvent::ToolTip)
        return false;
    auto *button = qobject_cast<QToolButton *>(watched);
    QAction *action = button ? button->defaultAction() : nullptr;
    if (!action || action->shortcut().isEmpty())
        return false;
    // The text is the action's tooltip with its key, such as the undo tooltip followed by the
    // platform's undo key in brackets.
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                       QStringLiteral("%1 (%2)").arg(action->toolTip(),
                                                     action->shortcut().toString(QKeySequence::NativeText)),
                       button);
    return true;
}

bool WdgNotes::turnPage(const QKeyEvent *key)
{
    // ShortcutOverride events and any key held with Shift, Ctrl or Alt are left alone. The keypad
    // flag is masked out so the keypad's Page and Home keys page too.
    if (key->type() != QEvent::KeyPress || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_PageDown:
        noteMapper->toNext();
        return true;
    case Qt::Key_PageUp:
        noteMapper->toPrevious();
        return true;
    case Qt::Key_Home:
        noteMapper->toFirst();
        return true;
    case Qt::Key_End:
        noteMapper->toLast();
        return true;
    default:
        return false;
    }
}

bool WdgNotes::eventFilter(QObject *watched, QEvent *event)
{
    // The tooltip check comes first because it concerns the toolbar buttons, not the view.
    if (showShortcutToolTip(watched, event))
        return true;
    if (watched != notesView ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    NotesScene *scene = currentScene();
    // With no page shown, there is nothing for these keys to act on.
    if (!scene)
        return QWidget::eventFilter(watched, event);
    // Text being typed keeps its keys.
    const auto *text = dynamic_cast<const QGraphicsTextItem *>(scene->focusItem());
    // A text item being edited keeps Delete, Backspace, Escape and the paging keys for its own
    // cursor.
    if (text && (text->textInteractionFlags() & Qt::TextEditable))
        return QWidget::eventFilter(watched, event);

    if (key->key() == Qt::Key_Escape && scene->isGestureInProgress()) {
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // delivered as a key press, to this filter
            return true;
        }
        // On the key press itself, the gesture is cancelled and the key goes no further.
        scene->cancelGesture(true);
        return true;
    }
    // Paging through the notes from the page itself, as in a document viewer.
    if (turnPage(key))
        return true;
    // Delete and Backspace without modifiers remove the selection in an editable window. On
    // ShortcutOverride the event is only accepted, so the key returns as a press and the removal
    // happens once, here, instead of also through the action's Delete shortcut.
    if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && !viewOnly &&
        key->modifiers() == Qt::NoModifier) {
        if (event->type() == QEvent::KeyPress)
            removeAction->trigger();
        else
            event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void WdgNotes::fillToolbars()
{
    mainToolbar->addAction(exportPdfAction);
    mainToolbar->addAction(shrinkAction);
    mainToolbar->addAction(removeAction);
    // The style bar's controls sit between Remove and Undo. createStyleControls must have made the
    // bar before this runs.
    styleBar->addTo(mainToolbar);
    mainToolbar->addAction(undoAction);
    mainToolbar->addAction(redoAction);

    // The tools appear in the order they were added to the group, followed by the measurer's own
    // controls.
    for (QAction *tool : pointerGroup->actions())
        pointerToolbar->addAction(tool);
    measurer->addTo(pointerToolbar);
}

void WdgNotes::pointerGroupClicked(QAction *action)
{
    // A null action or no shown page leaves the mode unchanged.
    if (NotesScene *scene = currentScene(); scene && action)
        scene->setMode(static_cast<Mode_t>(action->data().toInt()));
}

void WdgNotes::onDrawArrow(bool on)
{
    // The scene switches between arrow drawing and Select/Move without checking a different tool
    // action.
    if (NotesScene *scene = currentScene())
        scene->setMode(on ? InsertArrow : SelectMove);
}

void WdgNotes::removeSelectedItems()
{
    NotesScene *scene = currentScene();
    // An empty selection pushes nothing, so no empty step enters the history.
    if (!scene || scene->selectedItems().isEmpty())
        return;
    undoStack->push(new WdgDeleteCommand(scene));
}

void WdgNotes::syncSceneModeWithTool()
{
    if (NotesScene *scene = currentScene()) {
        // Nothing changes while no tool is checked.
        if (QAction *checked = pointerGroup->checkedAction())
            scene->setMode(static_cast<Mode_t>(checked->data().toInt()));
    }
}

void WdgNotes::shapeInserted(QGraphicsItem *item)
{
    // Unless L has locked the tool, the tool returns to Select/Move after each shape; with the
    // lock on, the same shape can be drawn again.
    if (!toolLock)
        selectMoveAction->setChecked(true);
    syncSceneModeWithTool();
    // An abandoned polyline arrives as a null item: nothing was drawn, nothing to undo.
    if (item && item->scene())
        undoStack->push(new WdgAddCommand(item));
}

void WdgNotes::arrowInserted(NotesArrow *item)
{
    shapeInserted(item);
}

void WdgNotes::circleInserted(NotesCircleItem *item)
{
    shapeInserted(item);
}

void WdgNotes::rectangleInserted(NotesRectangleItem *item)
{
    shapeInserted(item);
}

void WdgNotes::polyLineInserted(NotesPolyLineItem *item)
{
    shapeInserted(item);
}

void WdgNotes::freehandLineInserted(NotesLineItem *item)
{
    shapeInserted(item);
}

void WdgNotes::textInserted(QGraphicsTextItem *item)
{
    if (item) {
        // The new text gets the focus so it can be typed into straight away.
        item->setSelected(true);
        item->setFocus(Qt::OtherFocusReason);
        if (auto *textItem = dynamic_cast<NotesTextItem *>(item)) {
            connect(textItem, &NotesTextItem::rotateText, this, &WdgNotes::rotateText, Qt::UniqueConnection);
            // The text becomes one step once typing ends. The scene hears the focus loss first
            // and removes a text left empty, which leaves no step.
            auto typed = std::make_shared<QMetaObject::Connection>();
            *typed = connect(textItem, &NotesTextItem::lostFocus, this, [this, typed](NotesTextItem *text) {
                // The connection is held in a shared_ptr so the lambda can cut itself off after
                // the first focus loss. Later focus changes of the same text then push no further
                // add steps.
                disconnect(*typed);
                // An empty text has already been taken out of its scene by then, so its scene is
                // null and no step is pushed.
                if (text->scene())
                    undoStack->push(new WdgAddCommand(text));
            });
        }
    }
    // Text is typed right after placing it, so the tool never stays on "Add Text".
    selectMoveAction->setChecked(true);
    // The scene's mode is brought in line with the tool that was just checked.
    syncSceneModeWithTool();
}

void WdgNotes::itemMoved(QGraphicsItem *movedItem, QPointF oldPosition)
{
    // A null item is ignored. Each real move becomes one step that returns the item to its old
    // position.
    if (movedItem)
        undoStack->push(new WdgMoveCommand(movedItem, oldPosition));
}

void WdgNotes::rotateText(QGraphicsItem *item, double angle)
{
    // A null item is ignored. Otherwise the rotation becomes one undo step built from the item and
    // its angle.
    if (item)
        undoStack->push(new WdgRotateCommand(item, angle));
}

void WdgNotes::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        // connectScene links this signal to the scene that is currently shown.
        emit spaceBarPressed();
        break;
    case Qt::Key_L:
        // shapeInserted reads this lock; the label on the view shows it while it is on.
        toolLock = !toolLock;
        toolLockLabel->setVisible(toolLock);
        break;
    default:
        break;
    }
    // Every key, including Space and L, is still passed on to the base class.
    QWidget::keyPressEvent(event);
}
