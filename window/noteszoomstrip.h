#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QGraphicsView;
class QHBoxLayout;
class QLabel;
class QPoint;
class QTimer;
class QWidget;

// The strip in the lower left corner of the notes view: the page number and the note's review
// status, the zoom buttons and factor, and for a few seconds what a save or an export wrote. Also
// the zoom itself: the keys, Ctrl+wheel on the view, and the fitted page that follows the view's size.
class NotesZoomStrip : public QObject
{
    Q_OBJECT

public:
    struct PagePosition
    {
        int current = -1; // the row shown, -1 for none
        int count = 0;
        QString status; // the shown note's review status; empty when it has no review data
    };
    using PageSource = std::function<PagePosition()>;

    // The zoom keys become actions of window; the strip lies over view's viewport.
    NotesZoomStrip(QWidget *window, QGraphicsView *view, PageSource pages);

    // The view's scale, the same for every page.
    double zoomFactor() const;
    // True while every page is shown fitted to the view (until the user zooms).
    bool isPageFitted() const { return pageFitted; }
    // Fits the page just shown when pages are fitted.
    void keepFitted();
    void updatePageLabel();

    // The message shown for a few seconds after a save or an export; empty when none.
    QString statusMessage() const;
    void showStatusMessage(const QString &text);
    // Puts a widget of another part of the window into the strip: on the page line before the
    // message, or on the line below it. Call placeStatusRow when its size changes.
    void addToStrip(QWidget *widget, bool lower);
    // Keeps the strip in the lower left corner of the page.
    void placeStatusRow();
    // The strip itself, hidden while the page is grabbed as a picture.
    QWidget *strip() const { return statusRow; }

protected:
    // Resizes of the view's viewport and Ctrl+wheel on it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions(QWidget *window);
    void createStrip();
    void zoomBy(double factor, const QPoint &viewportAnchor);
    void setZoom(double factor, const QPoint &viewportAnchor);
    // "Fit": pages are fitted again from now on, until the user zooms.
    void fitPage();
    // Fits the shown page into the view, its picture and drawings whole.
    void applyFit();

    QGraphicsView *view;
    PageSource pages;
    QAction *zoomInAction = nullptr;
    QAction *zoomOutAction = nullptr;
    QAction *fitPageAction = nullptr;
    QWidget *statusRow = nullptr; // over the view, outside the window's layout
    QLabel *pageLabel = nullptr;
    QLabel *statusLabel = nullptr;
    QLabel *zoomLabel = nullptr;
    QLabel *messageLabel = nullptr;
    QHBoxLayout *pageLine = nullptr;
    QHBoxLayout *lowerLine = nullptr;
    QTimer *messageTimer = nullptr;
    bool pageFitted = true;
};
