#pragma once

// Small pictures of note pages as drawn (pictures and drawings) for the page list. They are made
// only when asked for, one page at a time: the PNG of a page's picture is decoded and scaled on a
// worker thread, and the drawings are painted over it on the GUI thread in a short step. A
// bounded cache keeps the pictures last asked for; the pages' own decoded pixels are not kept.

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QThreadPool>

#include <functional>

class QGraphicsScene;
class QTimer;

class NoteThumbnails : public QObject
{
    Q_OBJECT
public:
    // `size`: the box each page is fitted into, in device-independent pixels.
    explicit NoteThumbnails(const QSize &size, QObject *parent = nullptr);
    ~NoteThumbnails() override;

    // Which requested pages are still worth making (those shown) and which still exist.
    void setWanted(std::function<bool(const QGraphicsScene *)> wanted);
    void setAlive(std::function<bool(const QGraphicsScene *)> alive);
    void setDevicePixelRatio(qreal ratio);

    // The page's picture; null (and asked for) when there is none yet. A picture marked stale is
    // given as it is and made again.
    QPixmap thumbnail(const QGraphicsScene *scene);
    // The page changed: make its picture again when it is next shown.
    void markStale(const QGraphicsScene *scene);
    // Drops pictures of pages that are gone.
    void prune();
    void clear();

    QSize boxSize() const { return box; }
    int cachedCount() const { return cache.count(); }
    // True while nothing is asked for or being made.
    bool isIdle() const;

signals:
    void thumbnailReady(const QGraphicsScene *scene);

private:
    void schedule();
    void step();
    void render(QGraphicsScene *scene);
    void decoded(const QGraphicsScene *scene, quint64 job, const QHash<const void *, QImage> &images);

    QSize box;
    qreal ratio = 1.0;
    QCache<const QGraphicsScene *, QPixmap> cache;
    QSet<const QGraphicsScene *> stale;
    QList<const QGraphicsScene *> pending; // most recently asked for last
    std::function<bool(const QGraphicsScene *)> wanted;
    std::function<bool(const QGraphicsScene *)> alive;
    QTimer *stepper;
    QThreadPool pool;
    const QGraphicsScene *decoding = nullptr; // the page whose pictures the worker decodes
    quint64 jobs = 0;
    QHash<const void *, QImage> ready; // scaled pictures of `decoding`, by item
};
