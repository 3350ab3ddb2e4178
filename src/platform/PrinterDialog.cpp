/*
 * Lets the user pick a printer from a list of names. The static choose gathers the names, the
 * default and the session's current printer from Office, runs the dialog through Modal and hands
 * the result back to Office only after acceptance. The constructor works from its arguments alone
 * and calls nothing in Office, so a cancelled dialog leaves the session's printer as it was.
 */
#include "platform/PrinterDialog.h"

#include "platform/HighlightedRow.h"
#include "platform/Modal.h"
#include "platform/Office.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

PrinterDialog::PrinterDialog(const QStringList& printers, const QString& defaultPrinter, const QString& current,
                             QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PrinterDialog"));
    setWindowTitle(QStringLiteral("Imposta stampante"));
    auto* label = new QLabel(QStringLiteral("Stampante:"), this);
    printersList = new QListWidget(this);
    printersList->setObjectName(QStringLiteral("printers"));
    keepCurrentRowHighlighted(printersList);
    note = new QLabel(this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(printersList);
    layout->addWidget(note);
    layout->addWidget(buttons);
    label->setBuddy(printersList);

    for (const QString& name : printers) {
        auto* item = new QListWidgetItem(name == defaultPrinter ? name + QStringLiteral("  (predefinita)") : name,
                                         printersList);
        // The mark for the default is in the shown text only: a default "Laser" reads "Laser
        // (predefinita)", while the data that chosen returns stays "Laser".
        item->setData(Qt::UserRole, name);
    }
    const QString wanted = printers.contains(current) ? current : defaultPrinter;
    // indexOf gives -1 when the wanted name is not listed, and max turns that into the first row.
    // With printers A, B, C, default B and current X, wanted is B and row 1 is selected.
    printersList->setCurrentRow(std::max(0, static_cast<int>(printers.indexOf(wanted))));
    if (printers.isEmpty()) {
        note->setText(QStringLiteral("Nessuna stampante installata: si stampa sulla destinazione predefinita del "
                                     "sistema, se ce n'è una."));
        buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    } else {
        note->setText(QStringLiteral("La scelta vale fino alla chiusura del programma; la stampante predefinita del "
                                     "sistema non cambia."));
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(printersList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(420, 300);
}

QString PrinterDialog::chosen() const
{
    // An empty list has no current item; the empty string then tells choose that nothing was
    // picked.
    const QListWidgetItem* item = printersList->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

bool PrinterDialog::choose(QWidget* parent)
{
    PrinterDialog dialog(Office::printers(), Office::defaultPrinter(), Office::sessionPrinter(), parent);
    // The dialog is a local object, so its list can still be read once exec has returned.
    if (Modal::exec(dialog) != QDialog::Accepted || dialog.chosen().isEmpty())
        return false;
    Office::setSessionPrinter(dialog.chosen());
    return true;
}

} // namespace platform
