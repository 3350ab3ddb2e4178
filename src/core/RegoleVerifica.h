#pragma once

// The machinery of a window's check: each rule declares the columns it reads, reads them only
// through the boxes that show them, and its declaration makes the groups that a store takes whole.

#include "core/CopiaLetta.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class QWidget;

// The groups of a store from the columns that each rule of the window's check reads (one list a
// rule): rules that share a column make one group, and a rule that reads one column makes none.
// A window declares the columns beside each rule and takes its groups from here, so that a rule
// across several columns is never missing from them.
ColonneLegate GruppiDelleRegole(const QList<QStringList>& colonneDelleRegole);

// A rule of a window's check read a column that it does not declare, or one that the window has
// no box for: a fault of the program.
class RegolaNonDichiarata : public std::logic_error {
public:
    RegolaNonDichiarata(const QString& colonna, bool dichiarata);
    QString colonna;
};
// Tells the user that the check of the window could not run to its end and nothing was stored.
void AvvisaRegolaNonDichiarata(const RegolaNonDichiarata& e);

// What a rule of a window's check reads of the window: the box of each column it declares. A
// column it did not declare is refused (RegolaNonDichiarata), so that the declarations, and the
// groups made from them, say all that the rule reads.
class LetturaRegola {
public:
    LetturaRegola(const QStringList& dichiarate, std::function<QWidget*(const QString&)> casella);
    QWidget* operator()(const QString& colonna) const;

private:
    QStringList mDichiarate;
    std::function<QWidget*(const QString&)> mCasella;
};

// A rule of a window's check: the columns of the row it reads, through the boxes that show them,
// and the rule (false: it refused and told the user).
template <typename Finestra>
struct RegolaVerifica {
    QStringList colonne;
    bool (*verifica)(Finestra& finestra, const LetturaRegola& casella);
};

// The rules in their order, each reading through casella only the columns it declares: true when
// every rule passes. A rule that reads beyond its declaration is told to the user as a fault of
// the program (AvvisaRegolaNonDichiarata) and the check fails: the window goes on, nothing stored.
// An Errore of a rule that reads the database passes to the caller, whose trap has its box.
template <typename Finestra>
bool VerificaRegole(Finestra& finestra, const QList<RegolaVerifica<Finestra>>& regole,
                    const std::function<QWidget*(const QString&)>& casella)
{
    try {
        for (const RegolaVerifica<Finestra>& r : regole) {
            if (!r.verifica(finestra, LetturaRegola(r.colonne, casella)))
                return false;
        }
    } catch (const RegolaNonDichiarata& e) {
        AvvisaRegolaNonDichiarata(e);
        return false;
    }
    return true;
}

// The groups of the store from the rules' declarations (GruppiDelleRegole).
template <typename Finestra>
ColonneLegate GruppiDelleRegole(const QList<RegolaVerifica<Finestra>>& regole)
{
    QList<QStringList> colonne;
    for (const RegolaVerifica<Finestra>& r : regole)
        colonne << r.colonne;
    return GruppiDelleRegole(colonne);
}
