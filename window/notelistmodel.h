#pragma once

// The notes of a document as a list for the page list: one row per page, in page order, with
// what the list shows of each. Dragging a row asks for the note to be moved; the move itself is
// an undo step of the window.

#include <QAbstractListModel>
#include <QPointer>

#include <functional>

class QTimer;

class NotesDocument;

class NoteListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role : int {
        NumberRole = Qt::UserRole + 1, // int, from 1
        DateRole,                      // QString
        FirstLineRole,                 // QString: the comment's first line, as plain text
        StatusRole,                    // QString: the status word, or the result letter read back
        AssigneeRole,                  // QString
        SceneRole,                     // QGraphicsScene*
    };

    explicit NoteListModel(NotesDocument *document, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Rows can be dragged to another place while set.
    void setReorderable(bool on) { reorderable = on; }
    bool isReorderable() const { return reorderable; }
    // While busy() answers true (a file is being read), appended pages wait to be listed.
    void setBusy(std::function<bool()> predicate) { busy = std::move(predicate); }
    // Lists the pages still waiting.
    void flush();
    // The title the user is typing for a row, shown before it reaches the document.
    void setTypedTitle(int row, const QString &title);

    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

signals:
    // A note dragged from row `from` to be placed at row `to` (after the move).
    void moveRequested(int from, int to);

private:
    QPointer<NotesDocument> document;
    QTimer *catchUp;
    std::function<bool()> busy;
    int shown = 0; // rows listed: the first rows of the document
    bool forwarding = false;
    bool reorderable = false;
    int typedRow = -1;
    QString typedTitle;
};
