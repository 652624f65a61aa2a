// Drawing style controls: font, emphasis, colours, line width and line style.

#include "window/notesstylebar.h"

#include "base/dialogs.h"
#include "scene/notesconstants.h"
#include "scene/notesscene.h"
#include "scene/notestextitem.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFontComboBox>
#include <QMenu>
#include <QPainter>
#include <QToolBar>

namespace {

// name is an untranslated source string, marked for the NotesStyleBar context. createColorMenu
// translates it with tr, whose context matches.
struct NamedColor
{
    const char *name;
    Qt::GlobalColor color;
};

constexpr NamedColor MenuColors[] = {
    {QT_TRANSLATE_NOOP("NotesStyleBar", "black"), Qt::black},
    {QT_TRANSLATE_NOOP("NotesStyleBar", "white"), Qt::white},
    {QT_TRANSLATE_NOOP("NotesStyleBar", "red"), Qt::red},
    {QT_TRANSLATE_NOOP("NotesStyleBar", "blue"), Qt::blue},
    {QT_TRANSLATE_NOOP("NotesStyleBar", "yellow"), Qt::yellow},
    {QT_TRANSLATE_NOOP("NotesStyleBar", "green"), Qt::green},
    {QT_TRANSLATE_NOOP("NotesStyleBar", "magenta"), Qt::magenta},
    {QT_TRANSLATE_NOOP("NotesStyleBar", "cyan"), Qt::cyan},
    {QT_TRANSLATE_NOOP("NotesStyleBar", "gray"), Qt::gray},
};

struct NamedStyle
{
    const char *name;
    Qt::PenStyle style;
};

// These names appear in the menu untranslated.
constexpr NamedStyle MenuStyles[] = {
    {"SolidLine", Qt::SolidLine},
    {"DashLine", Qt::DashLine},
    {"DotLine", Qt::DotLine},
    {"DashDotLine", Qt::DashDotLine},
    {"DashDotDotLine", Qt::DashDotDotLine},
};

// Pixel widths offered in the line width menu.
constexpr int MenuWidths[] = {1, 3, 5, 7, 9, 11};

// Square caps and bevel joins are used for every sample line and button icon.
QPen blackPen(int width, Qt::PenStyle style)
{
    return QPen(QBrush(Qt::black, Qt::SolidPattern), width, style, Qt::SquareCap, Qt::BevelJoin);
}

// A menu swatch: framed, so that white and light colours show on a light menu.
QIcon swatchIcon(const QColor &color)
{
    // The 1-pixel rectangle from 0 to 19 traces the outermost pixels of the 20-pixel swatch.
    QPixmap pixmap(20, 20);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.drawRect(0, 0, 19, 19);
    painter.end();
    return QIcon(pixmap);
}

// A 40 by 20 white preview with the line drawn across its middle, at y = 10.
QIcon sampleLineIcon(int width, Qt::PenStyle style)
{
    QPixmap pixmap(40, 20);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(blackPen(width, style));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(0, 10, 40, 10);
    painter.end();
    return QIcon(pixmap);
}

} // namespace

// Parented to the window, so it is deleted with it. The controls are built here but placed only by
// addTo.
NotesStyleBar::NotesStyleBar(QWidget *window, SceneSource currentScene, Persisting persisting)
    : QObject(window)
    , window(window)
    , currentScene(std::move(currentScene))
    , persisting(std::move(persisting))
{
    createFontControls();
    createLineControls();
}

