// Hours, pupils and the cost sheet of the course card: the boxes' key filters, typing limits and
// focus rules (a figure read as typed when its box is left, or refused there), the computation
// that keeps every figure up to date with the typed boxes, and the defaults that the spending
// ceilings of the chosen action give the sheet. The figures themselves are computed in cents by
// Preventivo.

#include "courses/Corsi.h"

#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/FileTesto.h"
#include "core/FiltriInput.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/Globali.h"
#include "courses/MassimaliAzione.h"
#include "core/Numeri.h"
#include "courses/Preventivo.h"
#include "courses/VerificaCorso.h"
#include "platform/Busy.h"
#include "platform/CommandGuard.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>

#include <optional>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

// How a box treats the focus and the mouse.
enum class Ingresso { Niente, SvuotaZero, SvuotaValoreZero, Importo };
enum class Uscita { Niente, ZeroSeVuota, Importo };

struct RegolaCampo {
    Ingresso ingresso = Ingresso::Niente;
    Uscita uscita = Uscita::Niente;
    bool clickSelezionaTutto = false;
    // A figure's box read as typed when it is left: the decimals it takes (2 an amount, 0 a whole
    // number, as its column holds it); -1 for the others. Its refusal names it as the course
    // check does (VerificaCorso::Cifre).
    int decimali = -1;
};

// The rules of the card's boxes of hours, pupils and costs; no value for the other controls.
std::optional<RegolaCampo> regolaDi(const Corsi& c, const QObject* campo)
{
    if (campo == c.txtTotIter)
        return RegolaCampo{Ingresso::Niente, Uscita::ZeroSeVuota, false};
    if (campo == c.txtOreFF || campo == c.txtOreStage || campo == c.txtOreFI)
        return RegolaCampo{Ingresso::SvuotaZero, Uscita::ZeroSeVuota, false};
    if (campo == c.txtNumAll)
        return RegolaCampo{Ingresso::SvuotaValoreZero, Uscita::ZeroSeVuota, false, 0};
    if (campo == c.txtNumAllSS)
        return RegolaCampo{Ingresso::SvuotaZero, Uscita::Niente, false};
    if (campo == c.txtA1)
        return RegolaCampo{Ingresso::Importo, Uscita::Importo, true, 2};
    if (campo == c.txtTA1)
        return RegolaCampo{Ingresso::Importo, Uscita::Importo, true, 2};
    if (campo == c.txtProgettazione)
        return RegolaCampo{Ingresso::Importo, Uscita::Importo, true, 2};
    if (campo == c.TxtNumAllC)
        return RegolaCampo{Ingresso::Niente, Uscita::Niente, true, 0};
    if (campo == c.TxtTC1)
        return RegolaCampo{Ingresso::Niente, Uscita::Niente, true, 0};
    if (campo == c.txtTOre)
        return RegolaCampo{Ingresso::SvuotaZero, Uscita::ZeroSeVuota, true, 0};
    for (const QLineEdit* p : c.percentuali()) {
        if (campo == p)
            return RegolaCampo{Ingresso::SvuotaValoreZero, Uscita::ZeroSeVuota, false};
    }
    return std::nullopt;
}

void erroreProcedura(const QString& routine, const Errore& e)
{
    ErroreProcedura(QStringLiteral("Corsi"), routine, e);
}

QString importo(qint64 centesimi)
{
    return Numeri::FormattaCentesimi(centesimi, Numeri::MascheraImporto);
}

} // namespace

void Corsi::collegaSpese()
{
    struct Casella {
        QLineEdit* campo;
        int limite;
        int filtro;   // 0 none, 1 whole numbers, 2 decimals (with "." turned into ","), 3 a figure
    };
    const Casella caselle[] = {
        {txtTotIter, 4, 2}, {txtOreFF, 4, 1},   {txtOreStage, 4, 1}, {txtOreFI, 4, 1},       {txtNumAll, 4, 3},
        {txtA1, 7, 3},      {txtnOre, 5, 0},    {TxtNumAllC, 5, 3},  {txtTA1, 7, 3},         {txtTOre, 5, 3},
        {TxtTC1, 5, 3},     {txtProgettazione, 8, 3},
        // Percentages are whole numbers, so that the split, the test for 100 and the stored value
        // read them alike.
        {txt70P, 3, 1},     {txt71P, 3, 1},     {txt72P, 3, 1},      {txt73P, 3, 1},         {txt74P, 3, 1},
    };
    for (const Casella& c : caselle) {
        LimitaDigitazione(c.campo, c.limite);
        if (c.filtro == 3)
            MettiCifra(c.campo);
        else if (c.filtro > 0)
            MettiSoloNumeri(c.campo, c.filtro == 1);
        c.campo->installEventFilter(this);
    }
    for (QLineEdit* c : {txtNumAllSS, txtDesQualif})
        c->installEventFilter(this);

    // Every figure of the sheet follows from the typed boxes alone: the boxes that the computation
    // writes (the hours of the training row, the split amounts) start nothing.
    for (QLineEdit* c : mCaselleIngressi)
        connect(c, &QLineEdit::textChanged, this, &Corsi::CalcolaPreventivo);
    connect(txtNumAll, &QLineEdit::textChanged, this, [this] { IniSpese(true); });
}

