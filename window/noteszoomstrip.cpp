// The page number and zoom strip over the notes view, and the zoom it offers.

#include "window/noteszoomstrip.h"

#include <QAction>
#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double MinZoom = 0.05;
constexpr double MaxZoom = 32.0;
constexpr double ZoomStep = 1.25;
constexpr int MessageMilliseconds = 6000;

} // namespace

NotesZoomStrip::NotesZoomStrip(QWidget *window, QGraphicsView *view, PageSource pages)
    : QObject(window)
    , view(view)
    , pages(std::move(pages))
{
    createActions(window);
    createStrip();
    view->viewport()->installEventFilter(this);
    updatePageLabel();
}

void NotesZoomStrip::createActions(QWidget *window)
{
    auto makeZoomAction = [window](const QString &text, const QString &iconText,
                                   const QList<QKeySequence> &keys, const char *name) {
        auto *action = new QAction(text, window);
        action->setObjectName(QLatin1String(name));
        action->setIconText(iconText);
        action->setShortcuts(keys);
        action->setToolTip(
            QStringLiteral("%1 (%2)").arg(text, keys.constFirst().toString(QKeySequence::NativeText)));
        // Like undo and redo: wherever the focus is inside the window.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        window->addAction(action);
        return action;
    };
    // Ctrl+= is where Ctrl++ is on keyboards that need Shift for the plus sign.
    zoomInAction = makeZoomAction(
        tr("Zoom In"), QStringLiteral("+"),
        {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, "zoomInAction");
    zoomOutAction = makeZoomAction(tr("Zoom Out"), QStringLiteral("\u2212"),
                                   {QKeySequence(QKeySequence::ZoomOut)}, "zoomOutAction");
    fitPageAction =
        makeZoomAction(tr("Fit Page"), tr("Fit"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, "fitPageAction");
    const auto viewCentre = [this] { return view->viewport()->rect().center(); };
    connect(zoomInAction, &QAction::triggered, this, [this, viewCentre] { zoomBy(ZoomStep, viewCentre()); });
    connect(zoomOutAction, &QAction::triggered, this,
            [this, viewCentre] { zoomBy(1.0 / ZoomStep, viewCentre()); });
    connect(fitPageAction, &QAction::triggered, this, &NotesZoomStrip::fitPage);
}

void NotesZoomStrip::createStrip()
{
    // A strip in the corner of the page, like the tool lock: the window's layout stays as hosts know it.
    statusRow = new QFrame(view);
    statusRow->setObjectName(QStringLiteral("statusRow"));
    statusRow->setAutoFillBackground(true);
    statusRow->setStyleSheet(QStringLiteral("#statusRow { background: #f4f4f4; border: 1px solid gray; }"));
    // The page line, and a line under it for what other parts of the window show there.
    auto *lines = new QVBoxLayout(statusRow);
    lines->setContentsMargins(4, 0, 0, 0);
    lines->setSpacing(0);
    auto *row = new QHBoxLayout;
    pageLine = row;
    row->setSpacing(2);
    lines->addLayout(row);
    lowerLine = new QHBoxLayout;
    lowerLine->setSpacing(8);
    lines->addLayout(lowerLine);
    pageLabel = new QLabel(statusRow);
    pageLabel->setObjectName(QStringLiteral("pageLabel"));
    statusLabel = new QLabel(statusRow);
    statusLabel->setObjectName(QStringLiteral("reviewStatusLabel"));
    statusLabel->setStyleSheet(QStringLiteral("font-weight: bold; padding-left: 6px;"));
    statusLabel->hide();
    zoomLabel = new QLabel(statusRow);
    zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    zoomLabel->setMinimumWidth(zoomLabel->fontMetrics().horizontalAdvance(QStringLiteral("3200 %")));
    zoomLabel->setAlignment(Qt::AlignCenter);
    row->addWidget(pageLabel);
    row->addWidget(statusLabel);
    row->addSpacing(8);
    // What a save or an export wrote, for a few seconds.
    messageLabel = new QLabel(statusRow);
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    messageLabel->setStyleSheet(QStringLiteral("color: #1a5e1a; padding-right: 8px;"));
    messageLabel->hide();
    messageTimer = new QTimer(this);
    messageTimer->setSingleShot(true);
    messageTimer->setInterval(MessageMilliseconds);
    connect(messageTimer, &QTimer::timeout, this, [this] {
        messageLabel->clear();
        messageLabel->hide();
        placeStatusRow();
    });
    for (QAction *action : {zoomOutAction, fitPageAction, zoomInAction}) {
        auto *button = new QToolButton(statusRow);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        row->addWidget(button);
        if (action == zoomOutAction)
            row->addWidget(zoomLabel);
    }
    row->addWidget(messageLabel);
    row->addStretch(1); // a longer line below leaves this one as it is
}

bool NotesZoomStrip::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Resize && type != QEvent::Wheel) || watched != view->viewport())
        return false;
    // The viewport is resized once the scroll bars have their place.
    if (type == QEvent::Resize) {
        // A fitted page stays fitted as the window changes size.
        if (pageFitted)
            applyFit();
        placeStatusRow();
        return false;
    }
    auto *wheel = static_cast<QWheelEvent *>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier) || wheel->angleDelta().y() == 0)
        return false;
    zoomBy(std::pow(ZoomStep, wheel->angleDelta().y() / 120.0), wheel->position().toPoint());
    return true;
}

