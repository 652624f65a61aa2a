#pragma once

#include "io/dsvlayer.h"
#include "io/notesfile.h" // hosts read and write notes files beside the window
#include "scene/notesarrow.h"
#include "scene/notescircleitem.h"
#include "scene/noteslineitem.h"
#include "scene/notespolylineitem.h"
#include "scene/notesrectangleitem.h"
#include "scene/notesscene.h"
#include "scene/notestextitem.h"

#include <QColor>
#include <QFont>
#include <QGraphicsView>
#include <QIcon>
#include <QList>
#include <QMetaObject>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QActionGroup;
class QCheckBox;
class QDataWidgetMapper;
class QGraphicsItem;
class QGraphicsTextItem;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QCloseEvent;
class QImage;
class QMimeData;
class QPushButton;
class QStandardItem;
class QSplitter;
class QTimer;
class NotesKeeper;
class NotesExporter;
class NotesMeasurer;
class NotesFiles;
class NotesReviewPanel;
class NotesPageList;
class NotesStyleBar;
class NotesZoomStrip;
class NotesDocument;
class QStandardItemModel;
class QTextEdit;
class QToolBar;
class QUndoStack;

// The notes window: one page of design-review notes at a time, with the tools to draw on it,
// the list of pages, and the files and exports. Runs as the standalone viewer (view-only) or
// embedded in the host inspection application (edit mode). Its signals and slots, in their
// declared order, are the interface a host relies on; do not reorder them.
class WdgNotes : public QWidget
{
    Q_OBJECT

public:
    explicit WdgNotes(const QString &fileName = QString(), int viewOnlyMode = 0, QWidget *parent = nullptr);
    ~WdgNotes() override;

    WdgNotes(const WdgNotes &) = delete;
    WdgNotes &operator=(const WdgNotes &) = delete;

    // Writes all pages to a notes file; an empty path keeps the current file name, a non-empty
    // one becomes it. True when the file was written completely.
    bool saveNotes(const QString &path);
    // Appends the pages of the current notes file and shows the first page.
    void loadNotes();

    // The scene of a new page: parentless, owned by the page row.
    static NotesScene *createPageScene();

    // Removes and deletes every page with its scene and items.
    void clearAllNotes();

    QString currentNotesFileName() const;
    bool isViewOnly() const { return viewOnly; }
    bool isToolLocked() const { return toolLock; }
    QStandardItemModel *model() const { return noteModel; }
    NotesDocument *document() const { return notesDocument; }
    QDataWidgetMapper *mapper() const { return noteMapper; }
    QUndoStack *undoHistory() const { return undoStack; }
    // The keeper of an edit-mode window's lock, recovery copy and unsaved changes; nullptr when
    // view-only.
    NotesKeeper *notesKeeper() const;
    QGraphicsView *view() const { return notesView; }