bool Corsi::eventFilter(QObject* watched, QEvent* e)
{
    if (filtroCampo(watched, e) || filtroDelega(watched, e))
        return true;
    return platform::ExitOnlyDialog::eventFilter(watched, e);
}

bool Corsi::filtroCampo(QObject* oggetto, QEvent* e)
{
    auto* campo = qobject_cast<QLineEdit*>(oggetto);
    if (!campo || (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut
                   && e->type() != QEvent::MouseButtonRelease))
        return false;
    // A message box or a menu that comes and goes while the user types is no leaving and no
    // entering: the text and the caret stay as they were. Nor is the focus given back to a box
    // for its correction an entering (FuocoDopoRifiuto).
    if (e->type() != QEvent::MouseButtonRelease && !FocusTraCampi(e))
        return false;

    if (campo == txtDesQualif) {
        if (e->type() == QEvent::FocusOut)
            lasciaCasella(campo);
        return false;
    }

    const std::optional<RegolaCampo> r = regolaDi(*this, campo);
    if (!r)
        return false;

    switch (e->type()) {
    case QEvent::FocusIn:
        if (r->ingresso == Ingresso::SvuotaZero && campo->text() == QLatin1String("0"))
            campo->clear();
        else if (r->ingresso == Ingresso::SvuotaValoreZero && Numeri::Leggi(campo->text()) == 0.0)
            campo->clear();
        else if (r->ingresso == Ingresso::Importo)
            SelezionaImporto(campo);
        break;
    case QEvent::FocusOut:
        if (!lasciaCasella(campo))
            rifiutaLasciata(campo);
        break;
    default:
        if (r->clickSelezionaTutto)
            campo->selectAll();
        break;
    }
    return false;
}

bool Corsi::lasciaCasella(QLineEdit* campo)
{
    if (campo == txtDesQualif) {
        if (campo->text().contains(QLatin1Char('#')))
            campo->setText(SostituisciTesto(campo->text(), QStringLiteral("#"), QStringLiteral("SHARP")));
        return true;
    }
    const std::optional<RegolaCampo> r = regolaDi(*this, campo);
    if (!r)
        return true;
    if (r->uscita == Uscita::Importo)
        return FormattaImporto(campo);
    if (r->uscita == Uscita::ZeroSeVuota && campo->text().isEmpty()) {
        campo->setText(QStringLiteral("0"));
        return true;
    }
    if (r->decimali < 0 || campo->text().isEmpty())
        return true;
    const Numeri::Cifra cifra = Numeri::LeggiCifra(campo->text(), r->decimali);
    if (cifra.esito != Numeri::Cifra::Esito::Letta)
        return false;
    const QString forma = QString::number(cifra.unita);
    if (forma != campo->text())
        campo->setText(forma);
    return true;
}

bool Corsi::FormattaImporto(QLineEdit* casella)
{
    if (casella->text().isEmpty()) {
        casella->setText(QStringLiteral("0,00"));
        return true;
    }
    const Numeri::Cifra cent = Numeri::LeggiCifra(casella->text(), 2);
    if (cent.esito != Numeri::Cifra::Esito::Letta)
        return false;
    // Unchanged, a box's text is not set again: that would run the computation for nothing.
    if (const QString forma = importo(cent.unita); forma != casella->text())
        casella->setText(forma);
    return true;
}

void Corsi::SelezionaImporto(QLineEdit* casella)
{
    const Numeri::Cifra cent = Numeri::LeggiCifra(casella->text(), 2);
    if (cent.esito == Numeri::Cifra::Esito::Letta)
        casella->setText(Numeri::FormattaCentesimi(cent.unita, Numeri::MascheraModifica));
    // After the mouse press that gave the focus has placed the caret.
    QTimer::singleShot(0, casella, [casella] {
        casella->setCursorPosition(0);
        casella->selectAll();
    });
}

