// Construction, layout and destruction of the notes window.

#include "window/wdgnotes.h"

#include "io/notesdocument.h"
#include "io/pagemodel.h"
#include "window/appversion.h"
#include "window/notescommentedit.h"
#include "window/notesexporter.h"
#include "window/notesfiles.h"
#include "window/noteskeeper.h"
#include "window/notesreviewpanel.h"
#include "window/notespagelist.h"
#include "window/notesstylebar.h"
#include "window/noteszoomstrip.h"
#include "window/widgetdialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QFontComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

// Any nonzero viewOnlyMode makes a viewer. The order matters: the mapper exists before the editors
// and buttons that connect to it. applyViewOnly needs the actions, style bar and toolbars made
// before it. The layout places the review panel, editors, buttons and toolbars already made.
// Loading comes last, once every widget is in place.
WdgNotes::WdgNotes(const QString &fileName, int viewOnlyMode, QWidget *parent)
    : QWidget(parent)
    , viewOnly(viewOnlyMode != 0)
{
    registerDsvLayerMetaTypes();
    // Questions of this window and its pages show the toolkit's dialogs unless others are installed.
    WidgetDialogs::makeDefault();

    // The undo stack and mapper are created before any create call, because the page list and the
    // buttons take them.
    undoStack = new QUndoStack(this);
    notesDocument = new NotesDocument(this);
    noteModel = notesDocument->model();
    noteMapper = new QDataWidgetMapper(this);
    noteMapper->setModel(noteModel);
    createFiles(fileName);

    createEditors();
    createReview();
    createButtons();
    createToolbars();
    createActions();
    createToolActions();
    createStyleControls();
    fillToolbars();
    // Runs after createActions, createStyleControls and createToolbars, whose actions, style bar
    // and toolbars it disables and hides.
    if (viewOnly)
        applyViewOnly();
    createEditorControls();
    // The page list gets a callback rather than a flag, so it asks the files part at each call
    // whether pages are being read.
    pageList = new NotesPageList(
        notesDocument, noteMapper, undoStack, titleEdit, !viewOnly,
        [this] { return files->isReadingPages(); }, this);
    createLayout();
    createExporter();
    createKeys();
    // A viewer never gets a keeper.
    if (!viewOnly)
        files->createKeeper(commentEdit->document());

    // Loads only after every widget and mapping exists, so the first page shown fills them all.
    if (!files->fileName().isEmpty())
        files->load();
}

WdgNotes::~WdgNotes()
{
    // The host relies on an edit-mode window keeping its pages when it goes away.
    if (!viewOnly && notesDocument->pageCount() > 0)
        files->keepPagesOnClose();
    else if (NotesKeeper *keeper = notesKeeper())
        keeper->removeRecoveryCopy(); // a clean close leaves nothing to recover
    clearAllNotes();
    // The editor's event filter reads this window's members; the widgets that are deleted after
    // this destructor still send it events.
    delete editorEvents;
    editorEvents = nullptr;
    // Unhooks the zoom strip from the viewport, so viewport events sent during the teardown of
    // children no longer reach its filter.
    notesView->viewport()->removeEventFilter(zoomStrip);
}