    // The standalone program's own window (wdgnotes_editor.cpp): files can be dropped on it, the
    // title shows unsaved changes, and closing with unsaved changes asks first. A window that a
    // host constructs is not standalone and keeps its quiet save on destruction.
    void setStandalone(bool on);
    bool isStandalone() const { return standalone; }
    // Opens a notes file as "Load existing Notes" does once a file is chosen (asking first when
    // pages are shown); false when the user cancelled.
    bool openNotesFile(const QString &path);
    // One new page per readable image file, titled with the file's name, in the order given; the
    // first of them is shown. Answers the files that could not be read as pictures.
    QStringList addImagePages(const QStringList &files);
    // Puts a picture on the current page as a pasted one: no host view, no layers. False in
    // view-only mode, without a current page or for a null image.
    bool addPastedPicture(const QImage &image);
    // The notes view's scale, the same for every page.
    double zoomFactor() const;
    // True while every page is shown fitted to the view (until the user zooms).
    bool isPageFitted() const;
    // The message the status strip shows for a few seconds after a save or an export; empty when none.
    QString statusMessage() const;

signals:
    void createImage();
    void showNotePos(QRectF, QList<DsvLayer>);
    void spaceBarPressed();

public slots:
    void updateButtons(int row);
    void createdImage(QPixmap *, QList<DsvLayer>, QRectF);
    void addNewNote();
    void deleteNote();
    void onSaveUrf();
    void toSaveImages();
    void onDrawArrow(bool);
    void removeSelectedItems();
    void arrowColorChanged(QAction *act);
    void fontColorChanged(QAction *act);
    QIcon createColorActionIcon(QString imageFile, QColor color);
    QIcon createLinewidthActionIcon(QString imageFile, int width);
    QIcon createLinestyleActionIcon(QString imageFile, Qt::PenStyle);
    QIcon createColorIcon(QColor color);
    void pointerGroupClicked(QAction *);
    void currentFontChanged(QFont);
    void fontSizeChanged(int index);
    void textColorChanged();
    void lineWidthChanged();
    void lineStyleChanged();
    void handleFontChanged();
    void itemSelected(QGraphicsItem *);
    void textInserted(QGraphicsTextItem *);
    void arrowInserted(NotesArrow *);
    void circleInserted(NotesCircleItem *);
    void rectangleInserted(NotesRectangleItem *);
    void polyLineInserted(NotesPolyLineItem *);
    void freehandLineInserted(NotesLineItem *);
    void drawScene(int);
    void loadExistingNotes();
    void saveNotesAs();
    bool cleanNotes();
    void copyToClipBoard();
    void copyAllToClipBoard();
    void rubberBandChanged(QRect, QPointF, QPointF);
    void setRubberBandSelection(QGraphicsView::DragMode);
    void shrinkToItems();
    void setSendView(bool);
    void copyFromClipBoard(QPointF pos);
    void onExportToPdf();
    void itemMoved(QGraphicsItem *movedItem, QPointF oldPosition);
    void rotateText(QGraphicsItem *, double);
    QRectF dina4Rect();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The standalone editor asks before unsaved changes are closed away.
    void closeEvent(QCloseEvent *event) override;
    // Keys on the notes view that drawing needs: Escape, Delete and Backspace.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A tool button's tooltip with its action's key; false for other events.
    static bool showShortcutToolTip(QObject *watched, QEvent *event);
    // Paging through the notes with the page keys; false for other keys.
    bool turnPage(const QKeyEvent *key);

private:
    // Construction steps, in the order the constructor runs them.
    void createEditors();
    void createButtons();
    // "Hide Window" and "Send View Parameter", with the viewer's title.
    void createChecks();
    void createToolbars();
    void createActions();
    void createToolActions();
    void createStyleControls();
    void fillToolbars();
    void applyViewOnly();
    // The buttons and checks that change pages or talk to the host.
    void disableEditingButtons();
    void createLayout();
    // The exports (URF, images, PDF) and what they need of the window.
    void createExporter();
    // The review panel, the reviewer's name and the modified stamp of edited notes
    // (wdgnotes_review.cpp).
    void createReview();
    void askReviewerName();
    // Standard keys: undo and redo shortcuts, and the key filter on the notes view.
    void createKeys();

    // The scene shown in the view, or nullptr.
    NotesScene *currentScene() const;
    // The scene of a page, or nullptr.
    QGraphicsScene *pageScene(int row) const;
    // Common part of the five shape insert slots.
    void shapeInserted(QGraphicsItem *item);
    // Checks "Select/Move" and puts the shown scene into the checked tool's mode.
    void syncSceneModeWithTool();
    // The pause on a page turned to after which the pictures beside it are decoded ahead.
    static constexpr int DecodeAheadDelayMs = 50;
    QTimer *decodeAheadTimer();
    // Connects the scene about to be shown to the window, the undo history and its text items.
    void connectScene(NotesScene *scene);
    // Disconnects everything connected for the scene shown so far.
    void dropSceneConnections();
    // Shows nothing in the view and drops the connections to the scene shown so far.
    void detachView();
    // Puts the clipboard's image as a picture on the current page, which from then on refers to
    // no host view. False when the clipboard holds no image; with no current page the picture is
    // discarded.
    bool addClipboardPicture();
    bool addPicture(const QImage &image);
    // Appends an empty page (a new scene, dated now) and answers its row.
    int appendPage(const QString &title);

