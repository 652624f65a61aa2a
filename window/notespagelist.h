#pragma once

// The page list beside the notes: every note with its thumbnail, number, title, date, the first
// line of its comment and its review status, the current note highlighted. A click, Enter or the
// arrow keys go to a note; a search field (Ctrl+F) and the status and assignee filters narrow the
// list; in edit mode a note is dragged (or moved with Ctrl+Up and Ctrl+Down) to another place as
// an undo step. The user can hide the panel (its close button, F9); whether it is shown is
// remembered.
//
// The window's own widget tree is fixed (hosts and their scripts know it), so the panel is no part of
// its layouts: it sits in the window's left margin, which it widens to its own width.

#include <QDockWidget>

#include <functional>

class NoteListModel;
class NoteThumbnails;
class NotesDocument;
class NotesSearchIndex;
class QAction;
class QComboBox;
class QDataWidgetMapper;
class QLabel;
class QLineEdit;
class QListView;
class QSortFilterProxyModel;
class QTimer;
class QToolButton;
class QUndoStack;
class QGraphicsScene;

class NotesPageList : public QDockWidget
{
    Q_OBJECT
public:
    // `title` is the window's title editor, whose typing the list shows at once.
    // `reading` tells whether a file is being read (the list then catches up once it is done).
    NotesPageList(NotesDocument *document, QDataWidgetMapper *mapper, QUndoStack *undoStack, QLineEdit *title,
                  bool editable, std::function<bool()> reading, QWidget *window);
    ~NotesPageList() override;

    QListView *listView() const { return list; }
    QLineEdit *searchField() const { return search; }
    QComboBox *statusFilter() const { return statusBox; }
    QComboBox *assigneeFilter() const { return assigneeBox; }
    // "N of M notes"
    QString countText() const;
    NoteThumbnails *thumbnails() const { return pictures; }
    NotesSearchIndex *searchIndex() const { return index; }
    // The document rows the list shows, in order.
    QList<int> shownRows() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The close button: the list stays hidden in later sessions too.
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void createWidgets(std::function<bool()> reading);
    void connectList(QLineEdit *title);
    void connectRefresh();
    void addToWindow();
    void applyFilter();
    void updateCount();
    void refreshAssignees();
    void followPage(int row);
    void goTo(const QModelIndex &proxyIndex);
    void pageChanged();
    void moveNote(int from, int to);
    bool isShown(const QGraphicsScene *scene) const;
    // Puts the panel, or the button that opens it, into the window's left margin.
    void place();

    NotesDocument *document;
    QDataWidgetMapper *mapper;
    QUndoStack *undoStack;
    bool editable;
    NoteListModel *notes;
    QSortFilterProxyModel *filter;
    NotesSearchIndex *index;
    NoteThumbnails *pictures;
    QListView *list;
    QLineEdit *search;
    QComboBox *statusBox;
    QComboBox *assigneeBox;
    QLabel *count;
    QAction *findAction;
    QTimer *settle; // coalesces the count and the assignee names after rows change
    QTimer *pause;  // the page shown is drawn again a moment after its last edit
    QGraphicsScene *shownScene = nullptr;
    QWidget *window;
    QToolButton *opener;     // in the margin while the panel is closed
    int ownMargin = -1;      // the window layout's left margin without the panel
    int managedMinimum = -1; // the window's minimum width as last set here
    bool placing = false;
    bool following = false;
};
