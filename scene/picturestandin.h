#pragma once

class NotesPictureItem;
class QPainter;
class QPaintDevice;
class QRectF;

// Takes over the paint of pictures on one paint device for as long as it lives on its thread:
// the PDF export paints a small stand-in for each picture whose PNG it can store unchanged and
// later puts the PNG in the stand-in's place. Paints onto any other device, such as the screen or
// a cached pixmap, are not affected. Stand-ins nest; the innermost applies.
class PictureStandIn
{
public:
    explicit PictureStandIn(const QPaintDevice *device);
    virtual ~PictureStandIn();
    PictureStandIn(const PictureStandIn &) = delete;
    PictureStandIn &operator=(const PictureStandIn &) = delete;

    // Called by the picture's paint: true when the innermost stand-in of this thread painted the
    // picture's stand-in over area, in which case the picture paints nothing of its own.
    static bool paintInstead(QPainter *painter, const NotesPictureItem &item, const QRectF &area);

protected:
    // Paints the stand-in of item over area; false to leave the picture its ordinary paint.
    virtual bool paintStandIn(QPainter *painter, const NotesPictureItem &item, const QRectF &area) = 0;

private:
    const QPaintDevice *device;
    PictureStandIn *outer;
};
