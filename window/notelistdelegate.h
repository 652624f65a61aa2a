#pragma once

#include <QStyledItemDelegate>

class NoteThumbnails;

// Paints one note of the page list: the page's thumbnail, its number and title, the date, the
// first line of the comment, and the review status with the assignee.
class NoteListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit NoteListDelegate(NoteThumbnails *thumbnails, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    NoteThumbnails *thumbnails;
};
