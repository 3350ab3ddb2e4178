#include "courses/Preventivo.h"

#include "core/Numeri.h"

#include <limits>

namespace Preventivo {

qint64 ImportoLetto(QStringView testo)
{
    return Numeri::CentesimiOZero(testo);
}

qint32 OreLette(QStringView testo)
{
    const auto numero = Numeri::Leggi(testo);
    return numero ? Numeri::Intero32(*numero).value_or(0) : 0;
}

qint16 AllieviLetti(QStringView testo)
{
    const auto numero = Numeri::Leggi(testo);
    return numero ? Numeri::Intero16(*numero).value_or(0) : 0;
}

qint16 PercentualeLetta(QStringView testo)
{
    const qint32 cifre = Numeri::CifreIniziali(testo);
    return cifre > std::numeric_limits<qint16>::max() ? std::numeric_limits<qint16>::max() : static_cast<qint16>(cifre);
}

qint64 TotaleRiga(qint64 costoOrario, qint64 ore, qint64 allievi)
{
    const __int128 prodotto = static_cast<__int128>(costoOrario) * ore * allievi;
    if (prodotto > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (prodotto < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(prodotto);
}

Ripartizione Ripartisci(qint64 totale, const std::array<QString, NumeroVoci>& percentuali)
{
    Ripartizione r;
    qint64 somma = 0;
    int sommaPercentuali = 0;
    bool tuttePiene = true;
    for (int i = 0; i < NumeroVoci; ++i) {
        const qint16 p = PercentualeLetta(percentuali[static_cast<size_t>(i)]);
        r.importi[static_cast<size_t>(i)] = Numeri::Quota(totale, p);
        somma += r.importi[static_cast<size_t>(i)];
        sommaPercentuali += p;
        tuttePiene = tuttePiene && !percentuali[static_cast<size_t>(i)].isEmpty();
    }
    if (tuttePiene && sommaPercentuali == 100) {
        r.residuo = totale - somma;
        r.importi[VoceRealizzazione] += r.residuo;
    }
    return r;
}

qint64 Residuo(qint64 totale, const std::array<QString, NumeroVoci>& percentuali)
{
    return Ripartisci(totale, percentuali).residuo;
}

void Ricalcola(SchedaCorso& s)
{
    s.txtTotIter = QString::number(qint64(OreLette(s.txtOreFF)) + OreLette(s.txtOreStage) + OreLette(s.txtOreFI));
    s.txtnOre = s.txtOreFF;
    const qint64 formazione = TotaleRiga(ImportoLetto(s.txtA1), OreLette(s.txtnOre), AllieviLetti(s.TxtNumAllC));
    const qint64 tutoring = TotaleRiga(ImportoLetto(s.txtTA1), OreLette(s.txtTOre), AllieviLetti(s.TxtTC1));
    const qint64 corso = formazione + tutoring + ImportoLetto(s.txtProgettazione);
    const Ripartizione r = Ripartisci(corso, s.percentuali);
    qint64 ripartito = 0;
    for (size_t i = 0; i < r.importi.size(); ++i) {
        s.importi[i] = Numeri::FormattaCentesimi(r.importi[i], Numeri::MascheraImporto);
        ripartito += r.importi[i];
    }
    s.lbla11Tot = Numeri::FormattaCentesimi(formazione, Numeri::MascheraTotale);
    s.lblTa11Tot = Numeri::FormattaCentesimi(tutoring, Numeri::MascheraTotale);
    s.lbla1tot = Numeri::FormattaCentesimi(formazione + tutoring, Numeri::MascheraTotale);
    s.lblTot = Numeri::FormattaCentesimi(corso, Numeri::MascheraTotale);
    s.lblTotAnno = Numeri::FormattaCentesimi(ripartito, Numeri::MascheraTotale);
}

qint64 LimiteProgettazione(qint64 totaleFormazioneTutoring)
{
    return Numeri::Quota(totaleFormazioneTutoring, 15);
}

qint64 MinimoRealizzazione(qint64 totaleCorso)
{
    return Numeri::Quota(totaleCorso, 50);
}

qint64 MassimoIndiretti(qint64 totaleCorso)
{
    return Numeri::Quota(totaleCorso, 20);
}

} // namespace Preventivo
