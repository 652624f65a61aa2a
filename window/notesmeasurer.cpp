// Measuring in board units on the notes window's pages.

#include "window/notesmeasurer.h"

#include "base/dialogs.h"
#include "io/notesdocument.h"
#include "io/pagescale.h"
#include "io/reviewcommand.h"
#include "scene/measuregesture.h"
#include "scene/notesscene.h"
#include "scene/wdgaddcommand.h"
#include "scene/wdgpagecommand.h"
#include "window/noteszoomstrip.h"

#include <QAction>
#include <QActionGroup>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

namespace {

// The setting holds "mil" or something else; any other value, a missing one included, reads back
// as mm.
const QString UnitKey = QStringLiteral("measureunit");
// Turns a length typed in mil into mm in askScale: 100 mil is 100 * 0.0254 = 2.54 mm.
constexpr double MmPerMil = 0.0254;

// A dimension is one step: its arrow and its text come and go together.
class KeptDimension : public WdgPageCommand
{
public:
    // Both children are made under this parent, so one undo takes away arrow and label together
    // and one redo brings both back; the arrow is made first and so is child 0.
    KeptDimension(const QString &text, QGraphicsItem *arrow, QGraphicsItem *label)
        : WdgPageCommand(text)
    {
        new WdgAddCommand(arrow, this);
        new WdgAddCommand(label, this);
    }
    // The step's page is the arrow's; keepMeasurement always adds arrow and label to the same
    // scene.
    QGraphicsScene *pageScene() const override
    {
        return static_cast<const WdgAddCommand *>(child(0))->pageScene();
    }
};

// Draws the tool icon: a yellow bar turned 45 degrees across a 24-pixel square, with ticks along
// one edge.
QIcon rulerIcon()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(12, 12);
    painter.rotate(-45);
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(QColor(250, 220, 120));
    painter.drawRect(QRectF(-11, -4, 22, 8));
    // Ticks fall at -8, -4, 0, 4 and 8; those at multiples of 8 run down to 1, the others to -1,
    // so every second tick is longer.
    for (int i = -8; i <= 8; i += 4)
        painter.drawLine(QLineF(i, -4, i, i % 8 == 0 ? 1 : -1));
    return QIcon(pixmap);
}

} // namespace

NotesMeasurer::NotesMeasurer(QWidget *window, NotesDocument *document, QGraphicsView *view,
                             QUndoStack *undoStack, QActionGroup *tools, bool editable, Window hooks)
    : QObject(window)
    , window(window)
    , document(document)
    , view(view)
    , undoStack(undoStack)
    , editable(editable)
    , hooks(std::move(hooks))
{
    measureAction = new QAction(rulerIcon(), QString(), window);
    measureAction->setObjectName(QStringLiteral("measureAction"));
    measureAction->setToolTip(tr("Measure"));
    measureAction->setCheckable(true);
    // The tool value Measure is kept in the action's data as an int.
    measureAction->setData(int(Measure));
    // On the page only: M is a letter anywhere else.
    measureAction->setShortcut(QKeySequence(Qt::Key_M));
    // With WidgetShortcut and the action added to the view only, M fires only while the view has
    // focus.
    measureAction->setShortcutContext(Qt::WidgetShortcut);
    view->addAction(measureAction);
    tools->addAction(measureAction);

    setScaleAction = new QAction(tr("Set scale..."), window);
    setScaleAction->setObjectName(QStringLiteral("setScaleAction"));
    setScaleAction->setToolTip(tr("Draw over a known distance and type its length"));
    // Raises the flag before picking the measure tool; the group's handler below sees
    // measureAction and leaves it set, so the next released line reaches readout() as the known
    // distance.
    connect(setScaleAction, &QAction::triggered, this, [this] {
        settingScale = true;
        measureAction->trigger();
        showReadout(tr("Draw over a known distance"), false);
    });
    // A drawing tool chosen instead ends the wait for the known distance.
    connect(tools, &QActionGroup::triggered, this, [this](QAction *tool) {
        // Triggering measureAction from Set scale passes here without clearing the flag.
        if (tool != measureAction)
            settingScale = false;
    });

    unitAction = new QAction(window);
    unitAction->setObjectName(QStringLiteral("unitAction"));
    unitAction->setToolTip(tr("Unit of measurements: mm or mil"));
    connect(unitAction, &QAction::triggered, this, [this] {
        // setUnit stores the new unit and shows any measurement again in it.
        setUnit(shownUnit == BoardMapping::Unit::Mm ? BoardMapping::Unit::Mil : BoardMapping::Unit::Mm);
    });
    shownUnit = QSettings().value(UnitKey).toString() == QLatin1String("mil") ? BoardMapping::Unit::Mil
                                                                              : BoardMapping::Unit::Mm;
    unitAction->setText(shownUnit == BoardMapping::Unit::Mil ? QStringLiteral("mil") : QStringLiteral("mm"));

    // The view gets the keys and the viewport gets the mouse moves and leaving; eventFilter tells
    // the two apart by `watched`.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    // A changed note may change its page's mapping kind, so whether Set scale applies is worked
    // out again.
    connect(document, &NotesDocument::noteChanged, this, &NotesMeasurer::updateActions);
    updateActions();
}