void WdgNotes::createEditors()
{
    titleEdit = new QLineEdit(this);
    titleEdit->setObjectName(QStringLiteral("titleEdit"));
    titleEdit->setReadOnly(viewOnly);

    dateEdit = new QLineEdit(this);
    dateEdit->setObjectName(QStringLiteral("dateEdit"));
    // The date is shown only, in viewers and editors alike.
    dateEdit->setReadOnly(true);

    notesView = new QGraphicsView(this);
    notesView->setObjectName(QStringLiteral("notesView"));
    // Mouse moves reach the view even with no button pressed.
    notesView->setMouseTracking(true);
    notesView->setMinimumSize(600, 300);
    notesView->setRenderHint(QPainter::Antialiasing, true);
    // Dragging on empty space draws a rubber band, whose changes go to rubberBandChanged.
    notesView->setDragMode(QGraphicsView::RubberBandDrag);
    // Repaints the whole viewport on each change instead of just the changed areas.
    notesView->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    connect(notesView, &QGraphicsView::rubberBandChanged, this, &WdgNotes::rubberBandChanged);

    commentEdit = new NotesCommentEdit(this);
    commentEdit->setObjectName(QStringLiteral("commentEdit"));
    commentEdit->setMinimumSize(200, 300);
    commentEdit->setReadOnly(viewOnly);

    noteMapper->addMapping(titleEdit, Page::TitleColumn);
    // The view has no editable property: the mapper moves nothing into it, drawScene shows the scene.
    noteMapper->addMapping(notesView, Page::SceneColumn);
    noteMapper->addMapping(dateEdit, Page::DateColumn);
    // The comment column holds HTML; the field keeps HTML it cannot lay out as it came.
    noteMapper->addMapping(commentEdit, Page::CommentColumn, "notesHtml");
    // Each change of the current row, from the buttons below or elsewhere, redraws the view for
    // that row.
    connect(noteMapper, &QDataWidgetMapper::currentIndexChanged, this, &WdgNotes::drawScene);
}

void WdgNotes::createButtons()
{
    // Gives every button an object name, so it can be found by name.
    auto makeButton = [this](const QString &text, const char *name) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        return button;
    };

    loadNotesButton = makeButton(QStringLiteral("Load existing Notes"), "loadNotesButton");
    connect(loadNotesButton, &QPushButton::clicked, this, &WdgNotes::loadExistingNotes);

    saveNotesButton = makeButton(tr("Save Notes as..."), "saveNotesButton");
    connect(saveNotesButton, &QPushButton::clicked, this, &WdgNotes::saveNotesAs);

    previousButton = makeButton(tr("Previous"), "previousButton");
    // Previous, next, first and last move the mapper's current index directly, which in turn
    // triggers drawScene.
    connect(previousButton, &QPushButton::clicked, noteMapper, &QDataWidgetMapper::toPrevious);
    previousButton->setEnabled(false);

    nextButton = makeButton(tr("Next"), "nextButton");
    connect(nextButton, &QPushButton::clicked, noteMapper, &QDataWidgetMapper::toNext);
    nextButton->setEnabled(false);

    newNoteButton = makeButton(tr("New Note"), "newNoteButton");
    connect(newNoteButton, &QPushButton::clicked, this, &WdgNotes::addNewNote);

    deleteNoteButton = makeButton(tr("Delete this Note"), "deleteNoteButton");
    connect(deleteNoteButton, &QPushButton::clicked, this, &WdgNotes::deleteNote);

    clearNotesButton = makeButton(tr("Clear all Notes"), "clearNotesButton");
    connect(clearNotesButton, &QPushButton::clicked, this, &WdgNotes::cleanNotes);

    firstNoteButton = makeButton(tr("First Note"), "firstNoteButton");
    connect(firstNoteButton, &QPushButton::clicked, noteMapper, &QDataWidgetMapper::toFirst);

    lastNoteButton = makeButton(tr("Last Note"), "lastNoteButton");
    connect(lastNoteButton, &QPushButton::clicked, noteMapper, &QDataWidgetMapper::toLast);

    saveUrfButton = makeButton(tr("Save URF-Data"), "saveUrfButton");
    connect(saveUrfButton, &QPushButton::clicked, this, &WdgNotes::onSaveUrf);

    readVerdictsButton = makeButton(tr("Read verdicts..."), "readVerdictsButton");
    // `exporter` is read at click time; it is created later in the constructor by createExporter.
    connect(readVerdictsButton, &QPushButton::clicked, this, [this] { exporter->readVerdicts(); });

    saveImagesButton = makeButton(tr("Save Images"), "saveImagesButton");
    connect(saveImagesButton, &QPushButton::clicked, this, &WdgNotes::toSaveImages);

    // Last, because disableEditingButtons reads the buttons made above.
    createChecks();
}

