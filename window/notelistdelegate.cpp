/*
 * Draws each row of the page list as a thumbnail box on the left with three text lines to its
 * right: the number and title in bold, the date with the review state, and the comment's first
 * line. The row is as tall as the thumbnail box or three lines, whichever is taller. The picture
 * is asked of the thumbnails object by the row's scene.
 */
#include "window/notelistdelegate.h"

#include "window/notelistmodel.h"
#include "window/notethumbnails.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QPainter>

namespace {

constexpr int Margin = 4;

} // namespace

NoteListDelegate::NoteListDelegate(NoteThumbnails *thumbnails, QObject *parent)
    : QStyledItemDelegate(parent)
    , thumbnails(thumbnails)
{
}

QSize NoteListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Three line spacings match the three lines paint draws, and 100 pixels of text column are
    // added beside the box. For example, a 120x90 box with 16-pixel lines gives 220 wide and
    // max(90, 48) + 8 = 98 high.
    const int lines = option.fontMetrics.lineSpacing() * 3;
    return QSize(thumbnails->boxSize().width() + 100,
                 std::max(thumbnails->boxSize().height(), lines) + 2 * Margin);
}

void NoteListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    // The text is cleared so the style draws only the background and selection panel; the text
    // lines are drawn by hand below.
    base.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &base, painter, widget);

    painter->save();
    const QRect cell = option.rect.adjusted(Margin, Margin, -Margin, -Margin);
    const QRect box(cell.topLeft(), thumbnails->boxSize());
    const auto *scene = index.data(NoteListModel::SceneRole).value<QGraphicsScene *>();
    const QPixmap thumb = thumbnails->thumbnail(scene);
    // A null pixmap leaves a filled placeholder of the box's size, so the text column does not
    // shift.
    if (thumb.isNull()) {
        painter->fillRect(box, option.palette.color(QPalette::Midlight));
    } else {
        // The device-independent size places a high-DPI pixmap by its logical size, centred in the
        // box. For example, 100x60 in a 120x90 box is offset by (10, 15).
        const QSize shown = thumb.deviceIndependentSize().toSize();
        painter->drawPixmap(QRect(box.topLeft() + QPoint((box.width() - shown.width()) / 2,
                                                         (box.height() - shown.height()) / 2),
                                  shown),
                            thumb);
    }

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorRole textRole = selected ? QPalette::HighlightedText : QPalette::Text;
    // The text column starts past the box plus a gap of two margins.
    const QRect text = cell.adjusted(box.width() + 2 * Margin, 0, 0, 0);
    const int line = option.fontMetrics.lineSpacing();

    QFont bold = option.font;
    bold.setBold(true);
    // The date, then where the review stands: "open", or "question · Dana".
    const QString status = index.data(NoteListModel::StatusRole).toString();
    const QString assignee = index.data(NoteListModel::AssigneeRole).toString();
    const QString state = assignee.isEmpty() ? status : QStringLiteral("%1 \u00b7 %2").arg(status, assignee);
    const QString dated =
        QStringLiteral("%1 \u00b7 %2").arg(index.data(NoteListModel::DateRole).toString(), state);

    painter->setPen(option.palette.color(QPalette::Active, textRole));
    painter->setFont(bold);
    const QString title = QStringLiteral("%1  %2")
                              .arg(index.data(NoteListModel::NumberRole).toInt())
                              .arg(index.data(Qt::DisplayRole).toString());
    const QRect titleRect(text.left(), text.top(), text.width(), line);
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(bold).elidedText(title, Qt::ElideRight, titleRect.width()));
    painter->setFont(option.font);
    const QRect second(text.left(), text.top() + line, text.width(), line);
    painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(dated, Qt::ElideRight, second.width()));
    // The third line is dimmed only on unselected rows, so it stays readable on the highlight.
    if (!selected)
        painter->setPen(option.palette.color(QPalette::Active, QPalette::PlaceholderText));
    const QRect third(text.left(), text.top() + 2 * line, text.width(), line);
    painter->drawText(third, Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(index.data(NoteListModel::FirstLineRole).toString(),
                                                    Qt::ElideRight, third.width()));
    painter->restore();
}