void NotesStyleBar::createFontControls()
{
    // Each control is parented to the window and named, so it can be found by its object name.
    fontCombo = new QFontComboBox(window);
    fontCombo->setObjectName(QStringLiteral("fontCombo"));
    fontCombo->setMaximumWidth(100);
    connect(fontCombo, &QFontComboBox::currentFontChanged, this, &NotesStyleBar::handleFontChanged);

    fontSizeCombo = new QComboBox(window);
    fontSizeCombo->setObjectName(QStringLiteral("fontSizeCombo"));
    // The sizes are 8, 10 and so on up to 40 points, 17 entries in all. Index 0 (8 points) is the
    // start.
    for (int size = 8; size <= 40; size += 2)
        fontSizeCombo->addItem(QString::number(size));
    fontSizeCombo->setCurrentIndex(0);
    // A size change rebuilds the whole font, just as a family change does.
    connect(fontSizeCombo, &QComboBox::currentIndexChanged, this, &NotesStyleBar::handleFontChanged);

    // Each emphasis action is checkable, and its trigger rebuilds the font from the checked state
    // of all three.
    const auto makeEmphasis = [this](const QString &icon, const QString &text, const char *name) {
        auto *action = new QAction(QIcon(icon), text, window);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, &NotesStyleBar::handleFontChanged);
        return action;
    };
    boldAction = makeEmphasis(QStringLiteral(":/Images/Images/bold.png"), tr("Bold"), "boldAction");
    italicAction = makeEmphasis(QStringLiteral(":/Images/Images/italic.png"), tr("Italic"), "italicAction");
    underlineAction =
        makeEmphasis(QStringLiteral(":/Images/Images/underline.png"), tr("Underline"), "underlineAction");
}

void NotesStyleBar::createLineControls()
{
    // createColorMenu runs inside setMenu's argument before the connect below. That is where the
    // action gets its group, so actionGroup() is not null by the time it is read.
    textColorAction = new QAction(window);
    textColorAction->setObjectName(QStringLiteral("textColorAction"));
    textColorAction->setToolTip(tr("TextColor"));
    textColorAction->setIcon(createColorActionIcon(QStringLiteral(":/textpointer.png"), Qt::black));
    textColorAction->setMenu(createColorMenu(textColorAction, Qt::black, customTextColor));
    connect(textColorAction->actionGroup(), &QActionGroup::triggered, this, &NotesStyleBar::fontColorChanged);

    figureColorAction = new QAction(window);
    figureColorAction->setObjectName(QStringLiteral("figureColorAction"));
    figureColorAction->setToolTip(tr("Figure Color"));
    figureColorAction->setIcon(createColorActionIcon(QStringLiteral(":/linecolor.png"), Qt::black));
    figureColorAction->setMenu(createColorMenu(figureColorAction, Qt::black, customFigureColor));
    connect(figureColorAction->actionGroup(), &QActionGroup::triggered, this,
            &NotesStyleBar::arrowColorChanged);

    lineWidthAction = new QAction(window);
    lineWidthAction->setObjectName(QStringLiteral("lineWidthAction"));
    lineWidthAction->setToolTip(tr("LineWidth"));
    lineWidthAction->setIcon(createLinewidthActionIcon(1));
    // The menu marks the 3-pixel entry as its default.
    lineWidthAction->setMenu(createLineWidthMenu(3));

    lineStyleAction = new QAction(window);
    lineStyleAction->setObjectName(QStringLiteral("lineStyleAction"));
    lineStyleAction->setToolTip(tr("LineStyle"));
    lineStyleAction->setIcon(createLinestyleActionIcon(Qt::SolidLine));
    lineStyleAction->setMenu(createLineStyleMenu(Qt::SolidLine));
}

// The order here is the toolbar order: font, size, emphasis, colours, width, style.
void NotesStyleBar::addTo(QToolBar *toolbar) const
{
    toolbar->addWidget(fontCombo);
    toolbar->addWidget(fontSizeCombo);
    for (QAction *action : {boldAction, italicAction, underlineAction, textColorAction, figureColorAction,
                            lineWidthAction, lineStyleAction})
        toolbar->addAction(action);
}

// Disables every style control.
void NotesStyleBar::disable()
{
    for (QAction *action : {boldAction, italicAction, underlineAction, textColorAction, figureColorAction,
                            lineWidthAction, lineStyleAction})
        action->setEnabled(false);
    fontCombo->setEnabled(false);
    fontSizeCombo->setEnabled(false);
}

