/*
 * Merges the columns of a window's rules into groups and polices which boxes a rule may reach.
 * LetturaRegola throws RegolaNonDichiarata when a rule oversteps its declaration; VerificaRegole
 * catches it and has the user told here. Column names are compared without regard to case
 * throughout.
 */
#include "core/RegoleVerifica.h"

#include "platform/Busy.h"
#include "platform/MessageBox.h"

#include <algorithm>

ColonneLegate GruppiDelleRegole(const QList<QStringList>& colonneDelleRegole)
{
    ColonneLegate gruppi;
    for (const QStringList& regola : colonneDelleRegole) {
        if (regola.size() < 2)
            continue;
        // Every group that shares a column with the rule, then the rule's columns: one group.
        QStringList unito;
        // The index stays put after takeAt, because the next group slides into the freed position.
        for (qsizetype i = 0; i < gruppi.size();) {
            const bool tocca = std::any_of(regola.cbegin(), regola.cend(), [&](const QString& colonna) {
                return gruppi[i].contains(colonna, Qt::CaseInsensitive);
            });
            if (tocca)
                unito += gruppi.takeAt(i);
            else
                ++i;
        }
        unito += regola;
        QStringList gruppo;
        for (const QString& colonna : unito) {
            if (!gruppo.contains(colonna, Qt::CaseInsensitive))
                gruppo << colonna;
        }
        // With rules {A,B}, {C,D} and {b,C}, the third takes out both earlier groups and leaves
        // the single group A,B,C,D: the first spelling of a column wins.
        gruppi.append(gruppo);
    }
    return gruppi;
}

LetturaRegola::LetturaRegola(const QStringList& dichiarate, std::function<QWidget*(const QString&)> casella)
    : mDichiarate(dichiarate), mCasella(std::move(casella))
{
}

QWidget* LetturaRegola::operator()(const QString& colonna) const
{
    // Checked before the box is looked up, so an undeclared column is refused even where the
    // window has a box for it.
    if (!mDichiarate.contains(colonna, Qt::CaseInsensitive))
        throw RegolaNonDichiarata(colonna, false);
    QWidget* casella = mCasella(colonna);
    if (!casella)
        throw RegolaNonDichiarata(colonna, true);
    return casella;
}

RegolaNonDichiarata::RegolaNonDichiarata(const QString& colonna, bool dichiarata)
    : std::logic_error(dichiarata ? "the check has no box for the column " + colonna.toStdString()
                                  : "a rule of the check reads the column " + colonna.toStdString()
                                        + " that it does not declare"),
      colonna(colonna)
{
}

void AvvisaRegolaNonDichiarata(const RegolaNonDichiarata& e)
{
    // The check may have been running under the busy pointer, which must not stay over the box.
    platform::Busy::clear();
    platform::MsgBox(QStringLiteral("Il controllo dei dati non è stato completato per un errore del programma (colonna %1).\r\n"
                                    "I dati non sono stati salvati: segnalare questo messaggio al servizio di assistenza.")
                         .arg(e.colonna),
                     platform::Msg::Critical, QStringLiteral("Verifica dati"));
}
