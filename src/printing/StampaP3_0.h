#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace platform {
class Docx;
}
class ViewStam;

// The association's table: one row per member of QryATSAtt for the application, typed cell by
// cell from the bookmark SezATS (the table grows a row per member): "GrupOpe - Operatore", the
// member's name, the lead-member box, the box of an accredited component and the component. The
// lead member comes first, the others by group, code and component. A component of 0 (or none)
// is no component: its box is not ticked and its cell stays empty.
void StampaP3_0(ViewStam& vista, platform::Docx& documento, const QString& corso);

// One member as the table prints it.
struct MembroATS {
    QString operatore;      // "A - 123"
    QString denominazione;
    bool capofila = false;
    QString componente;     // empty when none
};
// The members of the application in the order of the table, from rows of QryATSAtt read in the
// order of group, code and component.
QList<MembroATS> OrdinaMembriATS(QList<MembroATS> membri);
MembroATS MembroDaRiga(const QVariant& grupOpe, const QVariant& operatore, const QVariant& denominazione,
                       const QVariant& capofila, const QVariant& componente);
