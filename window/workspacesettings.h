#pragma once

// What the standalone window remembers between sessions in the settings store: where it stood,
// how its panels were split, the drawing style last used, the PDF export's choices and the
// reviewer's name.

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

class QSplitter;
class QWidget;

namespace WorkspaceSettings {

// Where a window remembered at `saved` opens, given the available areas of the screens there are
// now and of the primary one: on the screen it overlaps most, shrunk and moved to lie wholly on
// it; at about 85 % of the primary screen, centred, when nothing was remembered or its screen is gone.
QRect placeWindow(const QRect &saved, const QList<QRect> &screens, const QRect &primary);

// Restores size, position, maximised state and splitter positions (a collapsed panel stays
// collapsed) onto the screens of the running application; call before the window is shown.
void restoreWindow(QWidget *window, QSplitter *splitter);
void saveWindow(const QWidget *window, const QSplitter *splitter);

// The style of new drawings. `valid` is false when none was remembered.
struct Style
{
    bool valid = false;
    QColor lineColor = Qt::black;
    QColor textColor = Qt::black;
    int lineWidth = 3;
    int lineStyle = 1; // Qt::PenStyle
    QFont font;
};
Style loadStyle();
void saveStyle(const Style &style);

// The folder of the last PDF export (empty at first), and whether comments were printed.
QString pdfFolder();
void setPdfFolder(const QString &folder);
bool pdfComments();
void setPdfComments(bool on);

// The name new notes and replies are signed with: the one the user set, else the operating
// system's full user name, else the login name.
QString reviewerName();
// An empty name goes back to the system's.
void setReviewerName(const QString &name);
QString systemUserName();

} // namespace WorkspaceSettings