// Builds one exclusive group holding the button, one entry per MenuColors colour and the hidden
// custom entry. The group's triggered signal is the single path by which a colour reaches the
// handler.
QMenu *NotesStyleBar::createColorMenu(QAction *button, const QColor &defaultColor, QAction *&custom)
{
    // The button itself is in the group, so clicking it runs the colour handler with its own action.
    auto *group = new QActionGroup(button);
    group->setExclusive(true);
    // The button itself has no data, so clicking it gives the handler an invalid colour, which the
    // handler does not remember.
    group->addAction(button);

    auto *menu = new QMenu(window);
    for (const NamedColor &entry : MenuColors) {
        const QColor color(entry.color);
        auto *action = new QAction(tr(entry.name), menu);
        action->setData(color);
        action->setIcon(swatchIcon(color));
        group->addAction(action);
        menu->addAction(action);
        // The entry for the default colour is shown as the menu's default action.
        if (color == defaultColor)
            menu->setDefaultAction(action);
    }
    // A colour from the dialog reaches the button's handler as a menu entry would, through an entry
    // of the group that the menu does not show.
    custom = new QAction(menu);
    custom->setObjectName(QStringLiteral("customColor"));
    group->addAction(custom);
    menu->addSeparator();
    QAction *more = menu->addAction(tr("More colours..."));
    more->setObjectName(QStringLiteral("moreColors"));
    // button tells chooseMoreColors which of the two menus asked.
    connect(more, &QAction::triggered, this, [this, button] { chooseMoreColors(button); });
    return menu;
}

QMenu *NotesStyleBar::createLineWidthMenu(int defaultWidth)
{
    auto *menu = new QMenu(window);
    for (int width : MenuWidths) {
        // For example, the 5-pixel entry reads "5pix", stores 5 and previews a 5-pixel line.
        auto *action = new QAction(QStringLiteral("%1pix").arg(width), menu);
        action->setData(width);
        action->setIcon(sampleLineIcon(width, Qt::SolidLine));
        connect(action, &QAction::triggered, this, [this, action] { lineWidthChanged(action); });
        menu->addAction(action);
        if (width == defaultWidth)
            menu->setDefaultAction(action);
    }
    return menu;
}

QMenu *NotesStyleBar::createLineStyleMenu(Qt::PenStyle defaultStyle)
{
    auto *menu = new QMenu(window);
    for (const NamedStyle &entry : MenuStyles) {
        auto *action = new QAction(QLatin1String(entry.name), menu);
        // Stored as an int and cast back to Qt::PenStyle in lineStyleChanged.
        action->setData(int(entry.style));
        action->setIcon(sampleLineIcon(3, entry.style));
        connect(action, &QAction::triggered, this, [this, action] { lineStyleChanged(action); });
        menu->addAction(action);
        if (entry.style == defaultStyle)
            menu->setDefaultAction(action);
    }
    return menu;
}

// An 80-pixel-high transparent icon: the colour fills the bottom 20 rows (y 60 to 80), and the
// top-left 42 by 43 pixels of the image are drawn above it at x = 4.
QIcon NotesStyleBar::createColorActionIcon(const QString &imageFile, const QColor &color)
{
    QPixmap pixmap(50, 80);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(0, 60, 50, 20), color);
    const QPixmap image(imageFile);
    painter.drawPixmap(QRect(4, 0, 42, 43), image, QRect(0, 0, 42, 43));
    painter.end();
    return QIcon(pixmap);
}

// A 32-pixel transparent icon with a black solid line of the chosen width across it.
QIcon NotesStyleBar::createLinewidthActionIcon(int width)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(blackPen(width, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(0, 15, 32, 15);
    painter.end();
    return QIcon(pixmap);
}

// The same as the width icon, but with a 3-pixel line in the chosen pen style.
QIcon NotesStyleBar::createLinestyleActionIcon(Qt::PenStyle style)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(blackPen(3, style));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(0, 16, 32, 16);
    painter.end();
    return QIcon(pixmap);
}

