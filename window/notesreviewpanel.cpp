/*
 * Shows and edits the review of one note. showNote picks the row, and refresh copies the
 * document's review into the status box, author label, assignee field and reply thread. Each user
 * edit goes through changeReview, which pushes a ReviewCommand holding the review before and after
 * onto the undo stack. The panel never writes the document directly: it redraws when the document
 * reports a Review or Several change for the shown row, so undo and redo reach it the same way
 * edits do. row is -1 while no note with page cells is shown, and changeReview then pushes
 * nothing.
 */
#include "window/notesreviewpanel.h"

#include "base/clock.h"
#include "io/notesdocument.h"
#include "io/pagemodel.h"
#include "io/review.h"
#include "io/reviewcommand.h"
#include "window/workspacesettings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

#include <iterator>

namespace {

// The statuses in box order. refresh trims the box back to this many entries before it adds a
// verdict letter.
constexpr ReviewStatus Statuses[] = {ReviewStatus::Open, ReviewStatus::Question, ReviewStatus::Fixed,
                                     ReviewStatus::Accepted, ReviewStatus::Rejected};
// Steps that may merge carry these ids; the assignee's rotates so that a new round of typing
// starts a new step. Far from the ids of the drawing steps.
constexpr int AssigneeMergeBase = 0x5200;
// Typing rounds rotate through 256 ids starting at AssigneeMergeBase. For example, round 257 uses
// AssigneeMergeBase + 1.
constexpr int AssigneeChains = 256;
// Item data of the verdict-letter entry. No ReviewStatus is stored with this value, so
// statusChosen can tell the entry apart.
constexpr int NoVerdict = -1;

// The thread shows the latest replies, each cut to a readable length: a file may hold far more
// than anyone writes by hand, and laying it all out would hold up the window.
constexpr int ShownReplies = 200;
constexpr int ShownReplyChars = 4000;

// Builds the thread's HTML from only the last ShownReplies replies, each on its own paragraph as
// author, local time and text.
QString replyHtml(const QList<ReviewReply> &replies)
{
    QString html;
    // With 250 replies, first is 50. A gray note reads "50 earlier replies not shown", and replies
    // 50 to 249 follow.
    const qsizetype first = std::max<qsizetype>(0, replies.size() - ShownReplies);
    if (first > 0)
        html += QStringLiteral("<p style=\"color:gray\">%1</p>")
                    .arg(NotesReviewPanel::tr("%n earlier replies not shown", nullptr, int(first)));
    for (const ReviewReply &reply : replies.mid(first)) {
        QString text = reply.text;
        // A 5000-character reply becomes its first 4000 characters followed by an ellipsis.
        if (text.size() > ShownReplyChars)
            text = text.left(ShownReplyChars) + QChar(0x2026);
        // A reply without a valid time shows an empty time.
        const QString time = reply.time.isValid()
                                 ? reply.time.toLocalTime().toString(QLatin1String(Page::DateFormat))
                                 : QString();
        // The text is escaped before its line breaks become <br/>, so the inserted tags survive
        // while any markup in the reply shows as plain text.
        html += QStringLiteral("<p><b>%1</b> <span style=\"color:gray\">%2</span><br/>%3</p>")
                    .arg(reply.author.left(ShownReplyChars).toHtmlEscaped(), time,
                         text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br/>")));
    }
    return html;
}

} // namespace

NotesReviewPanel::NotesReviewPanel(NotesDocument *document, QUndoStack *history, bool viewOnly,
                                   QWidget *parent)
    : QWidget(parent)
    , document(document)
    , history(history)
    , viewOnly(viewOnly)
{
    // The widgets must exist before showNote(-1) below, which reads and fills them.
    createWidgets();
    // Undo and redo change the note shown (the window shows a step's page first).
    connect(document, &NotesDocument::noteChanged, this, [this](int changed, NotesDocument::Part part) {
        // Other parts of the note, and other rows, leave the panel as it is.
        if (changed == row && (part == NotesDocument::Part::Review || part == NotesDocument::Part::Several))
            refresh();
    });
    // Starts empty and disabled until the window shows a note.
    showNote(-1);
}

void NotesReviewPanel::createWidgets()
{
    auto *heading = new QLabel(tr("Review"), this);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // Hidden until setReviewerAction gives it an action.
    reviewerButton = new QToolButton(this);
    reviewerButton->setAutoRaise(true);
    reviewerButton->hide();
    auto *headingRow = new QHBoxLayout;
    headingRow->addWidget(heading);
    headingRow->addStretch();
    headingRow->addWidget(reviewerButton);

    statusBox = new QComboBox(this);
    statusBox->setObjectName(QStringLiteral("statusBox"));
    for (ReviewStatus status : Statuses)
        statusBox->addItem(reviewStatusName(status), int(status));
    connect(statusBox, &QComboBox::activated, this, &NotesReviewPanel::statusChosen);

    authorLabel = new QLabel(this);
    authorLabel->setObjectName(QStringLiteral("authorLabel"));
    authorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    assigneeEdit = new QLineEdit(this);
    assigneeEdit->setObjectName(QStringLiteral("assigneeEdit"));
    assigneeEdit->setPlaceholderText(tr("nobody"));
    connect(assigneeEdit, &QLineEdit::textEdited, this, &NotesReviewPanel::assigneeEdited);
    // Leaving the field ends the current typing round, so later typing becomes a separate undo
    // step.
    connect(assigneeEdit, &QLineEdit::editingFinished, this, [this] { ++assigneeChain; });

    auto *fields = new QFormLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addRow(tr("Status"), statusBox);
    fields->addRow(tr("Author"), authorLabel);
    fields->addRow(tr("Assigned to"), assigneeEdit);

    thread = new QTextBrowser(this);
    thread->setObjectName(QStringLiteral("replyThread"));
    thread->setPlaceholderText(tr("No replies yet."));
    thread->setMinimumHeight(60);

    replyEdit = new QPlainTextEdit(this);
    replyEdit->setObjectName(QStringLiteral("replyEdit"));
    replyEdit->setPlaceholderText(tr("Write a reply..."));
    replyEdit->setTabChangesFocus(true);
    // Three text lines high, plus 12 pixels.
    replyEdit->setFixedHeight(replyEdit->fontMetrics().lineSpacing() * 3 + 12);
    replyButton = new QPushButton(tr("Reply"), this);
    replyButton->setObjectName(QStringLiteral("replyButton"));
    replyButton->setEnabled(false);
    // Reply is enabled only while the box holds text other than whitespace, matching the check in
    // reply.
    connect(replyEdit, &QPlainTextEdit::textChanged, this,
            [this] { replyButton->setEnabled(!replyEdit->toPlainText().trimmed().isEmpty()); });
    connect(replyButton, &QPushButton::clicked, this, &NotesReviewPanel::reply);
    // The box takes the panel's width, which is narrow beside a host's board.
    auto *replyRow = new QHBoxLayout;
    replyRow->addStretch();
    replyRow->addWidget(replyButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(headingRow);
    layout->addLayout(fields);
    layout->addWidget(thread, 1);
    layout->addWidget(replyEdit);
    layout->addLayout(replyRow);

    if (viewOnly) {
        assigneeEdit->setReadOnly(true);
        // Without the placeholder, an unassigned note shows an empty field rather than "nobody".
        assigneeEdit->setPlaceholderText(QString());
        replyEdit->hide();
        replyButton->hide();
    }
}

void NotesReviewPanel::setReviewerAction(QAction *action)
{
    reviewerButton->setDefaultAction(action);
    // Shown only in edit mode and only with a non-null action.
    reviewerButton->setVisible(!viewOnly && action);
}

void NotesReviewPanel::showNote(int shown)
{
    // A different note starts a new assignee round, so typing there never merges into the previous
    // note's step.
    if (shown != row)
        ++assigneeChain;
    // A row without page cells is treated as no note at all.
    row = document->hasPageCells(shown) ? shown : -1;
    refresh();
}

void NotesReviewPanel::refresh()
{
    const bool shown = row >= 0;
    // With no note, an empty Review fills the fields.
    const Review review = shown ? document->review(row) : Review();
    // The viewer shows the status; only the editor changes it. The reviewer's name can be set
    // before there is a note.
    statusBox->setEnabled(shown && !viewOnly);
    assigneeEdit->setEnabled(shown);
    replyEdit->setEnabled(shown);

    // A verdict letter read back from a result file shows as the letter, after the statuses.
    while (statusBox->count() > int(std::size(Statuses)))
        statusBox->removeItem(statusBox->count() - 1);
    if (!review.verdictLetter.isEmpty()) {
        statusBox->addItem(review.verdictLetter, NoVerdict);
        statusBox->setCurrentIndex(statusBox->count() - 1);
    } else {
        // If the status has no entry, findData returns -1 and the box shows no selection.
        statusBox->setCurrentIndex(statusBox->findData(int(review.status)));
    }

    authorLabel->setText(review.author);
    // Rewriting the field while the user types would move the cursor.
    if (assigneeEdit->text() != review.assignee)
        assigneeEdit->setText(review.assignee);
    thread->setHtml(replyHtml(review.replies));
    // Scrolls to the end so the newest reply is visible.
    thread->verticalScrollBar()->setValue(thread->verticalScrollBar()->maximum());
    // The draft reply is kept while a note is shown and dropped once none is.
    if (!shown)
        replyEdit->clear();
}

void NotesReviewPanel::changeReview(const std::function<void(Review &)> &change, const QString &text,
                                    int mergeId)
{
    // Also guards statusChosen, assigneeEdited and reply, which all come through here.
    if (viewOnly || row < 0)
        return;
    // before is kept unchanged for the command's undo. after is a copy that change edits.
    const Review before = document->review(row);
    Review after = before;
    // For example, the first reply on a note without review data also gives it a new id.
    if (after.isNull())
        after.id = QUuid::createUuid();
    change(after);
    after.modified = Clock::now().toUTC();
    // mergeId is -1 for status and reply steps, so only assignee typing passes an id of its own.
    history->push(new ReviewCommand(document, row, before, after, text, mergeId));
}

void NotesReviewPanel::statusChosen(int index)
{
    const int chosen = statusBox->itemData(index).toInt();
    // Choosing the verdict-letter entry changes nothing.
    if (chosen == NoVerdict)
        return;
    const Review review = document->review(row);
    const auto status = ReviewStatus(chosen);
    // Choosing the status already shown, with no verdict letter, would make an empty undo step, so
    // nothing is pushed.
    if (review.status == status && review.verdictLetter.isEmpty())
        return;
    changeReview(
        [status](Review &changed) {
            changed.status = status;
            // Any explicit status replaces a verdict letter read from a result file.
            changed.verdictLetter.clear();
        },
        tr("Status %1").arg(reviewStatusName(status)));
}

void NotesReviewPanel::assigneeEdited(const QString &assignee)
{
    // Each keystroke pushes a step, and steps in the same round share a merge id.
    changeReview([&assignee](Review &changed) { changed.assignee = assignee; }, tr("Assignee"),
                 AssigneeMergeBase + assigneeChain % AssigneeChains);
}

void NotesReviewPanel::reply()
{
    const QString text = replyEdit->toPlainText().trimmed();
    if (text.isEmpty())
        return;
    // Signed with the current reviewer name and stamped in UTC.
    const ReviewReply answer{WorkspaceSettings::reviewerName(), Clock::now().toUTC(), text};
    changeReview([&answer](Review &changed) { changed.replies.append(answer); }, tr("Reply"));
    // Cleared only after the step is pushed, which also disables Reply through textChanged.
    replyEdit->clear();
}