void NotesMeasurer::addTo(QToolBar *bar)
{
    bar->addAction(setScaleAction);
    bar->addAction(unitAction);
}

void NotesMeasurer::showIn(NotesZoomStrip *zoomStrip)
{
    strip = zoomStrip;
    // Until showIn runs the labels and button stay null; showReadout and showPosition return early
    // then.
    positionLabel = new QLabel;
    positionLabel->setObjectName(QStringLiteral("measurePosition"));
    readoutLabel = new QLabel;
    readoutLabel->setObjectName(QStringLiteral("measureReadout"));
    keepButton = new QToolButton;
    keepButton->setObjectName(QStringLiteral("keepDimensionButton"));
    keepButton->setText(tr("Keep"));
    keepButton->setToolTip(tr("Keep the measurement on the page as a dimension (Enter)"));
    keepButton->setAutoRaise(true);
    connect(keepButton, &QToolButton::clicked, this, &NotesMeasurer::keepMeasurement);
    for (QWidget *widget : {static_cast<QWidget *>(positionLabel), static_cast<QWidget *>(readoutLabel),
                            static_cast<QWidget *>(keepButton)}) {
        widget->hide();
        // All three start hidden; addToStrip gets false only for the place label.
        strip->addToStrip(widget, widget != positionLabel);
    }
}

void NotesMeasurer::pageShown(NotesScene *scene)
{
    // A new page ends any wait for the known distance.
    settingScale = false;
    if (scene) {
        // The callback captures the scene, so every line drawn there is measured with that page's
        // own mapping.
        scene->setMeasureReadout(
            [this, scene](const QLineF &line, bool released) { return readout(scene, line, released); });
    }
    showReadout(QString(), false);
    if (positionLabel)
        positionLabel->hide();
    updateActions();
}

void NotesMeasurer::setUnit(BoardMapping::Unit unit)
{
    shownUnit = unit;
    const bool mil = unit == BoardMapping::Unit::Mil;
    unitAction->setText(mil ? QStringLiteral("mil") : QStringLiteral("mm"));
    QSettings().setValue(UnitKey, mil ? QStringLiteral("mil") : QStringLiteral("mm"));
    // Only a measurement still shown is read again in the new unit, and it stays keepable.
    if (NotesScene *scene = shownScene(); scene && !scene->shownMeasurement().isNull())
        showReadout(mappingOf(scene).readout(scene->shownMeasurement(), shownUnit), true);
}

NotesScene *NotesMeasurer::shownScene() const
{
    return qobject_cast<NotesScene *>(view->scene());
}

BoardMapping NotesMeasurer::mappingOf(const NotesScene *scene) const
{
    const int row = document->rowOfScene(scene);
    // A scene that is not a page of the document (row -1) gets a default BoardMapping.
    return row >= 0 ? PageScale::mapping(*document, row) : BoardMapping();
}

QString NotesMeasurer::readout(NotesScene *scene, const QLineF &line, bool released)
{
    // The released line of the scale wait opens the length dialog before the text below is made,
    // so the readout is worked out after any scale step was pushed.
    if (released && settingScale) {
        settingScale = false;
        askScale(scene, line);
    }
    const QString text = mappingOf(scene).readout(line, shownUnit);
    // A scene no longer shown still gets its text back, but the strip is left alone.
    if (scene == shownScene())
        showReadout(text, released);
    return text;
}

