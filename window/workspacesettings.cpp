/*
 * Keeps the standalone window's state in QSettings under the fixed keys below and reads it back.
 * restoreWindow passes the stored geometry and the current screens to placeWindow, which works on
 * plain rectangles, then sizes, moves and maximises the window. saveWindow writes the same keys.
 * Each function opens its own default-constructed QSettings, so all of them share the store named
 * by the application's organization and application names.
 */
#include "window/workspacesettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QWidget>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

// Renaming a key loses whatever earlier sessions stored under it.
const QString GeometryKey = QStringLiteral("workspace/geometry");
const QString MaximizedKey = QStringLiteral("workspace/maximized");
const QString SplitterKey = QStringLiteral("workspace/splitter");
const QString LineColorKey = QStringLiteral("style/linecolor");
const QString TextColorKey = QStringLiteral("style/textcolor");
const QString LineWidthKey = QStringLiteral("style/linewidth");
const QString LineStyleKey = QStringLiteral("style/linestyle");
const QString FontKey = QStringLiteral("style/font");
const QString PdfFolderKey = QStringLiteral("pdf/folder");
const QString PdfCommentsKey = QStringLiteral("pdf/comments");
const QString ReviewerNameKey = QStringLiteral("review/name");

constexpr double FirstStartShare = 0.85;

// The area is taken in 64 bits so large rectangles cannot overflow int. Disjoint rectangles give
// 0.
qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

} // namespace

namespace WorkspaceSettings {

QRect placeWindow(const QRect &saved, const QList<QRect> &screens, const QRect &primary)
{
    const QRect *best = nullptr;
    // An invalid rectangle, as when nothing was stored, or one touching no screen leaves best
    // null. Among the screens it touches, the first with the largest overlap wins a tie.
    if (saved.isValid()) {
        for (const QRect &screen : screens) {
            if (overlap(saved, screen) > 0 && (!best || overlap(saved, screen) > overlap(saved, *best)))
                best = &screen;
        }
    }
    if (!best) {
        // A 1920x1080 primary area gives a 1632x918 rectangle centred on it.
        QRect first(QPoint(0, 0), primary.size() * FirstStartShare);
        first.moveCenter(primary.center());
        return first;
    }
    // Shrinking first keeps each clamp's lower bound at or below its upper one. A 400x300 window
    // saved at x 1800 on a 1920-wide screen at 0 moves to x 1520.
    QRect placed(saved.topLeft(), saved.size().boundedTo(best->size()));
    placed.moveLeft(std::clamp(placed.left(), best->left(), best->right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), best->top(), best->bottom() + 1 - placed.height()));
    return placed;
}

void restoreWindow(QWidget *window, QSplitter *splitter)
{
    QSettings settings;
    QList<QRect> screens;
    const QList<QScreen *> all = QGuiApplication::screens();
    for (const QScreen *screen : all)
        screens << screen->availableGeometry();
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QRect placed = placeWindow(settings.value(GeometryKey).toRect(), screens,
                                     primary ? primary->availableGeometry() : QRect(0, 0, 1024, 768));
    window->resize(placed.size().expandedTo(window->minimumSize()));
    window->move(placed.topLeft());
    // Maximising after the move keeps the placed rectangle as the size the window returns to when
    // it is restored.
    if (settings.value(MaximizedKey).toBool())
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    if (splitter && !splitter->restoreState(settings.value(SplitterKey).toByteArray())) {
        // The page gets the room; the comment keeps a column beside it.
        const int comment = 300;
        // This runs when no usable state was stored. A 1200-wide window gives sizes {700, 300}; an
        // 800-wide one keeps the 400 minimum, giving {400, 300}.
        splitter->setSizes({std::max(placed.width() - comment - 200, 400), comment});
    }
}

void saveWindow(const QWidget *window, const QSplitter *splitter)
{
    QSettings settings;
    // A maximised window comes back maximised over the size it had before.
    settings.setValue(GeometryKey,
                      window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry());
    settings.setValue(MaximizedKey, window->isMaximized());
    if (splitter)
        settings.setValue(SplitterKey, splitter->saveState());
}

Style loadStyle()
{
    QSettings settings;
    Style style;
    // Only the line colour decides whether a style counts as stored.
    style.valid = settings.contains(LineColorKey);
    if (!style.valid)
        return style;
    style.lineColor = settings.value(LineColorKey).value<QColor>();
    style.textColor = settings.value(TextColorKey).value<QColor>();
    // Stored values are clamped, so a width of 0 loads as 1, and the pen style stays between solid
    // and dash-dot-dot, 1 to 5.
    style.lineWidth = std::clamp(settings.value(LineWidthKey, 3).toInt(), 1, 99);
    style.lineStyle = std::clamp(settings.value(LineStyleKey, 1).toInt(), 1, 5);
    style.font.fromString(settings.value(FontKey).toString());
    return style;
}

void saveStyle(const Style &style)
{
    QSettings settings;
    settings.setValue(LineColorKey, style.lineColor);
    settings.setValue(TextColorKey, style.textColor);
    settings.setValue(LineWidthKey, style.lineWidth);
    settings.setValue(LineStyleKey, style.lineStyle);
    settings.setValue(FontKey, style.font.toString());
}

QString pdfFolder()
{
    return QSettings().value(PdfFolderKey).toString();
}

void setPdfFolder(const QString &folder)
{
    QSettings().setValue(PdfFolderKey, folder);
}

bool pdfComments()
{
    return QSettings().value(PdfCommentsKey, false).toBool();
}

void setPdfComments(bool on)
{
    QSettings().setValue(PdfCommentsKey, on);
}

QString reviewerName()
{
    // A name made only of spaces counts as unset.
    const QString name = QSettings().value(ReviewerNameKey).toString().trimmed();
    return name.isEmpty() ? systemUserName() : name;
}

void setReviewerName(const QString &name)
{
    if (name.trimmed().isEmpty())
        QSettings().remove(ReviewerNameKey);
    else
        QSettings().setValue(ReviewerNameKey, name.trimmed());
}

QString systemUserName()
{
#ifdef Q_OS_UNIX
    // If getpwuid returns null, or the entry has no full or login name, the USER variable is used,
    // and that may be empty.
    if (const passwd *user = getpwuid(getuid())) {
        // The full name is the first field of the comma-separated GECOS entry.
        const QString fullName =
            QString::fromLocal8Bit(user->pw_gecos ? user->pw_gecos : "").section(QLatin1Char(','), 0, 0);
        if (!fullName.trimmed().isEmpty())
            return fullName.trimmed();
        if (user->pw_name && *user->pw_name)
            return QString::fromLocal8Bit(user->pw_name);
    }
    return qEnvironmentVariable("USER");
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

} // namespace WorkspaceSettings
