/*
 * Main window of the demo host: a BoardView, a column of layer check boxes with Notes and Take
 * Picture buttons, and a WdgNotes window it owns. When the notes ask for a picture, the host
 * either grabs the view at once or, if the notes window is hidden, waits for Space or Take
 * Picture. It answers with the viewport grab, the checked layers and the visible rectangle. A
 * note's showNotePos brings back its layers and zoom. layerBoxes and allLayers are kept parallel
 * by index.
 */
#include "examples/host/demohost.h"

#include "examples/host/boardview.h"
#include "window/wdgnotes.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// 14×14 colour square with a one-pixel black frame.
QIcon swatch(const QColor &color)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 13, 13);
    return QIcon(pixmap);
}

} // namespace

DemoHost::DemoHost(const QString &notesFile, QWidget *parent)
    : QWidget(parent)
    , allLayers(SyntheticBoard::reviewLayers())
{
    setWindowTitle(tr("Board inspection (Quillmark demo host)"));

    view = new BoardView(board, this);
    view->setObjectName(QStringLiteral("boardView"));
    view->setMinimumSize(480, 360);

    auto *side = new QVBoxLayout;
    side->addWidget(new QLabel(tr("Layers"), this));
    for (const DsvLayer &layer : std::as_const(allLayers)) {
        auto *box = new QCheckBox(QStringLiteral("%1 %2").arg(layer.number).arg(layer.name), this);
        // The layer name as object name lets layerBox find the box.
        box->setObjectName(layer.name);
        box->setIcon(swatch(layer.allcol));
        box->setToolTip(layer.comment);
        box->setChecked(true);
        // Every toggle sends the whole checked set to the view again.
        connect(box, &QCheckBox::toggled, this, &DemoHost::layersChanged);
        layerBoxes << box;
        side->addWidget(box);
    }
    side->addSpacing(12);
    auto *notesButton = new QPushButton(tr("Notes"), this);
    notesButton->setObjectName(QStringLiteral("notesButton"));
    side->addWidget(notesButton);
    takeButton = new QPushButton(tr("Take Picture"), this);
    takeButton->setObjectName(QStringLiteral("takeButton"));
    // Stays disabled until a picture request is pending.
    takeButton->setEnabled(false);
    side->addWidget(takeButton);
    side->addStretch(1);

    statusLabel = new QLabel(tr("Drag to pan, wheel to zoom. Make notes in the notes window."), this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setWordWrap(true);

    auto *board = new QVBoxLayout;
    board->addWidget(view, 1);
    board->addWidget(statusLabel);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(board, 1);
    layout->addLayout(side);

    // Pushes the initial, all-checked layer set into the view.
    layersChanged();
    resize(900, 640);

    // The notes window: edit mode, a window of its own that belongs to the host.
    notes = new WdgNotes(notesFile, 0, this);
    // A separate top-level window that is still a child of the host.
    notes->setWindowFlag(Qt::Window);
    if (notes->windowTitle().isEmpty())
        notes->setWindowTitle(tr("Notes"));
    notes->resize(1000, 700);
    connect(notes, &WdgNotes::createImage, this, &DemoHost::pictureRequested);
    connect(notes, &WdgNotes::showNotePos, this, &DemoHost::showView);
    connect(notes, &WdgNotes::spaceBarPressed, this, &DemoHost::takePendingPicture);
    connect(view, &BoardView::spacePressed, this, &DemoHost::takePendingPicture);
    connect(takeButton, &QPushButton::clicked, this, &DemoHost::takePicture);
    connect(notesButton, &QPushButton::clicked, this, [this] {
        notes->showNormal();
        notes->raise();
        notes->activateWindow();
    });
}

DemoHost::~DemoHost()
{
    // The notes window goes first, with its quiet save, while the board it may ask about is here.
    delete notes;
}

QCheckBox *DemoHost::layerBox(const QString &name) const
{
    for (QCheckBox *box : layerBoxes) {
        if (box->objectName() == name)
            return box;
    }
    return nullptr;
}

QList<DsvLayer> DemoHost::visibleLayers() const
{
    QList<DsvLayer> shown;
    // Relies on box i belonging to layer i, as the constructor built them.
    for (int i = 0; i < allLayers.size(); ++i) {
        if (layerBoxes.at(i)->isChecked())
            shown << allLayers.at(i);
    }
    return shown;
}

QRectF DemoHost::visibleRect() const
{
    return view->visibleRect();
}

void DemoHost::layersChanged()
{
    view->setLayers(visibleLayers());
}

void DemoHost::pictureRequested()
{
    // With "Hide Window" the notes window went away so that the reviewer can set up the view
    // first; the picture is taken when he says so.
    if (notes->isHidden()) {
        picturePending = true;
        takeButton->setEnabled(true);
        statusLabel->setText(
            tr("Pan, zoom and choose the layers for the note, then press Space or Take Picture."));
        activateWindow();
        view->setFocus();
        return;
    }
    takePicture();
}

void DemoHost::takePicture()
{
    picturePending = false;
    takeButton->setEnabled(false);
    statusLabel->setText(tr("Picture handed to the notes."));
    // The notes window takes the pixmap over and deletes it.
    notes->createdImage(new QPixmap(view->viewport()->grab()), visibleLayers(), visibleRect());
}

void DemoHost::takePendingPicture()
{
    // Space only acts while a request waits.
    if (picturePending)
        takePicture();
}

void DemoHost::showView(const QRectF &rect, const QList<DsvLayer> &layers)
{
    for (int i = 0; i < allLayers.size(); ++i) {
        bool shown = false;
        for (const DsvLayer &layer : layers)
            shown = shown || layer.name == allLayers.at(i).name;
        // Blocks toggled, so layersChanged runs once after the loop instead of once per box.
        const QSignalBlocker quiet(layerBoxes.at(i));
        layerBoxes.at(i)->setChecked(shown);
    }
    layersChanged();
    // zoomTo ignores an empty rectangle, so a screenshot note leaves the zoom as it is.
    view->zoomTo(rect);
    statusLabel->setText(tr("Showing the view of the note."));
}
