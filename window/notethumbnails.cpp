/*
 * Makes page thumbnails on demand in two phases. thumbnail() queues a scene at the end of pending
 * and arms a zero-delay timer. step() takes the newest request, collects the held PNGs of pictures
 * not yet decoded, each with the pixel size it will have, and hands them to a one-thread pool. The
 * worker decodes and scales them, then posts the result back to decoded(), which drops it if the
 * job number no longer matches. Otherwise render() paints the page with ScaledPictures supplying
 * the scaled images, caches it as a pixmap costed in KiB and emits thumbnailReady.
 */
#include "window/notethumbnails.h"

#include "io/notesrender.h"
#include "scene/notesconstants.h"
#include "scene/notespictureitem.h"
#include "scene/picturestandin.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {

// Thumbnails of about two hundred pages of the default size.
constexpr int CacheKiB = 8 * 1024;

// Paints the pictures the worker scaled instead of decoding them here.
class ScaledPictures : public PictureStandIn
{
public:
    // Holds a reference to the hash, not a copy; render passes the member `ready`, which outlives
    // the painting.
    ScaledPictures(const QPaintDevice *device, const QHash<const void *, QImage> &images)
        : PictureStandIn(device)
        , images(images)
    {
    }

protected:
    bool paintStandIn(QPainter *painter, const NotesPictureItem &item, const QRectF &area) override
    {
        // Items are matched by address, the only thing the worker keeps of them; false when no
        // scaled image was made for this item.
        const auto found = images.constFind(&item);
        if (found == images.constEnd())
            return false;
        painter->drawImage(area, *found);
        return true;
    }

private:
    const QHash<const void *, QImage> &images;
};

// Everything the worker needs for one picture: it never touches the item, whose address serves
// only as the key of the result.
struct PictureJob
{
    const void *item;
    QByteArray png;
    QSize size;
};

} // namespace

// Cache capacity is in KiB because render inserts each pixmap with its size in KiB as cost; both
// predicates accept every scene until the owner sets its own.
NoteThumbnails::NoteThumbnails(const QSize &size, QObject *parent)
    : QObject(parent)
    , box(size)
    , cache(CacheKiB)
    , wanted([](const QGraphicsScene *) { return true; })
    , alive([](const QGraphicsScene *) { return true; })
    , stepper(new QTimer(this))
{
    // Zero delay on a single shot: several thumbnail calls in one event-loop pass start one step,
    // run once control returns to the loop.
    stepper->setSingleShot(true);
    stepper->setInterval(0);
    connect(stepper, &QTimer::timeout, this, &NoteThumbnails::step);
    // One page at a time: the list asks for the pages shown, in the order shown.
    pool.setMaxThreadCount(1);
}

NoteThumbnails::~NoteThumbnails()
{
    // clear drops decodes not yet started; waitForDone blocks for the running one, which captures
    // this.
    pool.clear();
    pool.waitForDone();
}

void NoteThumbnails::setWanted(std::function<bool(const QGraphicsScene *)> predicate)
{
    wanted = std::move(predicate);
}

void NoteThumbnails::setAlive(std::function<bool(const QGraphicsScene *)> predicate)
{
    alive = std::move(predicate);
}

void NoteThumbnails::setDevicePixelRatio(qreal devicePixelRatio)
{
    // Pixel sizes depend on the ratio, so a real change discards every picture and pending
    // request.
    if (qFuzzyCompare(ratio, devicePixelRatio))
        return;
    ratio = devicePixelRatio;
    clear();
}

QPixmap NoteThumbnails::thumbnail(const QGraphicsScene *scene)
{
    if (!scene)
        return QPixmap();
    const QPixmap *cached = cache.object(scene);
    // A stale picture is still returned below while it is made again. removeOne then append moves
    // a repeat request to the end: with pending [A, B], asking for A gives [B, A], and A is made
    // first.
    if (!cached || stale.contains(scene)) {
        pending.removeOne(scene);
        pending.append(scene);
        schedule();
    }
    return cached ? *cached : QPixmap();
}

void NoteThumbnails::markStale(const QGraphicsScene *scene)
{
    // An uncached page needs no mark: it is made anyway when next asked for.
    if (cache.contains(scene))
        stale.insert(scene);
}

void NoteThumbnails::prune()
{
    // Iterates over a copy of the keys because the loop removes entries from the cache.
    const QList<const QGraphicsScene *> keys = cache.keys();
    for (const QGraphicsScene *scene : keys) {
        if (!alive(scene)) {
            cache.remove(scene);
            stale.remove(scene);
        }
    }
    pending.removeIf([this](const QGraphicsScene *scene) { return !alive(scene); });
}

void NoteThumbnails::clear()
{
    // Bumping the counter makes decoded() ignore the result of the decode now running. Clearing
    // `decoding` lets step start at once; the pool's single thread runs the new task after the old
    // one.
    ++jobs; // a picture the worker is decoding is for a page that may be gone
    decoding = nullptr;
    ready.clear();
    pending.clear();
    stale.clear();
    cache.clear();
}

bool NoteThumbnails::isIdle() const
{
    return !decoding && pending.isEmpty();
}

void NoteThumbnails::schedule()
{
    // Not while a decode is out, since decoded() schedules again, and not twice while the timer is
    // already armed.
    if (!decoding && !pending.isEmpty() && !stepper->isActive())
        stepper->start();
}