    // Standalone editing and viewing (wdgnotes_editor.cpp).
    // The page number and zoom strip on the view, the empty hint and the drop handling.
    void createEditorControls();
    // The hint over an empty view: how to start.
    void updateEmptyHint();
    // The standalone window's remembered place and style (workspacesettings.h).
    void restoreWorkspace();
    void saveWorkspace();
    void updateModifiedMarker();
    // Files from a drop that this window can take; empty when it takes none of them.
    QStringList droppableFiles(const QMimeData *data) const;
    void dropFiles(const QStringList &files);
    // Counts typing in the text items of the page shown as an unsaved change.
    void watchTextItems(QGraphicsScene *scene);
    // Empties the title, date and comment editors once no page is left to show.
    void clearEditors();
    // The view as the page shows, without the strips laid over it; the whole view by default.
    QPixmap grabPage(const QRect &area = QRect(QPoint(0, 0), QSize(-1, -1)));
    // Shows the page that the undo step at `index` changes, so that no step acts unseen.
    void showPageOfStep(int index);
    // Hands pending edits of the title or comment editor to the model before the pages are written.
    void submitPendingEdits();

    // The file keeping (notesfiles.h) and what it needs of the window.
    void createFiles(const QString &fileName);
    // The window can no longer edit (another editor holds its file).
    void becomeViewOnly();

    NotesDocument *notesDocument = nullptr;
    QStandardItemModel *noteModel = nullptr; // notesDocument's, for the page mapper
    QDataWidgetMapper *noteMapper = nullptr;
    QTimer *aheadTimer = nullptr; // see decodeAheadTimer

    QPushButton *loadNotesButton = nullptr;
    QPushButton *saveNotesButton = nullptr;
    QPushButton *previousButton = nullptr;
    QPushButton *nextButton = nullptr;
    QPushButton *newNoteButton = nullptr;
    QPushButton *deleteNoteButton = nullptr;
    QPushButton *clearNotesButton = nullptr;
    QPushButton *firstNoteButton = nullptr;
    QPushButton *lastNoteButton = nullptr;
    QPushButton *saveUrfButton = nullptr;
    QPushButton *readVerdictsButton = nullptr;
    QPushButton *saveImagesButton = nullptr;

    QLineEdit *titleEdit = nullptr;
    QLineEdit *dateEdit = nullptr;
    QGraphicsView *notesView = nullptr;
    QTextEdit *commentEdit = nullptr;

    QCheckBox *hideWindowCheck = nullptr;
    QCheckBox *sendViewCheck = nullptr;

    QToolBar *mainToolbar = nullptr;
    QToolBar *pointerToolbar = nullptr;

    QAction *exportPdfAction = nullptr;
    QAction *exportReportAction = nullptr;
    QAction *shrinkAction = nullptr;
    QAction *removeAction = nullptr;
    QAction *undoAction = nullptr;
    QAction *redoAction = nullptr;

    QAction *selectMoveAction = nullptr;
    QAction *addArrowAction = nullptr;
    QAction *addTextAction = nullptr;
    QAction *addCircleAction = nullptr;
    QAction *addRectangleAction = nullptr;
    QAction *addPolyLineAction = nullptr;
    QAction *addFreeLineAction = nullptr;
    // Shows the tool lock that the L key toggles.
    QLabel *toolLockLabel = nullptr;

    NotesStyleBar *styleBar = nullptr;
    NotesReviewPanel *reviewPanel = nullptr;

    QActionGroup *pointerGroup = nullptr;

    bool viewOnly = false;
    QRect rubberBandRect;
    bool toolLock = false;
    bool sendView = false;
    QUndoStack *undoStack = nullptr;
    QList<QMetaObject::Connection> sceneConnections;
    NotesFiles *files = nullptr;

    bool standalone = false;
    NotesZoomStrip *zoomStrip = nullptr;
    NotesExporter *exporter = nullptr;
    NotesPageList *pageList = nullptr;
    NotesMeasurer *measurer = nullptr;
    QLabel *emptyHint = nullptr;
    QSplitter *pageSplitter = nullptr;
    // Drops on the window and the view, Ctrl+wheel on the view.
    QObject *editorEvents = nullptr;
};