void WdgNotes::createChecks()
{
    // Read by addNewNote and createdImage only.
    hideWindowCheck = new QCheckBox(QStringLiteral("Hide Window"), this);
    hideWindowCheck->setObjectName(QStringLiteral("hideWindowCheck"));

    sendViewCheck = new QCheckBox(QStringLiteral("Send View Parameter"), this);
    sendViewCheck->setObjectName(QStringLiteral("sendViewCheck"));
    // A viewer has no host to send views to.
    if (!viewOnly)
        connect(sendViewCheck, &QCheckBox::toggled, this, &WdgNotes::setSendView);

    // A viewer gets its editing controls disabled and a title showing the version.
    if (viewOnly) {
        disableEditingButtons();
        setWindowTitle(tr("Quillmark %1")
                           .arg(tr("Version %1.%2.%3")
                                    .arg(AppVersion::Major)
                                    .arg(AppVersion::Minor)
                                    .arg(AppVersion::Patch)));
    }
}

void WdgNotes::createToolbars()
{
    mainToolbar = new QToolBar(QStringLiteral("NotesToolbar"), this);
    mainToolbar->setObjectName(QStringLiteral("mainToolbar"));
    mainToolbar->setIconSize(QSize(24, 24));

    pointerToolbar = new QToolBar(QStringLiteral("Pointer Type"), this);
    pointerToolbar->setObjectName(QStringLiteral("pointerToolbar"));
    pointerToolbar->setIconSize(QSize(24, 24));
}

void WdgNotes::disableEditingButtons()
{
    // The list type is named because QPushButton and QCheckBox pointers cannot be deduced to one
    // element type.
    for (QWidget *w :
         std::initializer_list<QWidget *>{saveNotesButton, newNoteButton, deleteNoteButton, clearNotesButton,
                                          readVerdictsButton, hideWindowCheck, sendViewCheck})
        w->setEnabled(false);
}

void WdgNotes::applyViewOnly()
{
    for (QAction *action : {removeAction, undoAction, redoAction})
        action->setEnabled(false);
    styleBar->disable();
    pointerToolbar->setEnabled(false);
    // Hidden as well as disabled, so a viewer shows no drawing tools.
    mainToolbar->hide();
    pointerToolbar->hide();
}

void WdgNotes::createLayout()
{
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(tr("Title"), this));
    titleRow->addWidget(titleEdit);

    auto *drawingColumn = new QVBoxLayout;
    drawingColumn->addWidget(mainToolbar);
    drawingColumn->addWidget(pointerToolbar);
    drawingColumn->addWidget(notesView);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    pageSplitter = splitter;

    // The frames are parented to the splitter and then added to it in order: left holds the page,
    // right the comment.
    auto *leftFrame = new QFrame(splitter);
    auto *leftLayout = new QVBoxLayout(leftFrame);
    leftLayout->addLayout(titleRow);
    leftLayout->addLayout(drawingColumn);

    auto *rightFrame = new QFrame(splitter);
    auto *rightLayout = new QVBoxLayout(rightFrame);
    rightLayout->addWidget(dateEdit);
    // Room beyond their minimum is shared between the comment and the reply thread.
    rightLayout->addWidget(commentEdit, 1);
    rightLayout->addWidget(reviewPanel, 1);

    splitter->addWidget(leftFrame);
    splitter->addWidget(rightFrame);
    // Room the window gains goes to the page, not to the comment.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);

    auto *buttonColumn = new QVBoxLayout;
    // The column shows the controls in this order, top to bottom.
    for (QWidget *w : std::initializer_list<QWidget *>{
             loadNotesButton, saveNotesButton, previousButton, nextButton, newNoteButton, deleteNoteButton,
             clearNotesButton, firstNoteButton, lastNoteButton, saveUrfButton, readVerdictsButton,
             saveImagesButton, hideWindowCheck, sendViewCheck})
        buttonColumn->addWidget(w);

    auto *windowLayout = new QHBoxLayout;
    windowLayout->addWidget(splitter);
    windowLayout->addLayout(buttonColumn);
    setLayout(windowLayout);
}

NotesScene *WdgNotes::currentScene() const
{
    // Null when the view has no scene or its scene is not a NotesScene.
    return qobject_cast<NotesScene *>(notesView->scene());
}
