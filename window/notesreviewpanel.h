#pragma once

#include <QWidget>

#include <functional>

class NotesDocument;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;
class QToolButton;
class QUndoStack;
struct Review;

// The review conversation of the note shown, beside its comment: its status, author, assignee and
// replies, and in edit mode a box to reply. Every change is an undo step on the window's history,
// so it is an unsaved change like a drawing; the viewer shows the same fields read-only.
class NotesReviewPanel : public QWidget
{
    Q_OBJECT

public:
    NotesReviewPanel(NotesDocument *document, QUndoStack *history, bool viewOnly, QWidget *parent);

    // Shows the review of the note at row; any other row shows an empty, disabled panel.
    void showNote(int row);
    // The action that changes the name new notes and replies are signed with, offered at the top.
    void setReviewerAction(QAction *action);

private:
    void createWidgets();
    void refresh();
    // Pushes a step that applies change to the shown note's review, stamped as modified now. A
    // note without review data gets its id with its first change.
    void changeReview(const std::function<void(Review &)> &change, const QString &text, int mergeId = -1);
    void statusChosen(int index);
    void assigneeEdited(const QString &assignee);
    void reply();

    NotesDocument *document;
    QUndoStack *history;
    bool viewOnly;
    int row = -1;
    // Typing into the assignee field is one step until the field is left or another note shown.
    int assigneeChain = 0;

    QComboBox *statusBox = nullptr;
    QLabel *authorLabel = nullptr;
    QLineEdit *assigneeEdit = nullptr;
    QTextBrowser *thread = nullptr;
    QPlainTextEdit *replyEdit = nullptr;
    QPushButton *replyButton = nullptr;
    QToolButton *reviewerButton = nullptr;
};
