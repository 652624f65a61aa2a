#pragma once

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QList>
#include <QPointer>
#include <QSignalBlocker>

// Takes the selection off a page while it is drawn into an export or a copy: the dashed outlines
// and resize grips belong on the screen, not in the picture. The scene's signals are held so that
// the style bar and the host hear nothing of it; the selection comes back when this goes.
class SelectionHidden
{
public:
    explicit SelectionHidden(QGraphicsScene *scene)
        : page(scene)
    {
        if (!scene)
            return;
        const QSignalBlocker quiet(scene);
        selected = scene->selectedItems();
        for (QGraphicsItem *item : selected)
            item->setSelected(false);
    }
    ~SelectionHidden()
    {
        if (!page)
            return;
        const QSignalBlocker quiet(page.data());
        const QList<QGraphicsItem *> items = page->items();
        for (QGraphicsItem *item : selected)
            if (items.contains(item))
                item->setSelected(true);
    }
    SelectionHidden(const SelectionHidden &) = delete;
    SelectionHidden &operator=(const SelectionHidden &) = delete;

private:
    QPointer<QGraphicsScene> page;
    QList<QGraphicsItem *> selected;
};
