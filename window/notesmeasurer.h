#pragma once

#include "geometry/boardmapping.h"

#include <QObject>
#include <QPointer>

#include <functional>

class NotesDocument;
class NotesScene;
class NotesTextItem;
class NotesZoomStrip;
class QAction;
class QActionGroup;
class QGraphicsView;
class QLabel;
class QToolBar;
class QToolButton;
class QUndoStack;
class QWidget;

// Measuring on the notes window's pages: the measure tool (key M), "Set scale..." for pages
// without a host view, the unit (mm or mil, remembered), the cursor's board place and the readout
// in the page strip, and keeping a measurement as a dimension (Enter), one undo step.
class NotesMeasurer : public QObject
{
    Q_OBJECT

public:
    struct Window
    {
        std::function<int()> currentRow;
        // A text item made here, to be connected as the window connects its text items.
        std::function<void(NotesTextItem *)> textMade;
    };

    // The measure tool joins `tools` after the tools already there; without `editable` (the
    // viewer) the cursor's place is still shown, but nothing is measured or kept.
    NotesMeasurer(QWidget *window, NotesDocument *document, QGraphicsView *view, QUndoStack *undoStack,
                  QActionGroup *tools, bool editable, Window hooks);

    // "Set scale..." and the unit, after the tools.
    void addTo(QToolBar *bar);
    // The place and readout labels and the keep button, in the page strip.
    void showIn(NotesZoomStrip *strip);
    // The page shown now (nullptr for none).
    void pageShown(NotesScene *scene);

    BoardMapping::Unit unit() const { return shownUnit; }
    void setUnit(BoardMapping::Unit unit);
    // Keeps the measurement the page shows as a dimension; false when none is shown.
    bool keepMeasurement();

protected:
    // Enter and Escape on the view for a shown measurement; the cursor's place on the page.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BoardMapping mappingOf(const NotesScene *scene) const;
    QString readout(NotesScene *scene, const QLineF &line, bool released);
    // Asks for the length of line and keeps the page's scale from it; true when set.
    bool askScale(NotesScene *scene, const QLineF &line);
    void showPosition(const QPoint &viewportPos);
    void updateActions();
    void showReadout(const QString &text, bool keepable);
    NotesScene *shownScene() const;

    QWidget *window;
    NotesDocument *document;
    QGraphicsView *view;
    QUndoStack *undoStack;
    bool editable;
    Window hooks;
    BoardMapping::Unit shownUnit = BoardMapping::Unit::Mm;
    bool settingScale = false;
    QAction *measureAction = nullptr;
    QAction *setScaleAction = nullptr;
    QAction *unitAction = nullptr;
    QPointer<NotesZoomStrip> strip;
    QLabel *positionLabel = nullptr;
    QLabel *readoutLabel = nullptr;
    QToolButton *keepButton = nullptr;
};
