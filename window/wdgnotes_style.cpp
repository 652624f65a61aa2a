// The style slots of the notes window, kept for hosts; the style bar does the work.

#include "window/wdgnotes.h"

#include "window/notesstylebar.h"

#include <QAction>

void WdgNotes::createStyleControls()
{
    // The bar asks for the scene through a callback instead of holding one, so it follows
    // whichever page is shown when it calls. The second callback is true only in a standalone
    // window that is not view-only.
    styleBar = new NotesStyleBar(
        this, [this] { return currentScene(); }, [this] { return standalone && !viewOnly; });
}

QIcon WdgNotes::createColorActionIcon(QString imageFile, QColor color)
{
    return NotesStyleBar::createColorActionIcon(imageFile, color);
}

// The file name is ignored; only the width shapes the icon.
QIcon WdgNotes::createLinewidthActionIcon(QString, int width)
{
    return NotesStyleBar::createLinewidthActionIcon(width);
}

QIcon WdgNotes::createLinestyleActionIcon(QString, Qt::PenStyle style)
{
    return NotesStyleBar::createLinestyleActionIcon(style);
}

QIcon WdgNotes::createColorIcon(QColor color)
{
    return NotesStyleBar::createColorIcon(color);
}

void WdgNotes::arrowColorChanged(QAction *act)
{
    styleBar->arrowColorChanged(act);
}

void WdgNotes::fontColorChanged(QAction *act)
{
    styleBar->fontColorChanged(act);
}

void WdgNotes::textColorChanged()
{
    // The action comes from sender(), so this slot and the two below hand the bar a null action
    // when called directly instead of through a signal.
    styleBar->fontColorChanged(qobject_cast<QAction *>(sender()));
}

void WdgNotes::lineWidthChanged()
{
    styleBar->lineWidthChanged(qobject_cast<QAction *>(sender()));
}

void WdgNotes::lineStyleChanged()
{
    styleBar->lineStyleChanged(qobject_cast<QAction *>(sender()));
}

void WdgNotes::currentFontChanged(QFont)
{
    // The three font slots all end in the same bar call and drop their arguments.
    styleBar->handleFontChanged();
}

void WdgNotes::fontSizeChanged(int)
{
    styleBar->handleFontChanged();
}

void WdgNotes::handleFontChanged()
{
    styleBar->handleFontChanged();
}

void WdgNotes::itemSelected(QGraphicsItem *item)
{
    // Forwarded from the shown scene's itemSelected signal, which connectScene wires up.
    styleBar->itemSelected(item);
}
