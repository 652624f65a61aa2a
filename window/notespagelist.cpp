/*
 * A dock panel listing the document's pages as notes, with thumbnails, a search field and status
 * and assignee filters, placed by hand in the window's left margin. NoteListModel rows pass
 * through FilterProxy, which asks NotesSearchIndex whether each source row matches. The list view
 * shows the proxy, and the QDataWidgetMapper's current index is the window's page: choosing a row
 * sets it, and followPage mirrors it back, with `following` stopping the loop. Changes arrive
 * through the settle timer, which gathers row, reset and review signals into one refresh, and the
 * pause timer, which renews the shown page after undo steps stop. Reordering by drag or
 * Ctrl+Up/Down is queued and pushed as a MovePageCommand.
 */
#include "window/notespagelist.h"

#include "io/notesdocument.h"
#include "io/notessearch.h"
#include "window/movepagecommand.h"
#include "window/notelistdelegate.h"
#include "window/notelistmodel.h"
#include "window/notethumbnails.h"

#include <QAction>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// The list's visibility as last chosen by the user; shown when nothing is stored.
const QString VisibleKey = QStringLiteral("pagelist/visible");
// The size handed to NoteThumbnails for each page picture.
constexpr QSize ThumbnailSize(80, 45);
// The shown page's search text and thumbnail are renewed this long after the last undo step, not
// at each drawing step.
constexpr int PauseMs = 1500;
// How many notes each tick of the warm-up timer hands to prepare().
constexpr int WarmBatch = 20;
constexpr int MinimumWidth = 160;
// place() gives the open panel this width when the page can spare it, and never less than
// MinimumWidth.
constexpr int PreferredWidth = 300;

// Status filter entries after "Any status", in this order.
constexpr ReviewStatus Statuses[] = {ReviewStatus::Open, ReviewStatus::Question, ReviewStatus::Fixed,
                                     ReviewStatus::Accepted, ReviewStatus::Rejected};

// Rows reaching filterAcceptsRow are NoteListModel rows, which are the document's rows, so the
// search index is asked by page row.
class FilterProxy : public QSortFilterProxyModel
{
public:
    FilterProxy(NotesSearchIndex *index, QObject *parent)
        : QSortFilterProxyModel(parent)
        , index(index)
    {
    }
    void setFilter(const NotesFilter &filter)
    {
        current = filter;
        // Makes the proxy run filterAcceptsRow again for every row.
        invalidateFilter();
    }
    const NotesFilter &filter() const { return current; }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &) const override
    {
        return current.isEmpty() || index->matches(row, current);
    }

private:
    NotesSearchIndex *index;
    NotesFilter current;
};

} // namespace

NotesPageList::NotesPageList(NotesDocument *document, QDataWidgetMapper *mapper, QUndoStack *undoStack,
                             QLineEdit *title, bool editable, std::function<bool()> reading, QWidget *window)
    : QDockWidget(tr("Notes"), window)
    , document(document)
    , mapper(mapper)
    , undoStack(undoStack)
    , editable(editable)
    , notes(new NoteListModel(document, this))
    , index(new NotesSearchIndex(document, this))
    , pictures(new NoteThumbnails(ThumbnailSize, this))
    , settle(new QTimer(this))
    , pause(new QTimer(this))
    , window(window)
    , opener(new QToolButton(window))
{
    // Widgets come first, since every later step connects to the list, the search field, the
    // filter or the timers.
    createWidgets(std::move(reading));
    connectList(title);
    connectRefresh();
    addToWindow();
    updateCount();
}

