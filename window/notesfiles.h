#pragma once

#include "io/notesfile.h"

#include <QObject>
#include <QString>

#include <functional>

class NotesKeeper;
class NotesTextItem;
class QDataWidgetMapper;
class NotesDocument;
class QTextDocument;
class QUndoStack;
class QWidget;

// The notes window's file: which it is, reading its pages in (or another file's, appended),
// saving them with the checks of any save, and keeping them safe through the NotesKeeper of an
// edit-mode window (lock, recovery copy, files changed by someone else, the quiet save on close).
// The window decides when; this object asks the user what only a file can make him decide.
class NotesFiles : public QObject
{
    Q_OBJECT

public:
    // What the file keeping needs of the window that owns it.
    struct Window
    {
        std::function<bool()> viewOnly;
        std::function<bool()> standalone;
        // Hands edits still being typed to the pages before they are written.
        std::function<void()> submitPendingEdits;
        // A file's pages are in the model (the page label is set once, after the read).
        std::function<void()> pagesRead;
        // Says for a few seconds what a save wrote.
        std::function<void(const QString &)> showStatusMessage;
        // The window can no longer edit: another editor holds its file.
        std::function<void()> becomeViewOnly;
        NotesFile::SceneFactory createScene;
        std::function<void(NotesTextItem *)> textItemRead;
    };

    NotesFiles(QWidget *window, NotesDocument *document, QDataWidgetMapper *mapper, QUndoStack *undoStack,
               const QString &fileName, Window hooks);

    QString fileName() const { return notesFileName; }
    // The keeper of an edit-mode window; nullptr when view-only.
    NotesKeeper *notesKeeper() const { return keeper; }
    // True while a file is being read into the model.
    bool isReadingPages() const { return readingPages; }

    // Starts tracking changes (typing in comment among them), the file lock and the recovery copy.
    void createKeeper(QTextDocument *comment);
    // A viewer neither locks nor keeps copies.
    void dropKeeper();

    // Writes the pages; an empty path keeps the current file name, a non-empty one becomes it.
    NotesFile::SaveResult write(const QString &path, bool showProgress = false);
    // A save that the user asked for: a failure is reported in a warning box.
    bool saveReporting(const QString &path);
    // Asks for a notes file and saves to it; false when cancelled or the save failed (reported).
    bool askAndSave();
    // Ctrl+S: saves to the current file with the checks of any save; without one asks for a name.
    bool saveCurrent();
    // Sets the window title from the current notes file.
    void setTitleFromFile();

    // Appends the pages of the current notes file and shows the first page.
    void load();
    // Loads a chosen file, or adds its pages to those still shown.
    void takeFrom(const QString &fileName);
    // The notes file the user chose to open; empty when cancelled.
    QString askFileToOpen() const;

    // The destructor's quiet save: never over a damaged or foreign-changed file, never lost.
    void keepPagesOnClose();

private:
    // Reads the pages of a file into the model after the rows there are, then shows the first page.
    NotesFile::ReadResult readPages(const QString &source);
    // Says that a file could only be read in part; keptIn names where the work will be kept instead.
    void warnAfterReading(const QString &source, const NotesFile::ReadResult &result, const QString &keptIn);
    // Adds the pages of another file; the window's own file, lock and history stay.
    void append(const QString &fileName);
    // Sets the file name, remembers its folder and loads it.
    void loadFrom(const QString &fileName);
    // The pages as the bytes of a complete notes file; empty without pages.
    QByteArray serializePages() const;
    // Takes the lock of the file before it is read; false when the user chose not to open a file
    // another editor holds (the file name is then the previous file again).
    bool lockBeforeLoading();
    // Offers a recovery copy newer than the file; answers the file to read the pages from.
    QString offerRecovery(bool *restored);
    // Asks before a save over a file that loaded damaged or that someone else changed; false when
    // nothing is to be written.
    bool confirmOverwriteChanged(const QString &target, bool *askedForOtherName);

    QWidget *window;
    NotesDocument *document;
    QDataWidgetMapper *mapper;
    QUndoStack *undoStack;
    Window hooks;
    QString notesFileName;
    qint32 fileVersionMajor = 0;
    qint32 fileVersionMinor = 0;
    NotesKeeper *keeper = nullptr; // edit mode only
    bool readingPages = false;     // a notes file is being read into the model
};
