/*
 * Extends the section 1 fixture with site data by running a fixed list of SQL statements after the
 * base setup. The same sites are stored twice, as registry rows of the operator and as the
 * application's own rows, so a test can change one copy and check the other. A text snapshot of
 * the four site tables, taken before and after a run, shows whether the run wrote to them.
 */
#pragma once

// Application 5 of operator A 12 (province 001) with four sites: its legal seat 1, its components
// 2 and 3 (3 in another province) and the occasional site 1001, which components 1 and 2 use. The
// registry holds the matching rows; every component and the occasional site carry accreditation
// data. Application 6 of the same operator has a site of its own. The component types are loaded.

#include "application/AmbienteSezione1.h"

class AmbienteSedi : public AmbienteSezione1 {
protected:
    void SetUp() override
    {
        // Must come first: the UPDATE statements below change rows the base setup created, and an
        // UPDATE that matches no row succeeds silently.
        AmbienteSezione1::SetUp();
        // Order matters. The first CorsiCompo update has no WHERE, so component 3 is inserted
        // after it and keeps 03/03/2003 and N3 instead of 01/01/2000 and N1. The uses of site 1001
        // go in with component 2 before component 1, so insertion order differs from key order,
        // while the application's row for 1001 carries component 1's e-mail and contact.
        const QStringList sql = {
            "INSERT INTO TipoCompo (TipoCompo, Descrizione) VALUES ('SL', 'SEDE LEGALE'), "
            "('UL', 'ALTRA SEDE DELL''OPERATORE'), ('UO', 'SEDE OCCASIONALE')",
            "UPDATE CorsiCompo SET DataAccreditamento = '01/01/2000', MA_nCert = 'N1', MFO_Data = '02/02/2002'",
            "UPDATE CorsiCompo SET CodComune = '001002', Tel = '0633333', Riferimento = 'BIANCHI' WHERE Componente = 2",
            "INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo, Denominazione, CodComune, Indirizzo, "
            "Tel, Riferimento, DataAccreditamento, MA_nCert) VALUES ('A', 12, 3, 'UL', 'SEDE TRE', '002001', "
            "'VIA TRE', '0644444', 'VERDI', '03/03/2003', 'N3')",
            "INSERT INTO CorsiSediOcc (SedeOcc, Denominazione, Indirizzo, CodComune, Cap, Tel, Fax, TipoCompo) VALUES "
            "(1001, 'AULA OCCASIONALE', 'VIA AULA', '001002', '67100', '0655555', '0656565', 'UO')",
            "INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc, Email, Riferimento) VALUES "
            "('A', 12, 2, 1001, 'due@esempio.it', 'RIF DUE'), ('A', 12, 1, 1001, 'uno@esempio.it', 'RIF UNO')",
            "UPDATE CorsiSediInteressate SET CodComune = '001002', Tel = '0633333', Riferimento = 'BIANCHI', "
            "DataAccreditamento = '01/01/2000', MA_nCert = 'N1', MFO_Data = '02/02/2002' WHERE SedeInteressata = 2",
            "UPDATE CorsiSediInteressate SET DataAccreditamento = '01/01/2000', MA_nCert = 'N1', "
            "MFO_Data = '02/02/2002', Riferimento = 'ROSSI' WHERE SedeInteressata = 1",
            "INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, Denominazione, "
            "CodComune, Indirizzo, Tel, Riferimento, DataAccreditamento, MA_nCert) VALUES (5, 3, 'A', 12, 'UL', "
            "'SEDE TRE', '002001', 'VIA TRE', '0644444', 'VERDI', '03/03/2003', 'N3')",
            "INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, Denominazione, "
            "CodComune, Cap, Indirizzo, Tel, Fax, Email, Riferimento, DataAccreditamento, MA_nCert) VALUES (5, 1001, "
            "'A', 12, 'UO', 'AULA OCCASIONALE', '001002', '67100', 'VIA AULA', '0655555', '0656565', "
            "'uno@esempio.it', 'RIF UNO', '04/04/2004', 'N4')",
            "INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda) VALUES (6, 'A', 12, '001', 2)",
            "INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, Denominazione) "
            "VALUES (6, 4, 'A', 12, 'UL', 'SEDE DI UN''ALTRA DOMANDA')",
        };
        for (const QString& s : sql)
            esegui(s);
    }

    // The site rows of the database, for checks that a run changed nothing.
    QString istantanea()
    {
        QStringList righe;
        // Only these tables are compared; a change to Domande, for example, goes unnoticed here.
        for (const char* tabella : {"CorsiSediInteressate", "CorsiCompo", "CorsiSediOcc", "CorsiSediOccUtil"}) {
            // Without ORDER BY the rows come in the engine's order, so a row deleted and inserted
            // again may alter the text even with equal values.
            QSqlQuery q = DE().CorsiDB.exec(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(tabella));
            while (q.next()) {
                QStringList valori;
                // Null is spelled out to keep it apart from empty text: the values 5, Null and ''
                // give "5|<null>|".
                for (int i = 0; i < q.record().count(); ++i)
                    valori << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
                righe << valori.join(QLatin1Char('|'));
            }
        }
        return righe.join(QLatin1Char('\n'));
    }
};