void NotesPageList::createWidgets(std::function<bool()> reading)
{
    setObjectName(QStringLiteral("pageList"));
    // In the window's margin, with no main window to dock to: it can be closed, not floated.
    setFeatures(QDockWidget::DockWidgetClosable);
    notes->setBusy(std::move(reading));
    filter = new FilterProxy(index, this);
    filter->setSourceModel(notes);

    auto *panel = new QWidget(this);
    search = new QLineEdit(panel);
    search->setObjectName(QStringLiteral("pageSearch"));
    search->setPlaceholderText(tr("Search notes (Ctrl+F)"));
    search->setClearButtonEnabled(true);
    search->installEventFilter(this);
    statusBox = new QComboBox(panel);
    statusBox->setObjectName(QStringLiteral("statusFilter"));
    statusBox->addItem(tr("Any status"));
    // The combo lists Statuses in order after index 0, so applyFilter reads entry i as Statuses[i
    // - 1].
    for (ReviewStatus status : Statuses)
        statusBox->addItem(reviewStatusWord(status));
    assigneeBox = new QComboBox(panel);
    assigneeBox->setObjectName(QStringLiteral("assigneeFilter"));
    assigneeBox->addItem(tr("Anyone"));
    // Indexes 0 and 1 are fixed; refreshAssignees keeps the names from index 2 on.
    assigneeBox->addItem(tr("Unassigned"));
    count = new QLabel(panel);
    count->setObjectName(QStringLiteral("pageCount"));

    list = new QListView(panel);
    list->setObjectName(QStringLiteral("pageListView"));
    list->setModel(filter);
    list->setItemDelegate(new NoteListDelegate(pictures, list));
    // One height for every row: laying out a thousand notes needs no look at any of them.
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->installEventFilter(this);
    // Only the edit window may reorder, by drag within this list or by Ctrl+Up/Down.
    notes->setReorderable(editable);
    if (editable) {
        list->setDragEnabled(true);
        list->setAcceptDrops(true);
        list->setDropIndicatorShown(true);
        list->setDragDropMode(QAbstractItemView::InternalMove);
        list->setDefaultDropAction(Qt::MoveAction);
    }

    // The filters give way to the page when the window is narrow.
    for (QComboBox *box : {statusBox, assigneeBox}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Five characters is as narrow as each filter combo gets.
        box->setMinimumContentsLength(5);
    }
    auto *filters = new QHBoxLayout;
    filters->addWidget(statusBox);
    filters->addWidget(assigneeBox);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(search);
    layout->addLayout(filters);
    layout->addWidget(count);
    layout->addWidget(list);
    setWidget(panel);
    setMinimumWidth(MinimumWidth);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Thumbnails, the search shortcut and the list's own signals.
void NotesPageList::connectList(QLineEdit *title)
{
    pictures->setDevicePixelRatio(devicePixelRatioF());
    // A page's picture counts as wanted only while its row is on screen in the visible list; a
    // scene counts as alive while it is still a page of the document.
    pictures->setWanted([this](const QGraphicsScene *scene) { return isShown(scene); });
    pictures->setAlive(
        [this](const QGraphicsScene *scene) { return this->document->rowOfScene(scene) >= 0; });
    // Each thumbnail that is ready repaints the whole list viewport.
    connect(pictures, &NoteThumbnails::thumbnailReady, list->viewport(), qOverload<>(&QWidget::update));

    findAction = new QAction(tr("Find Notes"), this);
    findAction->setObjectName(QStringLiteral("findNotesAction"));
    findAction->setShortcut(QKeySequence::Find);
    findAction->setShortcutContext(Qt::WindowShortcut);
    window->addAction(findAction);
    // Ctrl+F works anywhere in the window: it shows a hidden list, stores it as shown like F9
    // would, and selects the search text so typing replaces it.
    connect(findAction, &QAction::triggered, this, [this] {
        if (isHidden())
            QSettings().setValue(VisibleKey, true);
        show();
        search->setFocus(Qt::ShortcutFocusReason);
        search->selectAll();
    });

    connect(search, &QLineEdit::textChanged, this, &NotesPageList::applyFilter);
    connect(statusBox, &QComboBox::currentIndexChanged, this, &NotesPageList::applyFilter);
    connect(assigneeBox, &QComboBox::currentIndexChanged, this, &NotesPageList::applyFilter);
    connect(list, &QAbstractItemView::activated, this, &NotesPageList::goTo);
    // While followPage moves the selection itself, `following` is set, so that move is not sent
    // back to the mapper as a page change.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (!following)
                    goTo(current);
            });
    connect(mapper, &QDataWidgetMapper::currentIndexChanged, this, &NotesPageList::followPage);
    // Queued, so the move is pushed after the drop that asked for it has returned from the model.
    connect(notes, &NoteListModel::moveRequested, this, &NotesPageList::moveNote, Qt::QueuedConnection);
    // The title being typed reaches the model for the current row with each edit.
    connect(title, &QLineEdit::textEdited, this,
            [this](const QString &text) { notes->setTypedTitle(this->mapper->currentIndex(), text); });
}