bool NotesMeasurer::askScale(NotesScene *scene, const QLineF &line)
{
    const int row = document->rowOfScene(scene);
    // A page gone from the document or a zero-length line sets nothing; the length check also
    // keeps the division below away from zero.
    if (row < 0 || line.length() <= 0.0)
        return false;
    Dialogs::LengthRequest request;
    request.parent = window;
    request.title = tr("Set scale");
    request.label = tr("Length of the line drawn:");
    request.units = QStringList{QStringLiteral("mm"), QStringLiteral("mil")};
    // Index 1 of the unit list is mil, so the dialog starts on the unit shown.
    request.unit = shownUnit == BoardMapping::Unit::Mil ? 1 : 0;
    const Dialogs::LengthAnswer answer = Dialogs::current().length(request);
    // `!(value > 0.0)` also turns away NaN, which fails every comparison.
    if (!answer.accepted || !(answer.value > 0.0))
        return false;
    const double mm = answer.unit == 1 ? answer.value * MmPerMil : answer.value;
    const Review before = document->review(row);
    // The step holds the review before and after, so undo brings back the old scale.
    undoStack->push(new ReviewCommand(document, row, before, PageScale::withScale(before, mm / line.length()),
                                      tr("Set Scale")));
    return true;
}

bool NotesMeasurer::keepMeasurement()
{
    NotesScene *scene = shownScene();
    const QLineF line = scene ? scene->shownMeasurement() : QLineF();
    // The viewer never keeps anything; a null line means no measurement is shown.
    if (!editable || line.isNull())
        return false;
    const BoardMapping mapping = mappingOf(scene);
    // Line and text are taken before cancelGesture ends the measuring gesture on the scene.
    const QString text = BoardMapping::lengthText(mapping.measure(line).distance, mapping.kind(), shownUnit);
    scene->cancelGesture(false);
    const auto [arrow, label] = MeasureGesture::addDimension(*scene, line, text);
    // The label goes to the window's hook before the step is pushed.
    if (hooks.textMade)
        hooks.textMade(label);
    undoStack->push(new KeptDimension(tr("Keep Dimension"), arrow, label));
    showReadout(QString(), false);
    return true;
}

void NotesMeasurer::showReadout(const QString &text, bool keepable)
{
    if (!readoutLabel)
        return;
    readoutLabel->setText(text);
    readoutLabel->setVisible(!text.isEmpty());
    // The keep button never shows in the viewer, whatever the caller asks.
    keepButton->setVisible(keepable && editable);
    strip->placeStatusRow();
}

void NotesMeasurer::showPosition(const QPoint &viewportPos)
{
    NotesScene *scene = shownScene();
    if (!positionLabel || !scene)
        return;
    const QString text = mappingOf(scene).positionText(view->mapToScene(viewportPos), shownUnit);
    // Mouse moves come often; when neither text nor visibility would change, the strip is not laid
    // out again.
    if (text == positionLabel->text() && positionLabel->isVisible() == !text.isEmpty())
        return;
    positionLabel->setText(text);
    positionLabel->setVisible(!text.isEmpty());
    strip->placeStatusRow();
}

void NotesMeasurer::updateActions()
{
    // Set scale needs edit mode and a current row.
    const bool page = editable && hooks.currentRow() >= 0;
    for (QAction *action : {measureAction, unitAction})
        action->setEnabled(editable);
    NotesScene *scene = shownScene();
    // A page with a host view measures through it: there is nothing to set.
    setScaleAction->setEnabled(page && scene && mappingOf(scene).kind() != BoardMapping::Kind::Board);
}

bool NotesMeasurer::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Viewport events are never eaten: returning false lets the view draw and measure as usual.
    if (watched == view->viewport()) {
        if (type == QEvent::MouseMove)
            showPosition(static_cast<QMouseEvent *>(event)->position().toPoint());
        else if (type == QEvent::Leave && positionLabel && positionLabel->isVisible()) {
            positionLabel->hide();
            strip->placeStatusRow();
        }
        return false;
    }
    if (watched != view || (type != QEvent::KeyPress && type != QEvent::ShortcutOverride))
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    NotesScene *scene = shownScene();
    const bool keys = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    // With no measurement shown, Enter and Escape pass through and keep their usual meaning.
    if (!keys || !scene || scene->shownMeasurement().isNull())
        return false;
    // Accepting the override keeps any shortcut bound to these keys from taking them while a
    // measurement is shown.
    if (type == QEvent::ShortcutOverride) {
        event->accept(); // delivered as a key press, to this filter
        return true;
    }
    if (key == Qt::Key_Escape) {
        // Escape throws the measurement away without keeping it.
        scene->cancelGesture(false);
        showReadout(QString(), false);
    } else {
        keepMeasurement();
    }
    return true;
}
