/*
 * Works out how a note's page measures and sets its scale. mapping first tries the host view: it
 * turns the pixels of the picture viewPicture picks into scene coordinates and asks BoardMapping
 * for a board from that and the page's view rectangle. With no view rectangle, no usable picture,
 * or a result that is not a board, it falls back to the review's mmPerUnit. withScale stamps a
 * review with a new scale.
 */
#include "io/pagescale.h"

#include "base/clock.h"
#include "io/notesdocument.h"
#include "scene/notesconstants.h"
#include "scene/notespictureitem.h"

#include <QGraphicsPixmapItem>

namespace PageScale {

QGraphicsPixmapItem *viewPicture(const NotesDocument &document, int row)
{
    const QList<QGraphicsPixmapItem *> pictures = document.items(row).pictures;
    for (QGraphicsPixmapItem *picture : pictures) {
        if (picture->data(PictureHasLayersKey).toBool())
            return picture;
    }
    // With no picture marked as having layers, the first picture in the list stands in.
    return pictures.isEmpty() ? nullptr : pictures.first();
}

BoardMapping mapping(const NotesDocument &document, int row)
{
    if (document.hasViewRect(row)) {
        if (const QGraphicsPixmapItem *picture = viewPicture(document, row)) {
            const QSize pixels = Notes::pictureSize(picture);
            // A plain pixmap item paints its pixmap at its device independent size; ours paint
            // one scene unit a pixel.
            const QSizeF painted = dynamic_cast<const NotesPictureItem *>(picture)
                                       ? QSizeF(pixels)
                                       : picture->pixmap().deviceIndependentSize();
            // An empty pixel size would divide by zero in the scale below, so it goes to the
            // fallback.
            if (!pixels.isEmpty()) {
                // The scale is applied first, then the item's offset; for a NotesPictureItem the
                // scale is 1. A plain item of 200x100 pixels at device pixel ratio 2 paints
                // 100x50, so each pixel is half a unit.
                const QTransform pixelToItem =
                    QTransform::fromScale(painted.width() / pixels.width(),
                                          painted.height() / pixels.height()) *
                    QTransform::fromTranslate(picture->offset().x(), picture->offset().y());
                const BoardMapping board = BoardMapping::fromPicture(pixelToItem * picture->sceneTransform(),
                                                                     pixels, document.viewRect(row));
                if (board.kind() == BoardMapping::Kind::Board)
                    return board;
            }
        }
    }
    return BoardMapping::fromScale(document.review(row).mmPerUnit);
}

Review withScale(Review review, double mmPerUnit)
{
    // A note without review data has a null id, so it gets a new one here.
    if (review.id.isNull())
        review.id = QUuid::createUuid();
    review.mmPerUnit = mmPerUnit;
    review.modified = Clock::now().toUTC();
    return review;
}

} // namespace PageScale
