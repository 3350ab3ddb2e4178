#include "core/Testo.h"

#include "core/Campi.h"
#include "core/Controlli.h"
#include "core/FileTesto.h"
#include "core/FiltriInput.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/Globali.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Callers hold texts with CR LF line breaks; the box holds "\n". Both lengths count a break as two
// characters, so that the limit is the same whichever side measures it.
QString versoCasella(const QString& testo)
{
    QString t = testo;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

int lunghezzaChiamante(const QString& testoCasella)
{
    return int(testoCasella.size() + testoCasella.count(QLatin1Char('\n')));
}

} // namespace

Testo::Testo(QWidget* parent)
    : platform::ExitOnlyDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setObjectName(QStringLiteral("Testo"));
    setWindowTitle(QStringLiteral("Testo Descrittivo"));

    txtTesto = new QPlainTextEdit(this);
    txtTesto->setObjectName(QStringLiteral("txtTesto"));
    QFont fisso(QStringLiteral("Courier New"), 11);
    fisso.setStyleHint(QFont::TypeWriter);
    txtTesto->setFont(fisso);
    txtTesto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtTesto->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtTesto->setMinimumSize(640, 360);
    txtTesto->installEventFilter(this);

    lblMaxRighe = new QLabel(this);
    lblMaxRighe->setObjectName(QStringLiteral("lblMaxRighe"));
    lblNonModif = new QLabel(QStringLiteral("Testo descrittivo NON MODIFICABILE"), this);
    lblNonModif->setObjectName(QStringLiteral("lblNonModif"));
    QFont grassetto = lblNonModif->font();
    grassetto.setBold(true);
    lblNonModif->setFont(grassetto);
    QPalette rosso = lblNonModif->palette();
    rosso.setColor(QPalette::WindowText, QColor(128, 0, 0));
    lblNonModif->setPalette(rosso);
    lblTesto = new QLabel(this);
    lblTesto->setObjectName(QStringLiteral("lblTesto"));
    lblTesto->setWordWrap(true);
    QFont corsivo = lblTesto->font();
    corsivo.setItalic(true);
    lblTesto->setFont(corsivo);
    QPalette blu = lblTesto->palette();
    blu.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblTesto->setPalette(blu);

    cmdConfTesto = new QPushButton(QStringLiteral("Conferma"), this);
    cmdConfTesto->setObjectName(QStringLiteral("cmdConfTesto"));
    cmAnnTesto = new QPushButton(QStringLiteral("Annulla"), this);
    cmAnnTesto->setObjectName(QStringLiteral("cmAnnTesto"));
    cmdConfTesto->setAutoDefault(false);
    cmAnnTesto->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtTesto);
    auto* riga = new QHBoxLayout;
    riga->addWidget(lblMaxRighe);
    riga->addStretch();
    riga->addWidget(lblNonModif);
    layout->addLayout(riga);
    layout->addWidget(lblTesto);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdConfTesto);
    pulsanti->addWidget(cmAnnTesto);
    layout->addLayout(pulsanti);

    // Pasted text is cut to the room left, as typing is refused beyond the limit.
    connect(txtTesto->document(), &QTextDocument::contentsChange, this, [this](int posizione, int, int aggiunti) {
        if (m_daProgramma || aggiunti <= 0 || lunghezzaChiamante(txtTesto->toPlainText()) <= m_massimo)
            return;
        QTextCursor cursore(txtTesto->document());
        cursore.setPosition(posizione + aggiunti);
        while (aggiunti-- > 0 && lunghezzaChiamante(txtTesto->toPlainText()) > m_massimo)
            cursore.deletePreviousChar();
        AvvisoLimite(txtTesto, m_massimo);
    });
    connect(cmdConfTesto, &QPushButton::clicked, this, [this] { cmdConfTesto_Click(); });
    connect(cmAnnTesto, &QPushButton::clicked, this, [this] { cmAnnTesto_Click(); });
    setExitButton(cmAnnTesto);

    // Opening: the caller's text, caret, caption and limit; then the mode.
    m_daProgramma = true;
    txtTesto->setPlainText(versoCasella(gTesto));
    m_daProgramma = false;
    QTextCursor cursore = txtTesto->textCursor();
    cursore.setPosition(qMin(PosizioneInCasella(gTesto, gTestoSelStart), int(txtTesto->toPlainText().size())));
    txtTesto->setTextCursor(cursore);
    lblTesto->setText(gTestoTitolo);
    // Named as the caller names the text, which its caption shows under it.
    MettiTestoTrasmissibile(txtTesto, gTestoTitolo.simplified());
    lblMaxRighe->setText(QStringLiteral("Numero massimo di righe: ") + QString::number(gTestoMaxRighe));
    m_massimo = gTestoMaxRighe * 70;
    gTestoDigitato = false;

    // Any mode but "READWRITE" shows the text read-only: nothing the caller did not ask for can be
    // changed.
    const bool modificabile = gTestoModo == QLatin1String("READWRITE");
    lblNonModif->setVisible(!modificabile);
    cmdConfTesto->setEnabled(modificabile);
    cmAnnTesto->setText(modificabile ? QStringLiteral("Annulla") : QStringLiteral("Esci"));
    txtTesto->setReadOnly(!modificabile);
    if (!modificabile)
        txtTesto->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFixedSize(sizeHint());
}