// What brings the list up to date: reads, review changes, undo steps and pauses.
void NotesPageList::connectRefresh()
{
    // A single shot with no delay: however many signals arrive in one pass of the event loop, they
    // lead to one refresh.
    settle->setSingleShot(true);
    settle->setInterval(0);
    // The search text of every note is gathered a few notes at a time while nothing else happens.
    auto *warmer = new QTimer(this);
    warmer->setInterval(0);
    // Stops when prepare returns true; every settle starts it again, so notes read or changed
    // later are gathered too.
    connect(warmer, &QTimer::timeout, this, [this, warmer] {
        if (index->prepare(WarmBatch))
            warmer->stop();
    });
    connect(settle, &QTimer::timeout, this, [this, warmer] {
        warmer->start();
        updateCount();
        refreshAssignees();
        pictures->prune();
        // After rows came or went the selection is put back on the current page.
        followPage(this->mapper->currentIndex());
    });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(notes, signal, settle, qOverload<>(&QTimer::start));
    connect(notes, &QAbstractItemModel::modelReset, this, [this] {
        // Old pictures no longer fit the reset rows, so the cache is emptied before the refresh.
        pictures->clear();
        settle->start();
    });
    connect(document, &NotesDocument::noteChanged, this, [this](int, NotesDocument::Part part) {
        // Only review changes move status, assignee or the count; other edits wait for the pause.
        if (part == NotesDocument::Part::Review || part == NotesDocument::Part::Several)
            settle->start();
    });

    pause->setSingleShot(true);
    pause->setInterval(PauseMs);
    connect(pause, &QTimer::timeout, this, &NotesPageList::pageChanged);
    // Each undo step restarts the pause: after steps at 0, 1 and 2 s the page is renewed at 3.5 s.
    connect(undoStack, &QUndoStack::indexChanged, pause, qOverload<>(&QTimer::start));
}

// The F9 toggle, the opener in the window's margin and the remembered visibility.
void NotesPageList::addToWindow()
{
    toggleViewAction()->setShortcut(Qt::Key_F9);
    toggleViewAction()->setShortcutContext(Qt::WindowShortcut);
    toggleViewAction()->setToolTip(tr("Show or hide the list of notes (F9)"));
    // Added to the window, so F9 works wherever the focus is in it.
    window->addAction(toggleViewAction());
    opener->setObjectName(QStringLiteral("pageListOpener"));
    opener->setArrowType(Qt::RightArrow);
    opener->setAutoRaise(true);
    opener->setToolTip(toggleViewAction()->toolTip());
    connect(opener, &QToolButton::clicked, toggleViewAction(), &QAction::trigger);
    // The window's resizes, shows and layout requests place the panel again.
    window->installEventFilter(this);

    // Remembered when the user shows or hides the list, not when the window goes.
    setVisible(QSettings().value(VisibleKey, true).toBool());
    connect(toggleViewAction(), &QAction::triggered, this,
            [](bool shown) { QSettings().setValue(VisibleKey, shown); });
}

NotesPageList::~NotesPageList() = default;

void NotesPageList::closeEvent(QCloseEvent *event)
{
    // Closing with the dock's button stores the list as hidden.
    QSettings().setValue(VisibleKey, false);
    QDockWidget::closeEvent(event);
}

QString NotesPageList::countText() const
{
    return count->text();
}

