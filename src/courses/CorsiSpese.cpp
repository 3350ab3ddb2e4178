// Hours, pupils and the cost sheet of the course card: the boxes' key filters, typing limits and
// focus rules, the computation that keeps every figure up to date with the typed boxes, and the
// defaults that the spending ceilings of the chosen action give the sheet. The figures themselves
// are computed in cents by Preventivo.

#include "courses/Corsi.h"

#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/FileTesto.h"
#include "core/FiltriInput.h"
#include "core/Globali.h"
#include "courses/MassimaliAzione.h"
#include "core/Numeri.h"
#include "courses/Preventivo.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>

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
};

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
        int filtro;   // 0 none, 1 whole numbers, 2 decimals
    };
    const Casella caselle[] = {
        {txtTotIter, 4, 2}, {txtOreFF, 4, 1},   {txtOreStage, 4, 1}, {txtOreFI, 4, 1},       {txtNumAll, 4, 2},
        {txtA1, 7, 2},      {txtnOre, 5, 0},    {TxtNumAllC, 5, 2},  {txtTA1, 7, 2},         {txtTOre, 5, 2},
        {TxtTC1, 5, 2},     {txtProgettazione, 8, 2},
        // Percentages are whole numbers, so that the split, the test for 100 and the stored value
        // read them alike.
        {txt70P, 3, 1},     {txt71P, 3, 1},     {txt72P, 3, 1},      {txt73P, 3, 1},         {txt74P, 3, 1},
    };
    for (const Casella& c : caselle) {
        LimitaDigitazione(c.campo, c.limite);
        if (c.filtro > 0)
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

    if (campo == txtDesQualif) {
        if (e->type() == QEvent::FocusOut && campo->text().contains(QLatin1Char('#')))
            campo->setText(SostituisciTesto(campo->text(), QStringLiteral("#"), QStringLiteral("SHARP")));
        return false;
    }

    RegolaCampo r;
    if (campo == txtTotIter)
        r = {Ingresso::Niente, Uscita::ZeroSeVuota, false};
    else if (campo == txtOreFF || campo == txtOreStage || campo == txtOreFI)
        r = {Ingresso::SvuotaZero, Uscita::ZeroSeVuota, false};
    else if (campo == txtNumAll)
        r = {Ingresso::SvuotaValoreZero, Uscita::ZeroSeVuota, false};
    else if (campo == txtNumAllSS)
        r = {Ingresso::SvuotaZero, Uscita::Niente, false};
    else if (campo == txtA1 || campo == txtTA1 || campo == txtProgettazione)
        r = {Ingresso::Importo, Uscita::Importo, true};
    else if (campo == TxtNumAllC || campo == TxtTC1)
        r = {Ingresso::Niente, Uscita::Niente, true};
    else if (campo == txtTOre)
        r = {Ingresso::SvuotaZero, Uscita::ZeroSeVuota, true};
    else if (campo == txt70P || campo == txt71P || campo == txt72P || campo == txt73P || campo == txt74P)
        r = {Ingresso::SvuotaValoreZero, Uscita::ZeroSeVuota, false};
    else
        return false;

    switch (e->type()) {
    case QEvent::FocusIn:
        if (r.ingresso == Ingresso::SvuotaZero && campo->text() == QLatin1String("0"))
            campo->clear();
        else if (r.ingresso == Ingresso::SvuotaValoreZero && Numeri::Leggi(campo->text()) == 0.0)
            campo->clear();
        else if (r.ingresso == Ingresso::Importo)
            SelezionaImporto(campo);
        break;
    case QEvent::FocusOut:
        if (r.uscita == Uscita::ZeroSeVuota && campo->text().isEmpty())
            campo->setText(QStringLiteral("0"));
        else if (r.uscita == Uscita::Importo)
            FormattaImporto(campo);
        break;
    default:
        if (r.clickSelezionaTutto)
            campo->selectAll();
        break;
    }
    return false;
}

void Corsi::FormattaImporto(QLineEdit* casella)
{
    const auto cent = Numeri::Centesimi(casella->text());
    casella->setText(cent ? importo(*cent) : QStringLiteral("0,00"));
}

void Corsi::SelezionaImporto(QLineEdit* casella)
{
    if (const auto cent = Numeri::Centesimi(casella->text()))
        casella->setText(Numeri::FormattaCentesimi(*cent, Numeri::MascheraModifica));
    // After the mouse press that gave the focus has placed the caret.
    QTimer::singleShot(0, casella, [casella] {
        casella->setCursorPosition(0);
        casella->selectAll();
    });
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

// The sheet's defaults from the ceilings of the chosen action. A new course takes every one of
// them. A stored course keeps what it holds, so that looking at its cost sheet changes nothing:
// only a box left empty takes its default, and the pupils of both rows follow the expected pupils
// when the user changes those (allieviCambiati). While a stored course is being shown, and in an
// application printed in final form, nothing is proposed. The pupils of each row
// are the expected pupils capped by that row's own ceiling, which is the one the check holds them
// against.
void Corsi::IniSpese(bool allieviCambiati)
{
    if (mNessunCorso && !mNuovoCorso)
        return;
    const bool proponi = !mCaricamentoCorso && !gDomandaStampata;
    const auto proponiIn = [&](const QLineEdit* casella, bool ancheScritta) {
        return proponi && (mNuovoCorso || ancheScritta || casella->text().isEmpty());
    };
    try {
        if (proponiIn(txtA1, false))
            txtA1->setText(importo(RecuperaParametroA1(mChiaveAzione, MassimaliAzione::SpesaFormazione)));
        if (proponiIn(txtTA1, false))
            txtTA1->setText(importo(RecuperaParametroA1(mChiaveAzione, MassimaliAzione::SpesaTutoring)));
        const bool formazione = proponiIn(TxtNumAllC, allieviCambiati);
        const bool tutoring = proponiIn(TxtTC1, allieviCambiati);
        if ((formazione || tutoring) && !txtNumAll->text().isEmpty()) {
            const auto previsti = Numeri::Intero16(txtNumAll->text());
            if (!previsti)
                throw Errore(13, QStringLiteral("Tipo non corrispondente"));
            const auto allievi = [&](const QString& codiceSpesa) {
                const qint16 massimo = IniNumAll(mChiaveAzione, codiceSpesa);
                return *previsti <= massimo ? txtNumAll->text() : QString::number(massimo);
            };
            if (formazione)
                TxtNumAllC->setText(allievi(MassimaliAzione::SpesaFormazione));
            if (tutoring)
                TxtTC1->setText(allievi(MassimaliAzione::SpesaTutoring));
        }
    } catch (const Errore& e) {
        erroreProcedura(QStringLiteral("IniSpese"), e);
    }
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
