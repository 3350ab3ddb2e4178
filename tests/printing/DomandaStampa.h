#pragma once

// The sample application 812 of the transmission tests (tests/transmission/DomandaCampione.h: two
// sites with courses, three courses with partners, delegation and expense sub-items, three
// association members) made ready to print: the built print templates in the program folder, the
// reference rows whose descriptions the sections print, the operator's registry row, the
// association flag and the economic-activity group, and the grounds of the delegating course.
//
// Beside the sample's own rows:
// - the operator's registered name has blanks around it (the operator's sheet trims them);
// - course 1/0001 delegates on the first ground only; the certification "QU" has no description;
//   its second partner's activity (Null in the sample) is a text; course 1/0002 has its duration;
// - course 1/0002 has recipients Null, course 1001/0001 an empty Delega.

#include "../transmission/DomandaCampione.h"

#include "core/Globali.h"
#include "core/Switch.h"
#include "platform/Office.h"

class DomandaStampa : public DomandaCampione {
public:
    DomandaStampa()
    {
        folder.copyPrintTemplates();
        gFiltroOperatore = platform::Filter::eq(QStringLiteral("GrupOpe"), QStringLiteral("A"));
        gFiltroOperatore.andEq(QStringLiteral("Operatore"), 57).andEq(QStringLiteral("NumDoma"), 812);
        gSedeInteressata.clear();
        gTipoStampa = QStringLiteral("BOZZA");
        Switch::impostaTestoArgomenti(QString());
        platform::Office::setSessionPrinter(QString());

        esegui(QStringLiteral("INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione) VALUES "
                              "('A', 57, '  Società Formazione Città S.r.l.  '), ('A', 9, 'Nove Formazione'), "
                              "('B', 301, 'Consorzio Trecentouno')"));
        esegui(QStringLiteral("INSERT INTO Comuni (CodComune, Denominazione, Prov, Cap, CodBacino) VALUES "
                              "('001272', 'TORINO', '001', '10100', 3), ('001090', 'GRUGLIASCO', '001', '10095', 3)"));
        esegui(QStringLiteral("INSERT INTO Bacino (CodBacino, Descrizione, Prov) VALUES (3, 'Area metropolitana', '001')"));
        esegui(QStringLiteral("INSERT INTO DB_T_ATECO_2007 (ID_ATECO, COD_GRUPPO, DESCR_GRUPPO) VALUES "
                              "(855, '85.5', 'Altri servizi di istruzione')"));
        esegui(QStringLiteral("UPDATE Domande SET ATIATS = 'S', AttEcono = 855 WHERE NumDoma = 812"));
        esegui(QStringLiteral("INSERT INTO Destin (CodDest, DesDest) VALUES (4, 'Giovani in cerca di occupazione'), "
                              "(6, 'Adulti occupati')"));
        esegui(QStringLiteral("INSERT INTO Scolari (CodScol, DesScol) VALUES (1, 'Licenza media'), (2, 'Diploma'), "
                              "(3, 'Laurea')"));
        esegui(QStringLiteral("INSERT INTO Settore (CodSetto, DesSetto) VALUES (15, 'Turismo'), (20, 'Lingue')"));
        esegui(QStringLiteral("INSERT INTO Comparto (CodSetto, CodComp, DesComp) VALUES (15, 3, 'Ristorazione'), "
                              "(20, 1, 'Lingue straniere')"));
        esegui(QStringLiteral("INSERT INTO Orari (CodOra, DesOra) VALUES (1, 'Diurno'), (2, 'Serale'), (3, 'Misto')"));
        esegui(QStringLiteral("INSERT INTO SottoVociSpesa (VoceSpesa, SottoVoceSpesa, Descrizione, Delega) VALUES "
                              "('B2', '1', 'Docenza', 'S'), ('B2', '2', 'Codocenza', 'S'), ('B2', '10', 'Tutoraggio', 'S'), "
                              "('B4', '3', 'Valutazione finale', 'S')"));
        esegui(QStringLiteral("UPDATE CorsiProp SET TotOreIter = 300 WHERE NumDoma = 812 AND Corso = '0002'"));
        esegui(QStringLiteral("UPDATE CorsiPartner SET AttivitaSvolta = 'Stage in cucina' WHERE CodFiscale = '01234560011'"));
        esegui(QStringLiteral("UPDATE CorsiProp SET Delega1 = 1, Delega2 = 0 WHERE NumDoma = 812 AND SedeInteressata = 1 "
                              "AND Corso = '0001'"));
    }
    ~DomandaStampa() override { Switch::ripristina(); }
};