// Left by a click or a key, the box does not take the focus back at once: the event that moved it
// (a click in another box, the tab strip changing the page) is let finish, and the refusal comes
// after it. A command that starts meanwhile refuses the figure itself (caselleLasciate).
void Corsi::rifiutaLasciata(QLineEdit* campo)
{
    mCifraDaRifiutare = campo;
    QTimer::singleShot(0, campo, [this, campo] {
        if (mCifraDaRifiutare != campo)
            return;
        mCifraDaRifiutare = nullptr;
        if (mComandi->running() || !isVisible() || !campo->isEnabled() || campo->hasFocus() || cifraLetta(campo))
            return;
        rifiutaCifra(campo);
    });
}

bool Corsi::cifraLetta(const QLineEdit* campo) const
{
    const std::optional<RegolaCampo> r = regolaDi(*this, campo);
    return !r || r->decimali < 0 || campo->text().isEmpty()
        || Numeri::LeggiCifra(campo->text(), r->decimali).esito == Numeri::Cifra::Esito::Letta;
}

void Corsi::rifiutaCifra(QLineEdit* campo)
{
    mCifraDaRifiutare = nullptr;
    const std::optional<RegolaCampo> r = regolaDi(*this, campo);
    const VerificaCorso::Cifra* cifra = VerificaCorso::CifraDi(campo->objectName());
    if (!r || !cifra)
        return;
    const QString testo = campo->text();
    // A figure with a sign is the check's fault, whichever meets it first: one box tells it.
    if (VerificaCorso::ConSegno(testo)) {
        mostraEsito(VerificaCorso::RifiutoSegno(testo, *cifra));
        return;
    }
    QString messaggio = QStringLiteral("Il valore \"") + testo + QStringLiteral("\" del campo \"")
                        + QString::fromUtf8(cifra->nome) + QStringLiteral("\" ");
    if (r->decimali == 0)
        messaggio += QStringLiteral("non è un numero intero.\r\nScrivere solo le cifre, senza decimali (ad esempio 15).");
    else if (Numeri::LeggiCifra(testo, r->decimali).esito == Numeri::Cifra::Esito::TroppiDecimali)
        messaggio += QStringLiteral("ha più di due decimali.\r\n"
                                    "Un importo ha al massimo due decimali (ad esempio 1.000,50).");
    else
        messaggio += QStringLiteral("non è un importo.\r\nScrivere la virgola prima dei decimali e, se si vuole, il punto "
                                    "tra le migliaia (ad esempio 1.000,50).");
    platform::Busy::clear();
    MsgBox(messaggio, Msg::Exclamation, QStringLiteral("Campo Numerico"));
    for (int i = 0; i < SSTab1->count(); ++i) {
        if (SSTab1->widget(i)->isAncestorOf(campo))
            MostraScheda(i);
    }
    // Back for correction with the text the user left there, selected. A box entered on the way
    // (Tab to the next box) is left when the focus comes back here, and its leaving rule runs
    // (FocusTraCampi).
    FuocoDopoRifiuto(campo);
}

QLineEdit* Corsi::cifraNonLetta() const
{
    auto* attiva = qobject_cast<QLineEdit*>(focusWidget());
    if (attiva && !cifraLetta(attiva))
        return attiva;
    for (QLineEdit* campo : {txtNumAll, txtA1, TxtNumAllC, txtTA1, txtTOre, TxtTC1, txtProgettazione}) {
        if (campo->isEnabled() && !campo->isReadOnly() && !cifraLetta(campo))
            return campo;
    }
    return nullptr;
}

bool Corsi::caselleLasciate()
{
    if (QLineEdit* campo = cifraNonLetta()) {
        rifiutaCifra(campo);
        return false;
    }
    if (auto* attiva = qobject_cast<QLineEdit*>(focusWidget()))
        lasciaCasella(attiva);
    mCifraDaRifiutare = nullptr;
    return true;
}

void Corsi::CalcolaPreventivo()
{
    SchedaCorso scheda = LeggiScheda();
    Preventivo::Ricalcola(scheda);
    txtTotIter->setText(scheda.txtTotIter);
    txtnOre->setText(scheda.txtnOre);
    lbla11Tot->setText(scheda.lbla11Tot);
    lblTa11Tot->setText(scheda.lblTa11Tot);
    lbla1tot->setText(scheda.lbla1tot);
    lblTot->setText(scheda.lblTot);
    const auto voci = importi();
    for (size_t i = 0; i < voci.size(); ++i)
        voci[i]->setText(scheda.importi[i]);
    lblTotAnno->setText(scheda.lblTotAnno);
}