QIcon NotesStyleBar::createColorIcon(const QColor &color)
{
    QPixmap pixmap(20, 20);
    // fillRect covers all 20 by 20 pixels, so the pixmap needs no fill first.
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRect(0, 0, 20, 20), color);
    painter.end();
    return QIcon(pixmap);
}

// Receives both menu entries and the custom colour through the group's triggered signal.
void NotesStyleBar::arrowColorChanged(QAction *act)
{
    if (!act)
        return;
    const QColor color = act->data().value<QColor>();
    // The icon and scene change even without a valid colour. Only a valid colour is remembered.
    figureColorAction->setIcon(createColorActionIcon(QStringLiteral(":/linecolor.png"), color));
    if (NotesScene *scene = currentScene())
        scene->setLineColor(color);
    if (color.isValid()) {
        lastStyle.lineColor = color;
        rememberStyle();
    }
}

void NotesStyleBar::fontColorChanged(QAction *act)
{
    if (!act)
        return;
    // Mirrors arrowColorChanged, for the text colour button and the scene's text colour.
    const QColor color = act->data().value<QColor>();
    textColorAction->setIcon(createColorActionIcon(QStringLiteral(":/textpointer.png"), color));
    if (NotesScene *scene = currentScene())
        scene->setTextColor(color);
    if (color.isValid()) {
        lastStyle.textColor = color;
        rememberStyle();
    }
}

void NotesStyleBar::lineWidthChanged(QAction *action)
{
    NotesScene *scene = currentScene();
    // Without a shown page, the choice changes neither the icon nor the remembered style.
    if (!action || !scene)
        return;
    const int width = action->data().toInt();
    scene->setLineWidth(width);
    lineWidthAction->setIcon(createLinewidthActionIcon(width));
    lastStyle.lineWidth = width;
    rememberStyle();
}

void NotesStyleBar::lineStyleChanged(QAction *action)
{
    NotesScene *scene = currentScene();
    if (!action || !scene)
        return;
    // Converts back the int that createLineStyleMenu stored.
    const auto style = static_cast<Qt::PenStyle>(action->data().toInt());
    scene->setLineStyle(style);
    lineStyleAction->setIcon(createLinestyleActionIcon(style));
    lastStyle.lineStyle = int(style);
    rememberStyle();
}

void NotesStyleBar::handleFontChanged()
{
    // Builds the font only from the controls' current state, so any one control's change
    // re-applies all of them.
    QFont font = fontCombo->currentFont();
    // The size is parsed from the box's text, for example "12" gives 12 points.
    font.setPointSize(fontSizeCombo->currentText().toInt());
    font.setWeight(boldAction->isChecked() ? QFont::Bold : QFont::Normal);
    font.setItalic(italicAction->isChecked());
    font.setUnderline(underlineAction->isChecked());

    NotesScene *scene = currentScene();
    // With no page, the font is neither applied nor remembered.
    if (!scene)
        return;
    scene->setFont(font);
    lastStyle.font = font;
    rememberStyle();
    const QList<QGraphicsItem *> selected = scene->selectedItems();
    for (QGraphicsItem *item : selected) {
        // The type check skips other items before the dynamic_cast.
        if (item->type() != Notes::TextType)
            continue;
        if (auto *text = dynamic_cast<NotesTextItem *>(item)) {
            text->setFont(font);
            text->update();
        }
    }
}

void NotesStyleBar::itemSelected(QGraphicsItem *item)
{
    // Only a text item that is now selected updates the controls. Deselection leaves them as they
    // are.
    if (!item || item->type() != Notes::TextType || !item->isSelected())
        return;
    auto *text = dynamic_cast<NotesTextItem *>(item);
    if (!text)
        return;
    const QFont font = text->font();
    // Any style other than normal, including oblique, shows as italic.
    showFont(font, font.style() != QFont::StyleNormal);
}

