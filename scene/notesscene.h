#pragma once

#include "scene/notesarrow.h"
#include "scene/notescircleitem.h"
#include "scene/notesconstants.h"
#include "scene/noteslineitem.h"
#include "scene/notespolylineitem.h"
#include "scene/notesrectangleitem.h"
#include "scene/notestextitem.h"

#include <QColor>
#include <QFont>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QLineF>
#include <QPen>
#include <QPointF>
#include <QVariant>

#include <functional>

#include <array>
#include <memory>

class FrameCopyGesture;
class MeasureGesture;
class NotesGesture;
class PolyLineGesture;
class SelectMoveGesture;

// The drawing surface of one note page. Its mode picks the gesture that turns the mouse into an
// annotation item; the result is reported through signals. It never touches the undo stack or the
// clipboard, and changes nothing of the view: the view's rubber band is asked for through
// setRubberBandSelection.
class NotesScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit NotesScene(QObject *parent = nullptr);
    ~NotesScene() override;

    Mode_t mode() const { return m_mode; }

    // Style of new items; colour and font also go to the first selected arrow or text item.
    void setLineColor(const QColor &color);
    void setTextColor(const QColor &color);
    void setFont(const QFont &font);
    void setLineWidth(int width);
    void setLineStyle(Qt::PenStyle style);

    QColor lineColor() const { return m_lineColor; }
    int lineWidth() const { return m_lineWidth; }
    Qt::PenStyle lineStyle() const { return m_lineStyle; }
    QColor textColor() const { return m_textColor; }
    QFont font() const { return m_font; }

    // True when a selected item has this type number.
    bool hasSelectedItemOfType(int type) const;

    // True while "Copy Frame to Clip Board" waits for the next release.
    bool isFrameCopyPending() const;

    // Takes the style of new items without restyling any item of the page.
    void adoptStyle(const NotesScene &other);

    // Ends a gesture in progress, as a mode change does: a drag's preview and guide line go, a
    // pending frame copy is dropped. With `abandonPolyLine` an unfinished polyline goes too.
    // True when there was something to end.
    bool cancelGesture(bool abandonPolyLine);
    // True while a drag or a polyline is being drawn.
    bool isGestureInProgress() const;

    // A read-only page (in the viewer) can be looked at and copied, but no press reaches its
    // items: nothing is moved, and no text is edited, pasted into or turned.
    void setReadOnly(bool on) { readOnly = on; }
    bool isReadOnly() const { return readOnly; }

    // A grip's drag changed an item's geometry (ResizeHandles::geometryOf) from oldGeometry. The
    // window hears it through this report (the scene's signals are those hosts know).
    using ResizeReport = std::function<void(QGraphicsItem *item, const QVariant &oldGeometry)>;
    void setResizeReport(ResizeReport report) { resizeReport = std::move(report); }
    void reportResize(QGraphicsItem *item, const QVariant &oldGeometry)
    {
        if (resizeReport)
            resizeReport(item, oldGeometry);
    }

    // The measure tool's readout of a line from its press to the cursor (scene points); `released`
    // once the button is let go. The window sets it: it knows the page's scale.
    using MeasureReadout = std::function<QString(const QLineF &line, bool released)>;
    void setMeasureReadout(MeasureReadout readout) { measureReadout = std::move(readout); }
    QString readoutOf(const QLineF &line, bool released) const
    {
        return measureReadout ? measureReadout(line, released) : QString();
    }
    // The measurement the measure tool left on the page at its last release, until the next press,
    // a mode change or a cancel; a null line when none is shown.
    QLineF shownMeasurement() const;

public slots:
    // A change of mode drops an unfinished drag gesture (its guide line and preview); a
    // polyline being clicked stays and is still finished by the space bar.
    void setMode(Mode_t mode);
    void editorLostFocus(NotesTextItem *item);
    void spaceBarPressed();

signals:
    void textInserted(QGraphicsTextItem *item);
    void itemSelected(QGraphicsItem *item);
    void arrowInserted(NotesArrow *item);
    void circleInserted(NotesCircleItem *item);
    void rectangleInserted(NotesRectangleItem *item);
    void polyLineInserted(NotesPolyLineItem *item);
    void freehandLineInserted(NotesLineItem *item);
    void copyToClipBoard();
    void copyAllToClipBoard();
    void setRubberBandSelection(QGraphicsView::DragMode mode);
    void copyFromClipBoard(QPointF pos);
    void itemMoved(QGraphicsItem *movedItem, QPointF movedFromPosition);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    friend class NotesGesture;

    // The gesture of a mode; Select/Move for a number that is no mode.
    NotesGesture *gestureFor(Mode_t mode) const;
    bool isDragging() const;
    void pressRight(QGraphicsSceneMouseEvent *event);
    void showPageMenu(const QPoint &screenPos);
    void dropGesture();
    template <class Item, class Change> void changeFirstSelected(Change change);
    void discard(QGraphicsItem *item);

    Mode_t m_mode = SelectMove;
    QColor m_lineColor = Qt::black;
    int m_lineWidth = 3;
    Qt::PenStyle m_lineStyle = Qt::SolidLine;
    QColor m_textColor = Qt::black;
    QFont m_font;

    ResizeReport resizeReport;
    MeasureReadout measureReadout;
    bool readOnly = false;
    QPointF lastPressPos;
    QGraphicsItem *pressedItem = nullptr;
    // One gesture per mode, by mode number.
    std::array<std::unique_ptr<NotesGesture>, Measure + 1> gestures;
    SelectMoveGesture *selectMove = nullptr;
    MeasureGesture *measure = nullptr;
    PolyLineGesture *polyLine = nullptr;
    std::unique_ptr<FrameCopyGesture> frameCopy;
};
