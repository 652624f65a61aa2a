#pragma once

#include <QGraphicsView>
#include <QPointF>

class NotesScene;
class QGraphicsItem;
class QGraphicsSceneMouseEvent;

// One tool's way of turning the mouse into an annotation. The scene's mode picks the gesture that
// gets a left press, the moves and the release; the gesture builds its preview and the finished
// item in the scene and reports through the scene's signals. A gesture that is cut off (another
// button, a mode change) drops its preview and draws nothing.
class NotesGesture
{
public:
    explicit NotesGesture(NotesScene &scene)
        : scene(scene)
    {
    }
    virtual ~NotesGesture() = default;
    NotesGesture(const NotesGesture &) = delete;
    NotesGesture &operator=(const NotesGesture &) = delete;

    // A left press; the scene has dealt with the other buttons.
    virtual void press(QGraphicsSceneMouseEvent *event) = 0;
    // True when the gesture followed the cursor (an unfinished polyline follows it otherwise).
    virtual bool move(QGraphicsSceneMouseEvent *) { return false; }
    virtual void release(QGraphicsSceneMouseEvent *) {}
    // Drops a drag in progress with its preview and guide line; true when there was one.
    virtual bool cancel() { return false; }
    virtual bool isDragging() const { return false; }

protected:
    // Below this size in both directions a drawn shape is a click, not a drawing.
    static constexpr double MinimumExtent = 0.5;
    static bool isClick(const QPointF &a, const QPointF &b);
    // Previews follow the cursor; they are never selected, moved or hit by a press.
    static void makePreview(QGraphicsItem *item);

    void setDrag(QGraphicsView::DragMode mode) const;
    // Ends every drag of the page, as a new drag starts.
    void dropDrags() const;
    // Takes the item out of the scene and deletes it.
    void discard(QGraphicsItem *item) const;
    QGraphicsItem *&pressedItem() const;
    QPointF lastPressPos() const;

    NotesScene &scene;
};