QList<int> NotesPageList::shownRows() const
{
    QList<int> rows;
    // Document rows in the order the filtered list shows them.
    for (int row = 0; row < filter->rowCount(); ++row)
        rows << filter->mapToSource(filter->index(row, 0)).row();
    return rows;
}

void NotesPageList::applyFilter()
{
    NotesFilter wanted;
    wanted.text = search->text().trimmed();
    if (statusBox->currentIndex() > 0) {
        wanted.byStatus = true;
        wanted.status = Statuses[statusBox->currentIndex() - 1];
    }
    if (assigneeBox->currentIndex() > 0) {
        wanted.byAssignee = true;
        // "Unassigned" at index 1 is matched as an empty name; any other entry by its text.
        wanted.assignee = assigneeBox->currentIndex() == 1 ? QString() : assigneeBox->currentText();
    }
    static_cast<FilterProxy *>(filter)->setFilter(wanted);
    updateCount();
    // The selection is set again, since the current page may have been filtered in or out.
    followPage(mapper->currentIndex());
}

void NotesPageList::updateCount()
{
    // For example "3 of 12 notes": rows passing the filter over all pages.
    count->setText(tr("%1 of %2 notes").arg(filter->rowCount()).arg(document->pageCount()));
}

void NotesPageList::refreshAssignees()
{
    QStringList names;
    for (int row = 0; row < document->pageCount(); ++row) {
        // Names are trimmed and kept once each, so " Ann" and "Ann" make one entry.
        const QString name = document->review(row).assignee.trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    names.sort(Qt::CaseInsensitive);
    // Only a chosen name (index 2 or more) has to be found again after the rebuild.
    const QString chosen = assigneeBox->currentIndex() > 1 ? assigneeBox->currentText() : QString();
    QStringList shown;
    for (int i = 2; i < assigneeBox->count(); ++i)
        shown << assigneeBox->itemText(i);
    // When the names have not changed, the combo is left untouched.
    if (shown == names)
        return;
    // Blocked, so removing and adding items does not run applyFilter at each step; when the chosen
    // name is gone it is run once by hand.
    const QSignalBlocker quiet(assigneeBox);
    while (assigneeBox->count() > 2)
        assigneeBox->removeItem(2);
    assigneeBox->addItems(names);
    if (!chosen.isEmpty()) {
        const int at = assigneeBox->findText(chosen);
        // A name nobody carries any more shows every note again.
        assigneeBox->setCurrentIndex(at >= 0 ? at : 0);
        if (at < 0)
            applyFilter();
    }
}

void NotesPageList::followPage(int row)
{
    notes->flush();
    // The page left may have been drawn on.
    if (document->scene(row) != shownScene)
        pageChanged();
    // Remembered so the next followPage to another page and pageChanged know which page was left.
    shownScene = document->scene(row);
    const QModelIndex shown = filter->mapFromSource(notes->index(row));
    following = true;
    // A page hidden by the filter maps to an invalid index and leaves nothing selected.
    if (shown.isValid()) {
        list->selectionModel()->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect);
        list->scrollTo(shown);
    } else {
        list->selectionModel()->clear();
    }
    following = false;
}

void NotesPageList::pageChanged()
{
    if (!shownScene)
        return;
    const int row = document->rowOfScene(shownScene);
    if (row < 0)
        return;
    // The page's search text is read again later and its picture marked for redrawing.
    index->forget(row);
    pictures->markStale(shownScene);
    list->viewport()->update();
}

void NotesPageList::goTo(const QModelIndex &proxyIndex)
{
    if (!proxyIndex.isValid())
        return;
    const int row = filter->mapToSource(proxyIndex).row();
    // Setting the mapper only for another row keeps followPage from looping back.
    if (row >= 0 && row != mapper->currentIndex())
        mapper->setCurrentIndex(row);
}

void NotesPageList::moveNote(int from, int to)
{
    // A queued move can arrive after pages changed, so the source must still be a page and the
    // target a row in range.
    if (!editable || from == to || !document->scene(from) || to < 0 || to >= document->pageCount())
        return;
    undoStack->push(new MovePageCommand(document, mapper, from, to));
}