void NotesStyleBar::showFont(const QFont &font, bool italic)
{
    // The blockers stop currentFontChanged and currentIndexChanged from running handleFontChanged,
    // which would apply the font to the scene and remember it. setChecked does not emit triggered,
    // so the emphasis actions need no blocker.
    const QSignalBlocker blockFamily(fontCombo);
    const QSignalBlocker blockSize(fontSizeCombo);
    fontCombo->setCurrentFont(font);
    // A size that is not in the list leaves the box as it is.
    const int sizeIndex = fontSizeCombo->findText(QString::number(font.pointSize()));
    if (sizeIndex >= 0)
        fontSizeCombo->setCurrentIndex(sizeIndex);
    boldAction->setChecked(font.weight() == QFont::Bold);
    italicAction->setChecked(italic);
    underlineAction->setChecked(font.underline());
}

void NotesStyleBar::chooseMoreColors(QAction *button)
{
    NotesScene *scene = currentScene();
    const bool text = button == textColorAction;
    // The dialog opens at the page's current colour, or at the last chosen colour when no page is
    // shown.
    const QColor initial = scene ? (text ? scene->textColor() : scene->lineColor())
                                 : (text ? lastStyle.textColor : lastStyle.lineColor);
    const QColor color =
        Dialogs::current().color(window, text ? tr("TextColor") : tr("Figure Color"), initial);
    // A cancelled dialog returns an invalid colour and changes nothing.
    if (!color.isValid())
        return;
    QAction *custom = text ? customTextColor : customFigureColor;
    custom->setData(color);
    // Triggering the hidden entry makes the group run the same handler as a menu pick, with this
    // colour as the entry's data.
    custom->trigger();
}

void NotesStyleBar::rememberStyle()
{
    // The style counts as chosen even when it is not saved. applyRemembered then gives it to later
    // pages in this session.
    lastStyle.valid = true;
    if (persisting())
        WorkspaceSettings::saveStyle(lastStyle);
}

void NotesStyleBar::restoreRemembered()
{
    // Returns early when nothing was saved, leaving the built-in defaults in the controls.
    const WorkspaceSettings::Style style = WorkspaceSettings::loadStyle();
    if (!style.valid)
        return;
    lastStyle = style;
    showStyleInControls(style);
    if (NotesScene *scene = currentScene())
        applyStyle(scene, style);
}

void NotesStyleBar::applyRemembered(NotesScene *scene) const
{
    // Leaves the page's own style when nothing has been chosen or restored yet.
    if (lastStyle.valid)
        applyStyle(scene, lastStyle);
}

// Sets all five parts of the style on the scene, including ones the user never changed this
// session.
void NotesStyleBar::applyStyle(NotesScene *scene, const WorkspaceSettings::Style &style)
{
    scene->setLineColor(style.lineColor);
    scene->setLineWidth(style.lineWidth);
    scene->setLineStyle(static_cast<Qt::PenStyle>(style.lineStyle));
    scene->setTextColor(style.textColor);
    scene->setFont(style.font);
}

void NotesStyleBar::showStyleInControls(const WorkspaceSettings::Style &style)
{
    figureColorAction->setIcon(createColorActionIcon(QStringLiteral(":/linecolor.png"), style.lineColor));
    textColorAction->setIcon(createColorActionIcon(QStringLiteral(":/textpointer.png"), style.textColor));
    lineWidthAction->setIcon(createLinewidthActionIcon(style.lineWidth));
    lineStyleAction->setIcon(createLinestyleActionIcon(static_cast<Qt::PenStyle>(style.lineStyle)));
    // Unlike itemSelected, italic is read from font.italic() here.
    showFont(style.font, style.font.italic());
}
