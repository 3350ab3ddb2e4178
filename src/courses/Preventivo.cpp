/*
 * Runs the cost calculation on the card's inputs and writes the results back into the card as
 * text. Amounts stay whole cents until they are formatted, and the three limit functions also work
 * on cents.
 */
#include "courses/Preventivo.h"

#include "core/Numeri.h"

namespace Preventivo {

void Ricalcola(SchedaCorso& s)
{
    const Figure f = Calcola(s.ingressi);
    s.txtTotIter = QString::number(f.totaleOre);
    s.txtnOre = f.oreFormazione;
    // s.importi must have room for every amount in f.importi, since the two are matched by index.
    for (size_t i = 0; i < f.importi.size(); ++i)
        s.importi[i] = Numeri::FormattaCentesimi(f.importi[i], Numeri::MascheraImporto);
    s.lbla11Tot = Numeri::FormattaCentesimi(f.formazione, Numeri::MascheraTotale);
    s.lblTa11Tot = Numeri::FormattaCentesimi(f.tutoring, Numeri::MascheraTotale);
    // Added in cents, not from the two formatted texts above.
    s.lbla1tot = Numeri::FormattaCentesimi(f.formazione + f.tutoring, Numeri::MascheraTotale);
    s.lblTot = Numeri::FormattaCentesimi(f.corso, Numeri::MascheraTotale);
    s.lblTotAnno = Numeri::FormattaCentesimi(f.ripartito, Numeri::MascheraTotale);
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
