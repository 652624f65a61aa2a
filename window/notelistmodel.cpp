/*
 * Mirrors the document's page model as a flat list with its own count of listed rows, shown, which
 * may lag behind the document while a file is read. Row signals are forwarded, except appends
 * while busy() answers true: those are held and listed in one insert by flush(), which a 30 ms
 * single-shot timer calls once busy() turns false. Every other structural change flushes first, so
 * held rows are listed before it. A drag carries only the source row, and a drop only emits
 * moveRequested.
 */
#include "window/notelistmodel.h"

#include "io/notesdocument.h"
#include "io/notessearch.h"

#include <QDataStream>
#include <QGraphicsScene>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTimer>

namespace {

const QString RowMimeType = QStringLiteral("application/x-quillmark-note-row");
constexpr int CatchUpMs = 30;

} // namespace

NoteListModel::NoteListModel(NotesDocument *document, QObject *parent)
    : QAbstractListModel(parent)
    , document(document)
    , catchUp(new QTimer(this))
{
    catchUp->setSingleShot(true);
    catchUp->setInterval(CatchUpMs);
    // The timer polls: while still busy it restarts, so held pages are listed about 30 ms after
    // reading ends.
    connect(catchUp, &QTimer::timeout, this, [this] {
        if (busy && busy())
            catchUp->start();
        else
            flush();
    });

    // The page model's row signals carry over one to one, except pages appended while a file is
    // read: those come in one step when the reading is done, so that the list is not laid out and
    // painted again for every page of the file.
    const QStandardItemModel *pages = document->model();
    connect(pages, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) {
                // Only an append, where first equals the current page count, is held; an insert in
                // the middle is forwarded at once, after a flush.
                if (first == this->document->pageCount() && busy && busy()) {
                    catchUp->start();
                    return;
                }
                flush();
                // This marks that beginInsertRows was called here, so rowsInserted ends only
                // inserts that were begun here.
                forwarding = true;
                beginInsertRows(QModelIndex(), first, last);
            });
    connect(pages, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int, int last) {
        if (!forwarding)
            return;
        forwarding = false;
        // After the flush and this insert every document row is listed, so shown becomes the page
        // count.
        shown = this->document->pageCount();
        endInsertRows();
        // Numbers below the inserted rows changed (appending changes none).
        if (last + 1 < rowCount())
            emit dataChanged(index(last + 1), index(rowCount() - 1), {NumberRole});
    });
    connect(pages, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                flush();
                beginRemoveRows(QModelIndex(), first, last);
            });
    connect(pages, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first) {
        shown = this->document->pageCount();
        endRemoveRows();
        // Numbers below the removed rows changed.
        if (first < rowCount())
            emit dataChanged(index(first), index(rowCount() - 1), {NumberRole});
    });
    connect(pages, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(pages, &QAbstractItemModel::modelReset, this, [this] {
        shown = this->document->pageCount();
        endResetModel();
    });
    connect(pages, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                // A change that reaches the document replaces the typed title, so the row shows
                // the stored one again.
                if (typedRow >= topLeft.row() && typedRow <= bottomRight.row())
                    typedRow = -1;
                // Changes to rows not yet listed are dropped, and a range crossing shown is cut at
                // the last listed row. For example, rows 5-9 with shown 7 emit 5-6.
                if (topLeft.row() < shown)
                    emit dataChanged(index(topLeft.row()), index(std::min(bottomRight.row(), shown - 1)));
            });
    shown = document->pageCount();
}

void NoteListModel::flush()
{
    catchUp->stop();
    // When shown already equals the page count there is nothing held; the timer is stopped either
    // way.
    if (!document || shown >= document->pageCount())
        return;
    beginInsertRows(QModelIndex(), shown, document->pageCount() - 1);
    shown = document->pageCount();
    endInsertRows();
}

int NoteListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !document ? 0 : shown;
}

QVariant NoteListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !document || index.row() >= shown)
        return QVariant();
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return row == typedRow ? typedTitle : document->title(row);
    case NumberRole:
        return row + 1;
    case DateRole:
        return document->date(row);
    case FirstLineRole:
        return NotesSearch::firstLine(document->comment(row));
    case StatusRole: {
        const Review review = document->review(row);
        // A verdict letter read back from a file wins over the status word.
        return review.verdictLetter.isEmpty() ? reviewStatusWord(review.status) : review.verdictLetter;
    }
    case AssigneeRole:
        return document->review(row).assignee;
    case SceneRole:
        return QVariant::fromValue(document->scene(row));
    default:
        return QVariant();
    }
}

Qt::ItemFlags NoteListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    if (!reorderable)
        return flags;
    // Between rows only: a note dropped onto another is not merged into it.
    return index.isValid() ? flags | Qt::ItemIsDragEnabled : flags | Qt::ItemIsDropEnabled;
}

void NoteListModel::setTypedTitle(int row, const QString &title)
{
    if (row < 0 || row >= rowCount())
        return;
    typedRow = row;
    typedTitle = title;
    emit dataChanged(index(row), index(row), {Qt::DisplayRole});
}

Qt::DropActions NoteListModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList NoteListModel::mimeTypes() const
{
    return {RowMimeType};
}

QMimeData *NoteListModel::mimeData(const QModelIndexList &indexes) const
{
    // Only a single-row drag is encoded, and the row number as text is the whole payload.
    if (indexes.size() != 1)
        return nullptr;
    auto *data = new QMimeData;
    data->setData(RowMimeType, QByteArray::number(indexes.constFirst().row()));
    return data;
}

bool NoteListModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int, int,
                                    const QModelIndex &parent) const
{
    return reorderable && action == Qt::MoveAction && !parent.isValid() && data &&
           data->hasFormat(RowMimeType);
}

bool NoteListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                 const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    bool ok = false;
    const int from = data->data(RowMimeType).toInt(&ok);
    // A payload that is not a number, or is out of range, is refused.
    if (!ok || from < 0 || from >= rowCount())
        return false;
    // Dropped below the last row, or between rows: `row` is the place before the move.
    int to = row < 0 ? rowCount() - 1 : (row > from ? row - 1 : row);
    // The drop row counts places before the dragged row is removed, so a place below from shifts
    // up by one: dragging row 1 to place 4 gives 3. A drop past the end (row -1) goes to the last
    // row, and qBound keeps the result in range.
    to = qBound(0, to, rowCount() - 1);
    if (to != from)
        emit moveRequested(from, to);
    // The view must not remove the dragged row itself: the move is the window's undo step.
    return false;
}
