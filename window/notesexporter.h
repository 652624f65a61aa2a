#pragma once

#include "io/notesrender.h"

#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>

class QGraphicsView;
class QPrinter;
class QUndoCommand;
class NotesDocument;
class QWidget;

// The exports of the notes window: the review result (URF), one picture per page, the PDF and the
// report (HTML or CSV); and the verdicts of a review result read back.
// Asks the user where and how, then calls the writers; the window tells it what it shows.
class NotesExporter : public QObject
{
    Q_OBJECT

public:
    // What the exports need of the window that owns them.
    struct Window
    {
        std::function<QString()> notesFileName;
        // Hands edits still being typed to the pages before they are written.
        std::function<void()> submitPendingEdits;
        // The view as the page shows, without the strips laid over it.
        std::function<QPixmap()> grabPage;
        // The page shown, with its fields as they stand in the editors.
        std::function<NotesRender::PageContent()> shownPage;
        // Says for a few seconds what an export wrote.
        std::function<void(const QString &)> showStatusMessage;
        std::function<void()> showFirstPage;
        // Takes an undo step of the window's history (and does it).
        std::function<void(QUndoCommand *)> pushStep;
    };

    NotesExporter(QWidget *window, NotesDocument *document, QGraphicsView *view, Window hooks);

    void saveUrf();
    void saveImages();
    void exportPdf();
    // Reads the verdicts of a result file back into the notes' status, as one undo step.
    void readVerdicts();
    void exportReport();

private:
    // Warns about the verdicts of an existing result file that could not be carried over.
    void warnLostVerdicts(const QString &fileName, const QStringList &lost);
    // The PDF file name the user chose, checked; empty when nothing is to be written.
    QString askPdfTarget(QString *fileName);
    // Asks whether all pages are exported and with their comments; the answer about comments is kept.
    bool askAllPages(bool *comments);
    // Writes the pages to the PDF through the view and reports the outcome.
    void writePdf(const QString &target, const QString &fileName, const QPrinter &printer,
                  const QList<NotesRender::PageContent> &pages, bool comments);

    QWidget *window;
    NotesDocument *document;
    QGraphicsView *view;
    Window hooks;
};