qint64 Corsi::RecuperaParametroA1(const QString& chiave, const QString& codiceSpesa)
{
    try {
        return MassimaliAzione::ParametroA1(DE().CorsiDB, chiave, codiceSpesa).value_or(0);
    } catch (const Errore& e) {
        erroreProcedura(QStringLiteral("RecuperaParametroA1"), e);
        return 0;
    }
}

qint16 Corsi::IniNumAll(const QString& chiave, const QString& codiceSpesa)
{
    try {
        return MassimaliAzione::AllieviMassimi(DE().CorsiDB, chiave, codiceSpesa);
    } catch (const Errore& e) {
        erroreProcedura(QStringLiteral("IniNumAll"), e);
        return 0;
    }
}

// The sheet's defaults from the ceilings of the chosen action, proposed only where the user has
// written nothing: a box left empty, or one still showing what the card proposed there, takes its
// default, so that what the user typed stays however often the cost sheet is looked at, for a new
// course as for a stored one, and a default left alone follows the action chosen since. The pupils
// of both rows follow the expected pupils when the user changes those (allieviCambiati). While a
// stored course is being shown, and in an application printed in final form, nothing is proposed.
// The pupils of each row are the expected pupils capped by that row's own ceiling, which is the one
// the check holds them against.
void Corsi::IniSpese(bool allieviCambiati)
{
    if (mNessunCorso && !mNuovoCorso)
        return;
    const bool proponi = !mCaricamentoCorso && !gDomandaStampata;
    const auto proponiIn = [&](const QLineEdit* casella, bool ancheScritta) {
        return proponi
            && (ancheScritta || casella->text().isEmpty() || casella->text() == mProposte.value(casella));
    };
    const auto proposta = [this](QLineEdit* casella, const QString& testo) {
        mProposte.insert(casella, testo);
        casella->setText(testo);
    };
    try {
        if (proponiIn(txtA1, false))
            proposta(txtA1, importo(RecuperaParametroA1(mChiaveAzione, MassimaliAzione::SpesaFormazione)));
        if (proponiIn(txtTA1, false))
            proposta(txtTA1, importo(RecuperaParametroA1(mChiaveAzione, MassimaliAzione::SpesaTutoring)));
        const bool formazione = proponiIn(TxtNumAllC, allieviCambiati);
        const bool tutoring = proponiIn(TxtTC1, allieviCambiati);
        // Expected pupils still being typed (1. on the way to 1.500) or that the box will refuse
        // when it is left (12,5) give the rows nothing.
        const Numeri::Cifra previsti = Numeri::LeggiCifra(txtNumAll->text(), 0);
        if ((formazione || tutoring) && previsti.esito == Numeri::Cifra::Esito::Letta) {
            const auto allievi = [&](const QString& codiceSpesa) {
                const qint16 massimo = IniNumAll(mChiaveAzione, codiceSpesa);
                return previsti.unita <= massimo ? QString::number(previsti.unita) : QString::number(massimo);
            };
            if (formazione)
                proposta(TxtNumAllC, allievi(MassimaliAzione::SpesaFormazione));
            if (tutoring)
                proposta(TxtTC1, allievi(MassimaliAzione::SpesaTutoring));
        }
    } catch (const Errore& e) {
        erroreProcedura(QStringLiteral("IniSpese"), e);
    }
}

QStringList Corsi::colonneProposte() const
{
    QStringList colonne;
    const QList<Preventivo::ColonnaIngresso>& ingressi = Preventivo::TabellaIngressi();
    for (qsizetype i = 0; i < ingressi.size(); ++i) {
        const QLineEdit* casella = mCaselleIngressi.at(i);
        const auto proposta = mProposte.constFind(casella);
        if (proposta != mProposte.constEnd() && casella->text() == *proposta)
            colonne << ingressi[i].colonna;
    }
    return colonne;
}

void Corsi::AzzeraSpeseNuovoCorso()
{
    txtProgettazione->setText(QStringLiteral("0,00"));
}

void Corsi::SSTab1_Click(int scheda)
{
    if (scheda != 3)
        mContestoAiuto = ContestoAiuto;
    if (scheda == 2)
        IniSpese();
}