bool NotesPageList::isShown(const QGraphicsScene *scene) const
{
    if (!isVisible())
        return false;
    const int row = document->rowOfScene(scene);
    const QModelIndex shown = filter->mapFromSource(notes->index(row));
    // Only a row lying inside the viewport's rectangle counts as shown.
    return shown.isValid() && list->viewport()->rect().intersects(list->visualRect(shown));
}

void NotesPageList::showEvent(QShowEvent *event)
{
    QDockWidget::showEvent(event);
    place();
}

void NotesPageList::hideEvent(QHideEvent *event)
{
    QDockWidget::hideEvent(event);
    place();
}

void NotesPageList::place()
{
    QLayout *layout = window->layout();
    // `placing` stops the layout request raised by setting margins here from placing the panel
    // again.
    if (!layout || placing)
        return;
    const QScopedValueRollback<bool> guard(placing, true);
    // The window's minimum width is the layout's own, or the one set here before; one its owner
    // chose is left alone.
    const bool ownMinimum = window->minimumWidth() == managedMinimum ||
                            window->minimumWidth() == layout->totalMinimumSize().width();
    QMargins margins = layout->contentsMargins();
    // The layout's left margin at the first call is kept as ownMargin; later margins include the
    // panel.
    if (ownMargin < 0)
        ownMargin = margins.left();
    // What the panel added to the left margin last time, taken off the layout's minimum below.
    const int extra = margins.left() - ownMargin;
    // The panel takes what the page can spare, within its bounds; the page keeps its minimum first.
    const int spare = window->width() - (layout->minimumSize().width() - extra) - layout->spacing();
    const bool open = !isHidden();
    // Never narrower than its own fields need, or they would run under the page.
    const int least = open ? std::max(MinimumWidth, minimumSizeHint().width()) : opener->sizeHint().width();
    // A window 800 wide whose layout needs 500, of which 310 is the panel's extra, with spacing 6,
    // spares 800 - 190 - 6 = 604, so the panel gets 300; at 400 wide it spares 204 and gets 204 if
    // least is 160.
    const int width = open ? std::max(least, std::min(spare, PreferredWidth)) : least;
    const int top = margins.top();
    if (open)
        setGeometry(ownMargin, top, width, std::max(0, window->height() - top - margins.bottom()));
    else
        opener->setGeometry(QRect(QPoint(ownMargin / 2, top), opener->sizeHint()));
    opener->setVisible(!open);
    // The page lies right of the panel (or the opener's width), one spacing away.
    margins.setLeft(ownMargin + width + layout->spacing());
    if (margins != layout->contentsMargins())
        layout->setContentsMargins(margins);
    // The window may still become as narrow as the page and the list at its least need: what the
    // list takes beyond that it gives back when the window shrinks.
    if (ownMinimum) {
        // With the panel at 300 and least 160, the minimum is 140 below the layout's, so the
        // window can shrink until the panel is at its least.
        managedMinimum = layout->totalMinimumSize().width() - (width - least);
        if (window->minimumWidth() != managedMinimum)
            window->setMinimumWidth(managedMinimum);
    }
}

bool NotesPageList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window && (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                              event->type() == QEvent::LayoutRequest))
        place();
    if (event->type() != QEvent::KeyPress)
        return QDockWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Escape in the search field clears it and is eaten.
    if (watched == search && key->key() == Qt::Key_Escape) {
        search->clear();
        return true;
    }
    // Moves the current note past its neighbour in the filtered list; with a filter on, that
    // neighbour may be many pages away in the document.
    if (watched == list && editable && key->modifiers() == Qt::ControlModifier &&
        (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        const QModelIndex current = list->currentIndex();
        const QModelIndex next = filter->index(current.row() + (key->key() == Qt::Key_Up ? -1 : 1), 0);
        if (current.isValid() && next.isValid())
            moveNote(filter->mapToSource(current).row(), filter->mapToSource(next).row());
        // The key is eaten at the list's ends as well, where no move happens.
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}
