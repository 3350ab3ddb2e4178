/*
 * Checks the legal seat's boxes through an ordered table of rules, in which a rule pairs the
 * columns it reads with a function that returns true to accept. A refusal shows a message and
 * moves the focus, while the e-mail rule leaves the verdict to ControllaEmail. The column groups
 * for merging come from the same table, so a rule's column list must name what its function reads.
 */
#include "application/RegoleSedeLegale.h"

#include "application/FrmSedeLeg.h"
#include "core/Campi.h"
#include "core/Controlli.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/Globali.h"
#include "platform/MessageBox.h"

#include <QLabel>
#include <QLineEdit>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace RegoleSedeLegale {

namespace {
const QString kVerifica = QStringLiteral("Verifica Dati");
} // namespace

const QList<Regola>& Regole()
{
    static const QList<Regola> tabella{
        // With the seat's number, which is the row's key: no store changes it.
        {{QStringLiteral("Denominazione")},
         [](FrmSedeLeg& w, const LetturaRegola& c) {
             if (!TestoCasella(c(QStringLiteral("Denominazione"))).isEmpty() && !w.lblComponente->text().isEmpty())
                 return true;
             // The refusal stands either way; only its message depends on componenteInAnagrafe.
             if (w.componenteInAnagrafe())
                 MsgBox(QStringLiteral("Inserire denominazione della Sede Legale"), Msg::Critical, kVerifica);
             FuocoDopoRifiuto(c(QStringLiteral("Denominazione")));
             return false;
         }},
        {{QStringLiteral("Cap")},
         [](FrmSedeLeg&, const LetturaRegola& c) {
             const QString cap = TestoCasella(c(QStringLiteral("Cap")));
             // Only the length counts: "0012A" passes and "123" is refused. An empty C.A.P. is
             // accepted.
             if (cap.isEmpty() || cap.trimmed().size() == 5)
                 return true;
             MsgBox(QStringLiteral("C.A.P. non valido"), Msg::Critical, kVerifica);
             FuocoDopoRifiuto(c(QStringLiteral("Cap")));
             return false;
         }},
        // A C.A.P. needs a municipality. The municipality is not chosen in this window: the box the
        // user can correct is the C.A.P.
        {{QStringLiteral("Cap"), QStringLiteral("CodComune")},
         [](FrmSedeLeg&, const LetturaRegola& c) {
             if (TestoCasella(c(QStringLiteral("Cap"))).isEmpty() || !TestoCasella(c(QStringLiteral("CodComune"))).isEmpty())
                 return true;
             MsgBox(QStringLiteral("Indicare, oltre al C.A.P., anche il comune, oppure cancellare il C.A.P."),
                    Msg::Critical, kVerifica);
             FuocoDopoRifiuto(c(QStringLiteral("Cap")));
             return false;
         }},
        {{QStringLiteral("Email")},
         [](FrmSedeLeg&, const LetturaRegola& c) {
             auto* email = qobject_cast<QLineEdit*>(c(QStringLiteral("Email")));
             if (TestoCampo(email).isEmpty())
                 return true;
             // ControllaEmail gives its verdict through the global gEmailValida, so the flag is
             // read right after the call. An empty box has already returned, before a value left
             // by an earlier check could count.
             ControllaEmail(email);
             return gEmailValida;
         }},
    };
    return tabella;
}

const ColonneLegate& Gruppi()
{
    static const ColonneLegate gruppi = GruppiDelleRegole(Regole());
    return gruppi;
}

} // namespace RegoleSedeLegale
