#pragma once

// The notes document: the pages of one review and what each note holds.
//
// It lives in io because it owns page scenes (scene layer) and is what the notes file reader fills
// and the writer, the renders and the result export walk: io is the lowest layer that can hold it.
// The page model (rows laid out as in io/pagemodel.h) stays a QStandardItemModel because the
// window's page mapper edits its columns; this class is the only code that reads or writes its
// columns and roles. Every page scene belongs to the document from the moment its page is added,
// and deleteScene() is the one place that deletes one.

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include "io/review.h"

#include <memory>

class NotesArrow;
class NotesCircleItem;
class NotesLineItem;
class NotesPolyLineItem;
class NotesRectangleItem;
class NotesScene;
class NotesTextItem;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QStandardItem;
class QStandardItemModel;

class NotesDocument : public QObject
{
    Q_OBJECT
public:
    // What one note holds, as a value: what appendPage() takes and note() gives.
    struct Note
    {
        QString title;
        QString date;    // text as shown, Page::DateFormat for pages the program made
        QString comment; // HTML
        // The host view the page's picture was taken from. A page made without a host has none,
        // which differs from a null rectangle set by the host.
        bool hasViewRect = false;
        QRectF viewRect;
        // Keyed layer settings of the page (layerListToMap); absent on pages without layers.
        bool hasLayerMap = false;
        QVariantMap layerMap;
        // Owned by the document once the page is added; may be null.
        QGraphicsScene *scene = nullptr;
        // The review conversation; null (no id) for a note read from a file without one.
        Review review;
    };

    // The annotation items of one page by kind, each kind in the scene's default order (topmost
    // first), which is the order the notes file stores them in.
    struct PageItems
    {
        QList<QGraphicsPixmapItem *> pictures; // NotesPictureItem mostly; any pixmap item counts
        QList<NotesTextItem *> texts;
        QList<NotesArrow *> arrows;
        QList<NotesCircleItem *> circles;
        QList<NotesRectangleItem *> rectangles;
        QList<NotesLineItem *> freehandLines;
        QList<NotesPolyLineItem *> polyLines;
    };

    // Deletes a page scene quietly (see deleteScene) when it goes out of scope.
    struct SceneDeleter
    {
        void operator()(QGraphicsScene *scene) const { deleteScene(scene); }
    };
    using OwnedScene = std::unique_ptr<QGraphicsScene, SceneDeleter>;

    // What of a note an edit of the model changed.
    enum class Part { Title, Date, Comment, PageData, Review, Several };

    explicit NotesDocument(QObject *parent = nullptr);
    ~NotesDocument() override;
    NotesDocument(const NotesDocument &) = delete;
    NotesDocument &operator=(const NotesDocument &) = delete;

    // The page model, for the page mapper and for watching changes.
    QStandardItemModel *model() const { return pages; }
    int pageCount() const;

    // Adds a page; the document takes its scene. Returns its row.
    int appendPage(const Note &note);
    int insertPage(int row, const Note &note);
    // Removes pages and deletes their scenes.
    void removePages(int row, int count = 1);
    // Takes a page out and hands its scene to the caller, who may still need it for a moment
    // (a view showing it); the scene is deleted when the returned pointer goes.
    OwnedScene takePage(int row);
    void movePage(int from, int to);
    // Removes every page, deleting the scenes, and resets the model.
    void clear();

    // Whether the row has the cells of a page: always for pages added here; a row put into the
    // model some other way may lack them, and is then no page to the exports.
    bool hasPageCells(int row) const;

    Note note(int row) const;
    QString title(int row) const;
    void setTitle(int row, const QString &title);
    QString date(int row) const;
    void setDate(int row, const QString &date);
    QString comment(int row) const;
    void setComment(int row, const QString &comment);
    bool hasViewRect(int row) const;
    QRectF viewRect(int row) const; // null when the page has none
    void setViewRect(int row, const QRectF &rect);
    bool hasLayerMap(int row) const;
    QVariantMap layerMap(int row) const;
    void setLayerMap(int row, const QVariantMap &map);
    Review review(int row) const; // null when the note has none
    void setReview(int row, const Review &review);
    // Whether any note carries review data; a document without any is written as files without it.
    bool hasReviews() const;
    // The review data of a note made now by author: a new id, created and modified now (UTC).
    static Review newReview(const QString &author);
    // Records that a note was edited: gives it an id if it has none yet and sets its modified
    // time. Review changes set modified themselves. Every change of a note's title, date, comment
    // or page data told by noteChanged is recorded so, except while a ProgramChanges lives.
    void noteEdited(int row);

    // While one lives, the changes made to notes are the program's own (untitled pages named
    // after a read or an export), not edits: they leave the review data as it is, so that a file
    // without any is still written without any.
    class ProgramChanges
    {
    public:
        explicit ProgramChanges(NotesDocument &document)
            : document(document)
        {
            ++document.programChanges;
        }
        ~ProgramChanges() { --document.programChanges; }
        ProgramChanges(const ProgramChanges &) = delete;
        ProgramChanges &operator=(const ProgramChanges &) = delete;

    private:
        NotesDocument &document;
    };
    QGraphicsScene *scene(int row) const;
    NotesScene *notesScene(int row) const;
    // The row whose page has this scene; -1 when none has.
    int rowOfScene(const QGraphicsScene *scene) const;

    // The one walk over a page's items by kind; items of other types are left out.
    PageItems items(int row) const;

    // Deletes a page scene and everything on it without letting its items call back into it.
    static void deleteScene(QGraphicsScene *scene);

signals:
    // A note's data changed in the model (through the setters here or the page mapper). Changes of
    // item data that is not the note's own (as the view writes back an empty value) are not told.
    void noteChanged(int row, NotesDocument::Part part);

private:
    QStandardItem *cell(int row, int column) const;
    QString textAt(int row, int column) const;
    void setTextAt(int row, int column, const QString &text);
    QVariant sceneData(int row, int role) const;
    QList<QStandardItem *> makeRow(const Note &note) const;
    void deleteScenes(int row, int count);
    void tellChange(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);

    QStandardItemModel *pages;
    int programChanges = 0;
};
