#include "scene/picturestandin.h"

#include <QPainter>
#include <QRectF>

namespace {
// The innermost stand-in of this thread, if one is active.
thread_local PictureStandIn *innermost = nullptr;
} // namespace

PictureStandIn::PictureStandIn(const QPaintDevice *device)
    : device(device)
    , outer(innermost)
{
    innermost = this;
}

PictureStandIn::~PictureStandIn()
{
    // Taken out of the chain also when an inner stand-in outlives it.
    for (PictureStandIn **link = &innermost; *link; link = &(*link)->outer) {
        if (*link == this) {
            *link = outer;
            break;
        }
    }
}

bool PictureStandIn::paintInstead(QPainter *painter, const NotesPictureItem &item, const QRectF &area)
{
    PictureStandIn *standIn = innermost;
    if (!standIn || !painter || painter->device() != standIn->device || area.isEmpty())
        return false;
    return standIn->paintStandIn(painter, item, area);
}
