#pragma once

// How a note's page measures: through the host view its picture was taken under, else through
// the scale the user set on it, else in pixels.

#include "geometry/boardmapping.h"
#include "io/review.h"

class NotesDocument;
class QGraphicsPixmapItem;

namespace PageScale {

// The picture the page's view rectangle belongs to: the topmost picture the host handed over
// (each new host picture brings its own rectangle), else the topmost picture; nullptr when none.
QGraphicsPixmapItem *viewPicture(const NotesDocument &document, int row);
BoardMapping mapping(const NotesDocument &document, int row);
// The note's review data with its scale set; a note without review data gets an id.
Review withScale(Review review, double mmPerUnit);

} // namespace PageScale
