// The file slots of the notes window; the file keeping does the work.

#include "window/wdgnotes.h"

#include "io/notesdocument.h"
#include "window/notesfiles.h"
#include "window/noteskeeper.h"
#include "window/noteszoomstrip.h"

#include <QCheckBox>
#include <QDataWidgetMapper>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextEdit>

void WdgNotes::createFiles(const QString &fileName)
{
    NotesFiles::Window hooks;
    hooks.viewOnly = [this] { return viewOnly; };
    hooks.standalone = [this] { return standalone; };
    hooks.submitPendingEdits = [this] { submitPendingEdits(); };
    hooks.pagesRead = [this] { zoomStrip->updatePageLabel(); };
    hooks.showStatusMessage = [this](const QString &text) { zoomStrip->showStatusMessage(text); };
    hooks.becomeViewOnly = [this] { becomeViewOnly(); };
    hooks.createScene = &WdgNotes::createPageScene;
    hooks.textItemRead = [this](NotesTextItem *item) {
        connect(item, &NotesTextItem::rotateText, this, &WdgNotes::rotateText, Qt::UniqueConnection);
    };
    files = new NotesFiles(this, notesDocument, noteMapper, undoStack, fileName, std::move(hooks));
}

QString WdgNotes::currentNotesFileName() const
{
    return files->fileName();
}

NotesKeeper *WdgNotes::notesKeeper() const
{
    return files->notesKeeper();
}

void WdgNotes::submitPendingEdits()
{
    // Edits reach the model when their editor loses focus; one still being typed is taken as well.
    if (titleEdit->hasFocus() || commentEdit->hasFocus())
        noteMapper->submit();
}

bool WdgNotes::saveNotes(const QString &path)
{
    return files->write(path).ok;
}

void WdgNotes::saveNotesAs()
{
    files->askAndSave();
}

void WdgNotes::loadNotes()
{
    files->load();
}

void WdgNotes::loadExistingNotes()
{
    // The viewer clears without asking, so it does so only once a file is chosen: a cancelled
    // dialog changes nothing.
    if (!viewOnly && notesDocument->pageCount() > 0 && !cleanNotes())
        return;
    const QString fileName = files->askFileToOpen();
    // A cancelled dialog keeps the current file: pages still shown belong to it and are saved there.
    if (fileName.isEmpty())
        return;
    if (viewOnly)
        cleanNotes();
    files->takeFrom(fileName);
}

void WdgNotes::becomeViewOnly()
{
    viewOnly = true;
    applyViewOnly();
    disableEditingButtons();
    titleEdit->setReadOnly(true);
    commentEdit->setReadOnly(true);
    disconnect(sendViewCheck, &QCheckBox::toggled, this, &WdgNotes::setSendView);
    // A viewer neither locks nor keeps copies; the pages of the previous file are gone already.
    files->dropKeeper();
}
