/*
 * Shows the application's dialogs with the widget toolkit. Each method builds a message box, file,
 * page setup, colour, input or custom dialog, runs it modally and turns the outcome into the plain
 * value the Dialogs interface returns. makeDefault installs one shared instance through
 * Dialogs::setDefault. Progress is the exception: progress returns a DialogProgress whose dialog
 * lives while the caller keeps it, driven through advance and setLabel.
 */
#include "window/widgetdialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The suffix of a name filter's first pattern: "csv" for "CSV table (*.csv)", none for "All (*)".
QString filterSuffix(const QString &filter)
{
    // Static so the expression is compiled once. Only the first "*.word" counts, so "Images (*.png
    // *.jpg)" yields "png". A filter without such a pattern yields an empty suffix, which leaves
    // typed names as they are.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

QMessageBox::Icon toBoxIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}
// A QProgressDialog that appears only after a short delay; its modality keeps the user out of the
// window while the work runs, and setValue lets the Cancel button be pressed.
class DialogProgress : public Progress
{
public:
    // The range runs from 0 to at least 1, since a total of 0 or less becomes 1. Without
    // cancellable, the null button text leaves the dialog with no Cancel button.
    explicit DialogProgress(const Dialogs::ProgressRequest &request)
        : dialog(request.label, request.cancellable ? QObject::tr("Cancel") : QString(), 0,
                 std::max(request.total, 1), request.parent)
    {
        dialog.setWindowTitle(request.title);
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setMinimumDuration(ShowAfterMs);
        // Because the dialog neither closes nor resets when the value reaches the maximum, it
        // stays on screen until this object is destroyed.
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        dialog.setValue(0);
    }
    bool advance(int done) override
    {
        // Out-of-range counts are clamped: with a total of 100, 150 shows as 100 and -5 as 0.
        // Returns false once Cancel was pressed.
        dialog.setValue(std::clamp(done, 0, dialog.maximum()));
        return !dialog.wasCanceled();
    }
    void setLabel(const QString &label) override { dialog.setLabelText(label); }
    bool cancelled() const override { return dialog.wasCanceled(); }

private:
    static constexpr int ShowAfterMs = 400;
    QProgressDialog dialog;
};

} // namespace

void WidgetDialogs::makeDefault()
{
    // This function-local static is one instance for the whole run, so the pointer given to
    // setDefault never dangles, and a second call reinstalls the same object.
    static WidgetDialogs widgetDialogs;
    Dialogs::setDefault(&widgetDialogs);
}

std::unique_ptr<Progress> WidgetDialogs::progress(const ProgressRequest &request)
{
    return std::make_unique<DialogProgress>(request);
}

QMessageBox::StandardButton WidgetDialogs::message(const Message &m)
{
    QMessageBox box(toBoxIcon(m.icon), m.title, m.text, m.buttons, m.parent);
    box.setDefaultButton(m.defaultButton);
    QCheckBox *option = nullptr;
    // The check box appears only with both a text and a place to store its state, and it starts
    // from that stored state.
    if (!m.checkBoxText.isEmpty() && m.checkBox) {
        option = new QCheckBox(m.checkBoxText, &box);
        option->setChecked(*m.checkBox);
        box.setCheckBox(option);
    }
    const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
    // The state is written back whichever button closed the box.
    if (option)
        *m.checkBox = option->isChecked();
    return answer;
}

QString WidgetDialogs::openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString WidgetDialogs::saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter)
{
    // A name typed without a suffix gets the one of the file type chosen below it, so that "CSV
    // table" writes a table; the dialog then asks before it replaces a file of the whole name.
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The first suffix comes from the filter selected when the dialog opens, and the connection
    // below keeps it in step with later choices.
    dialog.setDefaultSuffix(filterSuffix(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString &chosen) { dialog.setDefaultSuffix(filterSuffix(chosen)); });
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

QString WidgetDialogs::existingDirectory(QWidget *parent, const QString &caption, const QString &dir,
                                         QFileDialog::Options options)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir, options);
}

bool WidgetDialogs::pageSetup(QPrinter *printer, QWidget *parent)
{
    QPageSetupDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

QAction *WidgetDialogs::popupMenu(QMenu *menu, const QPoint &pos)
{
    // A null menu shows nothing and returns null.
    return menu ? menu->exec(pos) : nullptr;
}

bool WidgetDialogs::text(QWidget *parent, const QString &title, const QString &label, QString *value)
{
    bool accepted = false;
    // The current value seeds the field, so value must not be null. It is replaced only on OK.
    const QString answer = QInputDialog::getText(parent, title, label, QLineEdit::Normal, *value, &accepted);
    if (accepted)
        *value = answer;
    return accepted;
}

QColor WidgetDialogs::color(QWidget *parent, const QString &title, const QColor &initial)
{
    return QColorDialog::getColor(initial, parent, title);
}

Dialogs::LengthAnswer WidgetDialogs::length(const LengthRequest &request)
{
    QDialog dialog(request.parent);
    dialog.setWindowTitle(request.title);
    auto *value = new QDoubleSpinBox(&dialog);
    // The spin box starts at 0, the bottom of its range, so the user has to type a length.
    value->setRange(0.0, 1e6);
    value->setDecimals(4);
    auto *unit = new QComboBox(&dialog);
    unit->addItems(request.units);
    unit->setCurrentIndex(request.unit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addWidget(value, 1);
    row->addWidget(unit);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(request.label, &dialog));
    layout->addLayout(row);
    layout->addWidget(buttons);
    value->setFocus();
    // Cancel and an accepted 0 both return the default answer, so a true result always carries a
    // positive value together with the chosen unit's index.
    if (dialog.exec() != QDialog::Accepted || value->value() <= 0.0)
        return {};
    return {true, value->value(), unit->currentIndex()};
}
