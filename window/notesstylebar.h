#pragma once

#include "window/workspacesettings.h"

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>

class NotesScene;
class QAction;
class QComboBox;
class QFontComboBox;
class QGraphicsItem;
class QMenu;
class QToolBar;
class QWidget;

// The drawing style controls of the notes window: font, size, emphasis, text and figure colours,
// line width and line style, and the style last chosen in them. The controls are the window's
// children (hosts and tests find them by name); this object only drives them.
class NotesStyleBar : public QObject
{
    Q_OBJECT

public:
    // The scene a chosen style applies to; nullptr when no page is shown.
    using SceneSource = std::function<NotesScene *()>;
    // Whether a chosen style is remembered for the next session.
    using Persisting = std::function<bool()>;

    NotesStyleBar(QWidget *window, SceneSource currentScene, Persisting persisting);

    // The controls, in toolbar order.
    void addTo(QToolBar *toolbar) const;
    // A viewer draws nothing.
    void disable();

    void arrowColorChanged(QAction *act);
    void fontColorChanged(QAction *act);
    void lineWidthChanged(QAction *action);
    void lineStyleChanged(QAction *action);
    // Font, size and emphasis as the controls show them, for new text and the selected text.
    void handleFontChanged();
    // Shows the font of a text item that became selected.
    void itemSelected(QGraphicsItem *item);

    // Takes the style remembered from the last session into the controls and the shown page.
    void restoreRemembered();
    // Gives a page the style last chosen, when there is one.
    void applyRemembered(NotesScene *scene) const;

    static QIcon createColorActionIcon(const QString &imageFile, const QColor &color);
    static QIcon createLinewidthActionIcon(int width);
    static QIcon createLinestyleActionIcon(Qt::PenStyle style);
    static QIcon createColorIcon(const QColor &color);

private:
    void createFontControls();
    void createLineControls();
    // The colour menu of button; custom becomes its entry for colours from the colour dialog.
    QMenu *createColorMenu(QAction *button, const QColor &defaultColor, QAction *&custom);
    QMenu *createLineWidthMenu(int defaultWidth);
    QMenu *createLineStyleMenu(Qt::PenStyle defaultStyle);
    // Asks the colour dialog for a colour and hands it to the colour menu of button.
    void chooseMoreColors(QAction *button);
    void rememberStyle();
    static void applyStyle(NotesScene *scene, const WorkspaceSettings::Style &style);
    // Shows a remembered style in the controls.
    void showStyleInControls(const WorkspaceSettings::Style &style);
    // Shows a font in the font controls without applying it anywhere.
    void showFont(const QFont &font, bool italic);

    QWidget *window;
    SceneSource currentScene;
    Persisting persisting;

    QFontComboBox *fontCombo = nullptr;
    QComboBox *fontSizeCombo = nullptr;
    QAction *boldAction = nullptr;
    QAction *italicAction = nullptr;
    QAction *underlineAction = nullptr;
    QAction *textColorAction = nullptr;
    QAction *figureColorAction = nullptr;
    QAction *lineWidthAction = nullptr;
    QAction *lineStyleAction = nullptr;
    // Colours chosen in the colour dialog reach the colour handlers through these, one per menu.
    QAction *customTextColor = nullptr;
    QAction *customFigureColor = nullptr;
    WorkspaceSettings::Style lastStyle; // the style last chosen in the controls
};