void NoteThumbnails::step()
{
    if (decoding)
        return;
    while (!pending.isEmpty()) {
        // Newest request first. Skipped entries are dropped, not requeued; an unwanted page is
        // queued again when thumbnail() asks for it.
        const QGraphicsScene *next = pending.takeLast();
        if (!alive(next) || !wanted(next) || (cache.contains(next) && !stale.contains(next)))
            continue;
        auto *scene = const_cast<QGraphicsScene *>(next);
        const QRectF area = NotesRender::pageRect(scene);
        // Device pixels per scene unit, e.g. box 160x120, page 800x600, ratio 2: min(0.2, 0.2) * 2
        // = 0.4. An empty page gives 0, which skips every picture below.
        const double scale =
            area.isEmpty() ? 0.0 : std::min(box.width() / area.width(), box.height() / area.height()) * ratio;
        QList<PictureJob> work;
        const QList<QGraphicsItem *> items = scene->items();
        for (QGraphicsItem *item : items) {
            const auto *picture =
                item->type() == Notes::PictureType ? dynamic_cast<NotesPictureItem *>(item) : nullptr;
            // Only pictures that would paint from their held PNG and have no decoded pixels go to
            // the worker; the others render as they are.
            if (!picture || picture->isDecoded() || !picture->paintsHeldPng() || scale <= 0)
                continue;
            // E.g. a 500x300 picture at 0.4 needs 200x120 pixels; rounding up and the minimum of 1
            // keep the size valid.
            const QSizeF full = picture->boundingRect().size() * scale;
            work.append({picture, picture->heldPng(),
                         QSize(std::max(1, int(std::ceil(full.width()))),
                               std::max(1, int(std::ceil(full.height()))))});
        }
        // Nothing to decode: the page is rendered in this step, and the next request waits for the
        // next step so that each step makes one page.
        if (work.isEmpty()) {
            render(scene);
            schedule();
            return;
        }
        decoding = next;
        const quint64 job = ++jobs;
        // `work` is captured by value, so the worker owns the PNG bytes and reads nothing of the
        // scene.
        pool.start([this, next, job, work] {
            QHash<const void *, QImage> images;
            for (const PictureJob &picture : work) {
                const QImage image = NotesPictureItem::decodePng(picture.png);
                if (!image.isNull())
                    images.insert(picture.item, image.scaled(picture.size, Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation));
            }
            // Queued, so decoded() runs on the GUI thread that owns the scenes and the cache.
            QMetaObject::invokeMethod(
                this, [this, next, job, images] { decoded(next, job, images); }, Qt::QueuedConnection);
        });
        return;
    }
}

void NoteThumbnails::decoded(const QGraphicsScene *scene, quint64 job,
                             const QHash<const void *, QImage> &images)
{
    // A result from before clear(): `decoding` and pending were already reset then.
    if (job != jobs)
        return;
    decoding = nullptr;
    // The page may have gone while its pictures were decoded; its result is then discarded.
    if (alive(scene)) {
        // `ready` holds images only while this render runs, for the ScaledPictures created there.
        ready = images;
        render(const_cast<QGraphicsScene *>(scene));
        ready.clear();
    }
    schedule();
}

void NoteThumbnails::render(QGraphicsScene *scene)
{
    const QRectF area = NotesRender::pageRect(scene);
    // Fits the page into the box with its aspect kept: 800x600 in 160x120 gives 160x120, 600x800
    // gives 90x120. An empty page takes the whole box and stays white.
    const QSizeF fitted = area.isEmpty() ? QSizeF(box) : area.size().scaled(QSizeF(box), Qt::KeepAspectRatio);
    // With ratio 2, 160x120 becomes 320x240 pixels; setting the image's ratio lets painting use
    // the device-independent `fitted` rectangle.
    QImage image(
        QSize(std::max(1, qRound(fitted.width() * ratio)), std::max(1, qRound(fitted.height() * ratio))),
        QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);

    // Pictures the stand-in cannot paint are decoded here; they are let go again afterwards, so
    // that scrolling the list does not fill the cache of decoded pages.
    QList<NotesPictureItem *> undecoded;
    const QList<QGraphicsItem *> items = scene->items();
    for (QGraphicsItem *item : items) {
        auto *picture = item->type() == Notes::PictureType ? dynamic_cast<NotesPictureItem *>(item) : nullptr;
        if (picture && !picture->isDecoded())
            undecoded.append(picture);
    }
    if (!area.isEmpty()) {
        const ScaledPictures standIn(&image, ready);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        NotesRender::renderScene(painter, QRectF(QPointF(0, 0), fitted), scene);
    }
    // Only pictures that had no decoded pixels before this render are released, so a page shown in
    // the view keeps its own.
    for (NotesPictureItem *picture : std::as_const(undecoded))
        picture->releaseDecoded();

    auto *pixmap = new QPixmap(QPixmap::fromImage(image));
    // QCache takes ownership of the pixmap. A 320x240 ARGB32 image costs 300 KiB, so about 27 of
    // them fit in 8192 KiB.
    cache.insert(scene, pixmap, std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    stale.remove(scene);
    emit thumbnailReady(scene);
}
