#include "scene/measuregesture.h"

#include "scene/notesarrow.h"
#include "scene/notesconstants.h"
#include "scene/notesscene.h"
#include "scene/notestextitem.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QtMath>

#include <cmath>

namespace {
constexpr double RulerZ = 20.0;
constexpr int TickPixels = 6;
} // namespace

// The ruler and its readout. It paints on the screen only (a widget to paint on): a page drawn
// into an export or a file shows no measurement in progress. The readout is drawn in screen
// pixels beside the ruler and lies outside its bounding rectangle, so that it never widens the
// page (the notes view repaints all of itself).
class MeasureRuler : public QGraphicsLineItem
{
public:
    void setReadout(const QString &text)
    {
        readout = text;
        update();
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget) override
    {
        if (!widget)
            return;
        // Cosmetic pens: a thin line that stays thin at every zoom and shows on any picture.
        const QLineF on = painter->transform().map(line());
        painter->save();
        painter->resetTransform();
        const QLineF normal = on.length() > 0 ? on.normalVector().unitVector() : QLineF();
        const QPointF tick = QPointF(normal.dx(), normal.dy()) * TickPixels;
        for (const auto &[colour, width] :
             {std::pair{QColor(Qt::white), 3.0}, std::pair{QColor(Qt::black), 1.0}}) {
            painter->setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
            painter->drawLine(on);
            painter->drawLine(QLineF(on.p1() - tick, on.p1() + tick));
            painter->drawLine(QLineF(on.p2() - tick, on.p2() + tick));
        }
        if (!readout.isEmpty()) {
            // Centred under the middle of the ruler, where it stays in view wherever the ruler ends.
            const QFontMetricsF metrics(widget->font());
            QRectF box(0, 0, metrics.horizontalAdvance(readout) + 6, metrics.height() + 4);
            box.moveCenter(on.center() + QPointF(0, TickPixels + 4 + box.height() / 2));
            painter->setPen(QPen(Qt::gray, 0));
            painter->setBrush(QColor(255, 255, 224));
            painter->drawRect(box);
            painter->setPen(Qt::black);
            painter->drawText(box, Qt::AlignCenter, readout);
        }
        painter->restore();
    }

    QRectF boundingRect() const override
    {
        const qreal margin = 2.0 * TickPixels;
        return QRectF(line().p1(), line().p2()).normalized().adjusted(-margin, -margin, margin, margin);
    }

private:
    QString readout;
};

MeasureGesture::~MeasureGesture() = default;

QPair<NotesArrow *, NotesTextItem *> MeasureGesture::addDimension(NotesScene &scene, const QLineF &line,
                                                                  const QString &text)
{
    // The arrow's head sits at its line's start.
    auto *arrow = new NotesArrow(QLineF(line.p2(), line.p1()));
    arrow->setColor(scene.lineColor());
    arrow->setZValue(ArrowZ);
    scene.addItem(arrow);

    auto *label = new NotesTextItem;
    label->setFont(scene.font());
    label->setDefaultTextColor(scene.textColor());
    label->setPlainText(text);
    label->setTextInteractionFlags(Qt::TextEditable);
    label->setZValue(TextZ);
    QObject::connect(label, &NotesTextItem::lostFocus, &scene, &NotesScene::editorLostFocus);
    QObject::connect(label, &NotesTextItem::selectedChange, &scene, &NotesScene::itemSelected);
    scene.addItem(label);
    // Centred on the middle of the line, just beside it.
    const QSizeF size = label->boundingRect().size();
    label->setPos(line.center() - QPointF(size.width() / 2, size.height()));
    return {arrow, label};
}

QPointF MeasureGesture::constrained(const QPointF &start, const QPointF &end)
{
    const QPointF d = end - start;
    const double angle = qRadiansToDegrees(std::atan2(std::abs(d.y()), std::abs(d.x())));
    if (angle < 22.5)
        return {end.x(), start.y()};
    if (angle > 67.5)
        return {start.x(), end.y()};
    const double side = (std::abs(d.x()) + std::abs(d.y())) / 2.0;
    return start + QPointF(std::copysign(side, d.x()), std::copysign(side, d.y()));
}

void MeasureGesture::press(QGraphicsSceneMouseEvent *event)
{
    setDrag(QGraphicsView::RubberBandDrag);
    dropDrags();
    const QPointF p = event->scenePos();
    ruler = new MeasureRuler;
    ruler->setLine(QLineF(p, p));
    makePreview(ruler);
    ruler->setZValue(RulerZ);
    scene.addItem(ruler);
    dragging = true;
    setDrag(QGraphicsView::NoDrag);
}

bool MeasureGesture::move(QGraphicsSceneMouseEvent *event)
{
    if (!isDragging())
        return false;
    follow(event, false);
    return true;
}

void MeasureGesture::release(QGraphicsSceneMouseEvent *event)
{
    if (!isDragging())
        return;
    if (isClick(ruler->line().p1(), endOf(event))) {
        cancel();
    } else {
        follow(event, true);
        dragging = false;
    }
    setDrag(QGraphicsView::RubberBandDrag);
}

QPointF MeasureGesture::endOf(const QGraphicsSceneMouseEvent *event) const
{
    const QPointF start = ruler->line().p1();
    return (event->modifiers() & Qt::ShiftModifier) ? constrained(start, event->scenePos())
                                                    : event->scenePos();
}

void MeasureGesture::follow(QGraphicsSceneMouseEvent *event, bool released)
{
    ruler->setLine(QLineF(ruler->line().p1(), endOf(event)));
    ruler->setReadout(scene.readoutOf(ruler->line(), released));
}

bool MeasureGesture::cancel()
{
    const bool wasDragging = isDragging();
    if (ruler)
        discard(ruler);
    ruler = nullptr;
    dragging = false;
    return wasDragging;
}

QLineF MeasureGesture::shown() const
{
    return ruler && !dragging ? ruler->line() : QLineF();
}
