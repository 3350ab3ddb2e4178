#include "application/RegoleOperatore.h"

#include "application/Operator.h"
#include "core/Controlli.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QDate>
#include <QTabWidget>

using platform::MsgBox;

namespace RegoleOperatore {

const QList<Regola>& Regole()
{
    static const QList<Regola> tabella{
        {{QStringLiteral("DenominazioneOp")},
         [](Operator& w, const LetturaRegola& c) {
             return w.richiedi(c(QStringLiteral("DenominazioneOp")), QStringLiteral("Inserire denominazione operatore"));
         }},
        {{QStringLiteral("Corrispondenza")},
         [](Operator& w, const LetturaRegola& c) {
             return w.richiedi(c(QStringLiteral("Corrispondenza")),
                               QStringLiteral("Inserire il componente responsabile della corrispondenza"));
         }},
        {{QStringLiteral("LegNome")},
         [](Operator& w, const LetturaRegola& c) {
             return w.richiedi(c(QStringLiteral("LegNome")), QStringLiteral("Inserire il legale rappresentante"));
         }},
        // The birthplace and the province taken with it (from the list of municipalities, or none
        // for a foreign state, whose province box is then disabled). A place that no lookup settled
        // (its lookup failed as the box was left, or the user refused it) is looked up first: the
        // check does not pass while that cannot be done.
        {{QStringLiteral("LegComNasc"), QStringLiteral("LegProvNasc")},
         [](Operator& w, const LetturaRegola& c) {
             QWidget* comune = c(QStringLiteral("LegComNasc"));
             QWidget* provincia = c(QStringLiteral("LegProvNasc"));
             if (!w.LuogoVerificato())
                 return false;
             // The province is not typed: it comes with the birth place, the box to correct.
             if (!TestoCasella(comune).isEmpty() && provincia->isEnabled() && TestoCasella(provincia).isEmpty())
                 return w.rifiuta(QStringLiteral("Inserire la provincia di nascita del legale rappresentante"),
                                  QStringLiteral("Verifica Dati"), comune, 0);
             if (!TestoCasella(provincia).isEmpty() && TestoCasella(comune).isEmpty())
                 return w.rifiuta(QStringLiteral("Inserire il comune di nascita del legale rappresentante"),
                                  QStringLiteral("Verifica Dati"), comune, 0);
             return true;
         }},
        // The chamber of commerce's data, all or none.
        {{QStringLiteral("ProvCCIAA"), QStringLiteral("CodCCIAA"), QStringLiteral("AnnoCCIAA")},
         [](Operator& w, const LetturaRegola& c) {
             const int pieni = !TestoCasella(c(QStringLiteral("ProvCCIAA"))).isEmpty()
                               + !TestoCasella(c(QStringLiteral("CodCCIAA"))).isEmpty()
                               + !TestoCasella(c(QStringLiteral("AnnoCCIAA"))).isEmpty();
             if (pieni != 0 && pieni != 3)
                 return w.rifiuta(QStringLiteral("Inserire tutti i dati relativi alla CCIAA"),
                                  QStringLiteral("Verifica dati"), c(QStringLiteral("ProvCCIAA")), 1);
             return true;
         }},
        // The legal representative's birth date, checked as one date.
        {{QStringLiteral("LegGGNasc"), QStringLiteral("LegMMNasc"), QStringLiteral("LegAAAANasc")},
         [](Operator& w, const LetturaRegola& c) {
             const QString nascita = TestoCasella(c(QStringLiteral("LegGGNasc"))) + QLatin1Char('-')
                                     + TestoCasella(c(QStringLiteral("LegMMNasc"))) + QLatin1Char('-')
                                     + TestoCasella(c(QStringLiteral("LegAAAANasc")));
             if (nascita != QLatin1String("--") && !ControllaDataS(nascita, QStringLiteral("-")))
                 return w.rifiuta(QStringLiteral("Data di nascita del legale\r\nrappresentante non valida"),
                                  QStringLiteral("Verifica dati"), c(QStringLiteral("LegGGNasc")), 0);
             return true;
         }},
        // The previous application's date, checked as one date.
        {{QStringLiteral("GGPrece"), QStringLiteral("MMPrece"), QStringLiteral("AAAAPrece")},
         [](Operator& w, const LetturaRegola& c) {
             const QString gg = TestoCasella(c(QStringLiteral("GGPrece")));
             const QString mm = TestoCasella(c(QStringLiteral("MMPrece")));
             const QString aaaa = TestoCasella(c(QStringLiteral("AAAAPrece")));
             if (gg + QLatin1Char('-') + mm + QLatin1Char('-') + aaaa == QLatin1String("--"))
                 return true;
             if (!QDate(aaaa.toInt(), mm.toInt(), gg.toInt()).isValid())
                 return w.rifiuta(QStringLiteral("Data domanda precedente non valida "), QStringLiteral("Verifica dati"),
                                  c(QStringLiteral("GGPrece")), 1);
             if (aaaa.toInt() <= 1900)
                 return w.rifiuta(QStringLiteral("Data domanda precedente non valida: l'anno deve essere maggiore di 1900"),
                                  QStringLiteral("Verifica dati"), c(QStringLiteral("AAAAPrece")), 1);
             return true;
         }},
        // The previous application's seven data, all or none.
        {{QStringLiteral("DomPrece"), QStringLiteral("GGPrece"), QStringLiteral("MMPrece"), QStringLiteral("AAAAPrece"),
          QStringLiteral("DomProv"), QStringLiteral("Direttiva"), QStringLiteral("AnnoDirettiva")},
         [](Operator& w, const LetturaRegola& c) {
             int pieni = 0;
             int giudicati = 0;
             for (const char* colonna : {"DomPrece", "GGPrece", "MMPrece", "AAAAPrece", "DomProv", "Direttiva", "AnnoDirettiva"}) {
                 const QWidget* casella = c(QString::fromLatin1(colonna));
                 // A province the list cannot show is kept by the Salva as stored, and the user, who
                 // never sees these boxes, cannot choose it again: the rule judges the others.
                 if (w.mantieneMemorizzato(casella))
                     continue;
                 ++giudicati;
                 pieni += !TestoCasella(casella).isEmpty();
             }
             if (pieni != 0 && pieni != giudicati)
                 return w.rifiuta(QStringLiteral("Per i dati riguardanti l'eventuale domanda precedente è obbligatorio\r\n"
                                                 "compilare tutti i campi o non compilarne nessuno."),
                                  QStringLiteral("Verifica dati"), nullptr, -1);
             return true;
         }},
        {{QStringLiteral("AnnoDirettiva")},
         [](Operator& w, const LetturaRegola& c) {
             const QString anno = TestoCasella(c(QStringLiteral("AnnoDirettiva")));
             if (!anno.isEmpty() && anno.toInt() <= 1900)
                 return w.rifiuta(QStringLiteral("Anno Gestione della Direttiva su cui è stata presentata la domanda "
                                                 "precedente non valido: deve essere maggiore di 1900"),
                                  QStringLiteral("Verifica dati"), c(QStringLiteral("AnnoDirettiva")), 1);
             return true;
         }},
        // The association's box against its components, which are rows of another table (read
        // when the user saves, not a column of this row).
        {{QStringLiteral("ATIATS")},
         [](Operator& w, const LetturaRegola& c) {
             const bool ats = qobject_cast<QCheckBox*>(c(QStringLiteral("ATIATS")))->isChecked();
             const qint16 componenti = w.ContaComponentiATS();
             if (ats && componenti < 2) {
                 MsgBox(QStringLiteral("La struttura della ATS non è completa."));
                 w.SSTab1->setCurrentIndex(0);
                 return false;
             }
             if (!ats && componenti > 0) {
                 MsgBox(QStringLiteral("E' presente una struttura ATS senza che questa sia stata selezionata. "
                                       "Rimuoverne le componenti o spuntare la casella relativa."));
                 w.SSTab1->setCurrentIndex(0);
                 return false;
             }
             return true;
         }},
    };
    return tabella;
}

const ColonneLegate& Gruppi()
{
    static const ColonneLegate gruppi = GruppiDelleRegole(Regole());
    return gruppi;
}

} // namespace RegoleOperatore