void NotesZoomStrip::updatePageLabel()
{
    const PagePosition position = pages();
    const int rows = position.count;
    const int current = position.current;
    if (rows == 0)
        pageLabel->setText(tr("No notes"));
    else if (current >= 0 && current < rows)
        pageLabel->setText(tr("Note %1 of %2").arg(current + 1).arg(rows));
    else
        pageLabel->setText(tr("%1 notes").arg(rows));
    const bool hasStatus = rows > 0 && current >= 0 && !position.status.isEmpty();
    statusLabel->setText(hasStatus ? position.status : QString());
    statusLabel->setVisible(hasStatus);
    zoomLabel->setText(QStringLiteral("%1 %").arg(qRound(zoomFactor() * 100)));
    placeStatusRow();
}

QString NotesZoomStrip::statusMessage() const
{
    return messageLabel->text();
}

void NotesZoomStrip::showStatusMessage(const QString &text)
{
    messageLabel->setText(text);
    messageLabel->show();
    messageTimer->start();
    placeStatusRow();
}

void NotesZoomStrip::addToStrip(QWidget *widget, bool lower)
{
    if (lower)
        lowerLine->addWidget(widget);
    else
        pageLine->insertWidget(pageLine->indexOf(messageLabel), widget);
    placeStatusRow();
}

void NotesZoomStrip::placeStatusRow()
{
    // Widgets of the strip shown or hidden just now count at once: the layout sets the strip's
    // minimum size, which adjustSize would otherwise keep from before.
    statusRow->layout()->invalidate();
    statusRow->layout()->activate();
    statusRow->adjustSize();
    const QRect page = view->viewport()->geometry();
    statusRow->move(page.left(), page.bottom() + 1 - statusRow->height());
    statusRow->raise();
}

double NotesZoomStrip::zoomFactor() const
{
    return view->transform().m11();
}

void NotesZoomStrip::zoomBy(double factor, const QPoint &viewportAnchor)
{
    setZoom(zoomFactor() * factor, viewportAnchor);
}

void NotesZoomStrip::setZoom(double factor, const QPoint &viewportAnchor)
{
    // The user's own zoom stays from page to page until "Fit".
    pageFitted = false;
    factor = std::clamp(factor, MinZoom, MaxZoom);
    // The point under the anchor stays where it is, as users expect of a wheel zoom.
    const QPointF anchored = view->mapToScene(viewportAnchor);
    view->setTransform(QTransform::fromScale(factor, factor));
    const QPoint moved = view->mapFromScene(anchored) - viewportAnchor;
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + moved.x());
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + moved.y());
    updatePageLabel();
}

void NotesZoomStrip::fitPage()
{
    pageFitted = true;
    applyFit();
}

void NotesZoomStrip::keepFitted()
{
    if (pageFitted)
        applyFit();
}

void NotesZoomStrip::applyFit()
{
    QGraphicsScene *scene = view->scene();
    if (!scene || scene->sceneRect().isEmpty()) {
        view->resetTransform();
    } else {
        // A fitted page needs no scroll bars, so it is fitted to the view without them (the
        // toolkit's fitInView measures the viewport as it is, scroll bars and all).
        const QRectF page = scene->sceneRect();
        const QSize room = view->maximumViewportSize() - QSize(4, 4);
        const double factor = std::clamp(std::min(room.width() / page.width(), room.height() / page.height()),
                                         MinZoom, MaxZoom);
        view->setTransform(QTransform::fromScale(factor, factor));
        view->centerOn(page.center());
    }
    updatePageLabel();
}
