/*
 * Lays out the common frame of the pick-one windows and gathers the ways of ending them. A click
 * on confirm or a double-click on the list ends in the derived window's conferma(), a click on
 * cancel in annulla(). m_chiusura, fixed at construction, decides whether Escape and the close box
 * reject at once or are left to ExitOnlyDialog and the exit button. The constructor builds the
 * outer layout first, since aggiungiRicerca later inserts its row above it.
 */
#include "core/FinestraElenco.h"

#include "core/FiltriInput.h"
#include "core/Immagini.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// CustomizeWindowHint drops the default title bar buttons, so a close box appears only when
// chiusura asks for it.
Qt::WindowFlags bordi(bool chiusura, bool dimensionabile)
{
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (chiusura)
        f |= Qt::WindowCloseButtonHint;
    if (!dimensionabile)
        f |= Qt::MSWindowsFixedSizeDialogHint;
    return f;
}

} // namespace

FinestraElenco::FinestraElenco(QWidget* parent, const QString& nome, const QString& titolo, const Pulsanti& pulsanti)
    : platform::ExitOnlyDialog(parent, bordi(pulsanti.chiusura, pulsanti.dimensionabile))
    , m_chiusura(pulsanti.chiusura)
{
    setObjectName(nome);
    setWindowTitle(titolo);
    m_conferma = new QPushButton(this);
    m_conferma->setObjectName(pulsanti.conferma);
    m_annulla = new QPushButton(this);
    m_annulla->setObjectName(pulsanti.annulla);
    const std::pair<QPushButton*, const char*> facce[] = {{m_conferma, "Conferma"}, {m_annulla, "Annulla"}};
    for (const auto& [b, parola] : facce) {
        // A dialog's push buttons are auto-default unless told otherwise, and Enter in a box would
        // then press one of them.
        b->setAutoDefault(false);
        if (pulsanti.figure) {
            b->setToolTip(QString::fromLatin1(parola));
            b->setIconSize(QSize(32, 32));
        } else {
            b->setText(QString::fromLatin1(parola));
        }
    }
    if (pulsanti.figure) {
        m_conferma->setIcon(Immagini::icona(QStringLiteral("imgConferma")));
        m_annulla->setIcon(Immagini::icona(QStringLiteral("imgAnnulla")));
    }
    // The lambda calls conferma() at the click, when the derived object is complete; it is pure
    // virtual here and must not be called from this constructor.
    connect(m_conferma, &QPushButton::clicked, this, [this] { conferma(); });
    connect(m_annulla, &QPushButton::clicked, this, [this] { annulla(); });
    // With a close box, Escape and the close box cancel without the cancel button's own steps.
    if (!m_chiusura)
        setExitButton(m_annulla);

    m_tutto = new QVBoxLayout(this);
    m_corpo = new QVBoxLayout;
    // Stretch 1 gives the body all the spare height, so a resized window enlarges its list and not
    // the button row.
    m_tutto->addLayout(m_corpo, 1);
    auto* riga = new QHBoxLayout;
    riga->addStretch(1);
    riga->addWidget(m_conferma);
    riga->addWidget(m_annulla);
    m_tutto->addLayout(riga);
}

void FinestraElenco::aggiungiRicerca(const QString& etichetta, const QString& nomeCasella, QLineEdit*& casella,
                                     QPushButton*& pulsanteCerca, std::function<void()> cerca)
{
    casella = new QLineEdit(this);
    casella->setObjectName(nomeCasella);
    pulsanteCerca = new QPushButton(QStringLiteral("Cerca"), this);
    pulsanteCerca->setObjectName(QStringLiteral("cmdCerca2"));
    pulsanteCerca->setToolTip(QStringLiteral("Cerca"));
    pulsanteCerca->setAutoDefault(false);
    auto* riga = new QHBoxLayout;
    riga->addWidget(new QLabel(etichetta, this));
    riga->addWidget(casella, 1);
    riga->addWidget(pulsanteCerca);
    // Index 0 puts the row above the body, which the constructor has already added. The window
    // holds one row: m_ricerca and m_cerca keep only the last one given.
    m_tutto->insertLayout(0, riga);
    MettiMaiuscolo(casella);
    // Qt calls the filter installed last first, so Enter is seen here before any filter that
    // MettiMaiuscolo put on the box.
    casella->installEventFilter(this);
    m_ricerca = casella;
    m_cerca = std::move(cerca);
    connect(pulsanteCerca, &QPushButton::clicked, this, [this] { m_cerca(); });
}

void FinestraElenco::confermaConDoppioClic(QAbstractItemView* lista)
{
    // click() takes the same path as a press with the mouse, and does nothing while the button is
    // disabled.
    connect(lista, &QAbstractItemView::doubleClicked, this, [this] { m_conferma->click(); });
}

void FinestraElenco::sfondoProgramma()
{
    QPalette sfondo = palette();
    sfondo.setBrush(QPalette::Window, QBrush(Immagini::immagine(QStringLiteral("imgSfondoForm"))));
    setPalette(sfondo);
}

void FinestraElenco::annulla()
{
    // The qualified call skips any override of reject(), so the dialog closes with the Rejected
    // result.
    QDialog::reject();
}

bool FinestraElenco::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_ricerca && m_ricerca && e->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(e)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            m_cerca();
            // Enter is consumed here; passed on, it would reach the dialog's own key handling
            // after the search.
            return true;
        }
    }
    return platform::ExitOnlyDialog::eventFilter(watched, e);
}

void FinestraElenco::closeEvent(QCloseEvent* event)
{
    if (!m_chiusura) {
        platform::ExitOnlyDialog::closeEvent(event);
        return;
    }
    event->accept();
    // Called directly, not through annulla(), so that a derived window's cancel steps do not run.
    QDialog::reject();
}

void FinestraElenco::keyPressEvent(QKeyEvent* event)
{
    if (m_chiusura && event->key() == Qt::Key_Escape) {
        QDialog::reject();
        return;
    }
    platform::ExitOnlyDialog::keyPressEvent(event);
}