QString Testo::testoCasella() const
{
    return TestoMultiriga(txtTesto);
}

void Testo::txtTesto_LostFocus()
{
    const QString prima = txtTesto->toPlainText();
    if (!prima.contains(QLatin1Char('#')))
        return;
    const QString dopo = SostituisciTesto(prima, QStringLiteral("#"), QStringLiteral("SHARP"));
    const int posizione = txtTesto->textCursor().position();
    m_daProgramma = true;
    txtTesto->setPlainText(dopo);
    m_daProgramma = false;
    QTextCursor cursore = txtTesto->textCursor();
    cursore.setPosition(qMin(posizione, int(dopo.size())));
    txtTesto->setTextCursor(cursore);
}

void Testo::cmdConfTesto_Click()
{
    // A click moves the focus off the box first; a button pressed without that must not let a
    // "#" through.
    txtTesto_LostFocus();
    // A text it opened with (an earlier version stored it) may hold what the box's rule refuses.
    if (!ControllaCaratteriCaselle(*this))
        return;
    gTesto = testoCasella();
    gTestoSelStart = 0;
    done(QDialog::Accepted);
}

void Testo::cmAnnTesto_Click()
{
    done(QDialog::Rejected);
}

bool Testo::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != txtTesto)
        return QDialog::eventFilter(watched, e);
    if (e->type() == QEvent::FocusOut) {
        // Left, not merely covered by a message or another window: the text stays as typed.
        if (FocusTraCampi(e))
            txtTesto_LostFocus();
    } else if (e->type() == QEvent::KeyPress && !txtTesto->isReadOnly()) {
        auto* tasto = static_cast<QKeyEvent*>(e);
        QString inserito = tasto->text();
        bool carattere = InserisceTesto(tasto, txtTesto);
        if (tasto->key() == Qt::Key_Return || tasto->key() == Qt::Key_Enter) {
            inserito = QStringLiteral("\n");
            // A new line, as the text field takes it: Enter alone or with Shift.
            const Qt::KeyboardModifiers tasti = tasto->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
            carattere = tasti == Qt::NoModifier || tasti == Qt::ShiftModifier;
        }
        if (carattere) {
            const QString selezione = txtTesto->textCursor().selectedText();
            const int dopo = lunghezzaChiamante(txtTesto->toPlainText()) - lunghezzaChiamante(selezione)
                             + lunghezzaChiamante(inserito);
            if (dopo > m_massimo) {
                AvvisoLimite(txtTesto, m_massimo);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}
