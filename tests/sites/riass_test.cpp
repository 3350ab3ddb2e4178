// The course reassignment: its lists, its checks, the move of the courses with their partners and
// sub-items and their new codes, the responsible component, and the exclusive database around it.

#include "AmbienteSedi.h"

#include "main/Main.h"
#include "main/MainAzioni.h"
#include "core/clsFileINI.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "sites/CompoRes.h"
#include "sites/Riass.h"

#include "support/HeldDatabase.h"
#include "support/HeldUntilWaitWindow.h"
#include "support/HelperProcess.h"
#include "support/ModalScript.h"
#include "support/OtherWorkstation.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include <iostream>

namespace Msg = platform::Msg;

namespace {

const QString kTitolo = QStringLiteral("Riassegnazione Corsi");

// Site 1 holds the courses 0001, 0003 and 0004 (0003 with two partners and a sub-item, 0004 with
// one of each), site 2 holds 0001 and 0002, the occasional site 1001 holds 0001 (responsible
// component 2), site 3 none. Application 6 has a course of its own.
class RiassTest : public AmbienteSedi {
protected:
    void SetUp() override
    {
        AmbienteSedi::SetUp();
        const QStringList sql = {
            "INSERT INTO CorsiProp (Guid, GrupOpe, Operatore, SedeInteressata, Corso, NumDoma, CompoResp, DesQualif) "
            "VALUES ('G11', 'A', 12, 1, '0001', 5, NULL, 'CUOCO'), ('G13', 'A', 12, 1, '0003', 5, NULL, 'SARTO'), "
            "('G14', 'A', 12, 1, '0004', 5, NULL, 'FABBRO'), ('G21', 'A', 12, 2, '0001', 5, NULL, 'PANETTIERE'), "
            "('G22', 'A', 12, 2, '0002', 5, NULL, NULL), ('GO1', 'A', 12, 1001, '0001', 5, 2, 'GIARDINIERE'), "
            "('G61', 'A', 12, 4, '0001', 6, NULL, 'ALTRA DOMANDA')",
            "INSERT INTO CorsiPartner (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, CodFiscale) VALUES "
            "(5, 'A', 12, 1, '0003', 'CF1'), (5, 'A', 12, 1, '0003', 'CF2'), (5, 'A', 12, 1, '0004', 'CF3'), "
            "(5, 'A', 12, 2, '0001', 'CF9')",
            "INSERT INTO CorsiSottoVociSpesa (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, VoceSpesa, "
            "SottoVoceSpesa) VALUES (5, 'A', 12, 1, '0003', 'V1', '1'), (5, 'A', 12, 1, '0004', 'V1', '1'), "
            "(5, 'A', 12, 2, '0001', 'V1', '1')",
        };
        for (const QString& s : sql)
            esegui(s);
    }

    // "site/course/guid/responsible" for every course of application 5.
    QStringList corsi()
    {
        return righe("SELECT SedeInteressata || '/' || Corso || '/' || Guid || '/' || IFNULL(CompoResp, '-') "
                     "FROM CorsiProp WHERE NumDoma = 5 ORDER BY SedeInteressata, Corso");
    }
    QStringList partner()
    {
        return righe("SELECT SedeInteressata || '/' || Corso || '/' || CodFiscale FROM CorsiPartner ORDER BY 1");
    }
    QStringList sottoVoci()
    {
        return righe("SELECT SedeInteressata || '/' || Corso FROM CorsiSottoVociSpesa ORDER BY 1");
    }
    QStringList righe(const char* sql)
    {
        QStringList out;
        QSqlQuery q = DE().CorsiDB.exec(QString::fromUtf8(sql));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    static QStringList voci(const QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }

    // Chooses an item of a list as the user does, by its code.
    static void scegli(QComboBox* lista, qint32 codice)
    {
        const int i = lista->findData(codice);
        ASSERT_GE(i, 0) << codice;
        lista->setCurrentIndex(i);
        emit lista->activated(i);
    }

    static void scegliCorso(Riass& w, const QString& corso)
    {
        w.OpzCorso->click();
        const int i = w.cmbCorso->findData(corso);
        ASSERT_GE(i, 0) << corso.toStdString();
        w.cmbCorso->setCurrentIndex(i);
    }

    // Moves the courses of site da to site a as the user does, mode "Tutti" unless a course is given.
    void sposta(Riass& w, qint32 da, qint32 a, const QString& corso = {})
    {
        scegli(w.cmbSedeDa, da);
        if (!corso.isEmpty())
            scegliCorso(w, corso);
        scegli(w.cmbSedeA, a);
        w.cmdConfer->click();
    }
};

// Catches a from-site list that holds sites without courses, a target list that holds the
// from-site or leaves out sites without courses, names not cut at 35 characters, and an opening
// state other than "Tutti" with the course list disabled.
TEST_F(RiassTest, ListsAndOpeningState)
{
    esegui("UPDATE CorsiSediInteressate SET Denominazione = 'UNA SEDE DAL NOME DAVVERO MOLTO PIU'' LUNGO' "
           "WHERE NumDoma = 5 AND SedeInteressata = 3");
    Riass w(nullptr);
    w.show();
    EXPECT_EQ(voci(w.cmbSedeDa), (QStringList{"", "  1 - OPERATORE UNO SEDE LEGALE - SL - VIA ROMA 1",
                                              "  2 - SEDE DUE - UL - VIA DUE",
                                              " 1001 - AULA OCCASIONALE - VIA AULA   (SEDE OCCASIONALE)"}));
    EXPECT_EQ(w.cmbSedeDa->currentIndex(), 0);
    EXPECT_EQ(voci(w.cmbCorso), QStringList{""});
    EXPECT_EQ(voci(w.cmbSedeA), QStringList{""});
    EXPECT_TRUE(w.OpzTuttiCorsi->isChecked());
    EXPECT_FALSE(w.cmbCorso->isEnabled());

    scegli(w.cmbSedeDa, 1);
    EXPECT_EQ(voci(w.cmbCorso), (QStringList{"", "0001   CUOCO", "0003   SARTO", "0004   FABBRO"}));
    EXPECT_EQ(voci(w.cmbSedeA), (QStringList{"", "  2 - SEDE DUE - UL - VIA DUE",
                                             "  3 - UNA SEDE DAL NOME DAVVERO MOLTO PIU - UL - VIA TRE",
                                             " 1001 - AULA OCCASIONALE - VIA AULA   (SEDE OCCASIONALE)"}));
    // Another from-site resets the course and the target, and keeps the mode.
    scegliCorso(w, QStringLiteral("0003"));
    scegli(w.cmbSedeA, 2);
    scegli(w.cmbSedeDa, 2);
    EXPECT_EQ(w.cmbCorso->currentIndex(), 0);
    EXPECT_EQ(w.cmbSedeA->currentIndex(), 0);
    EXPECT_TRUE(w.OpzCorso->isChecked());
    EXPECT_EQ(voci(w.cmbCorso), (QStringList{"", "0001   PANETTIERE", "0002   "}));
}

// Catches the checks of "Sposta" in the wrong order or moving anything.
TEST_F(RiassTest, ChecksOfTheMoveCommand)
{
    Riass w(nullptr);
    w.show();
    const QStringList prima = corsi();
    const QString titolo = QStringLiteral("Riassegnazione Corsi e Schede Handicap");
    boxes->expect(QStringLiteral("Selezionare la sede da cui spostare il/i corsi"), Msg::Ok, titolo, Msg::Critical);
    w.cmdConfer->click();
    scegli(w.cmbSedeDa, 1);
    boxes->expect(QStringLiteral("Selezionare la sede su cui spostare il/i corsi"), Msg::Ok, titolo);
    w.cmdConfer->click();
    scegli(w.cmbSedeA, 2);
    w.OpzCorso->click();
    EXPECT_TRUE(w.cmbCorso->isEnabled());
    boxes->expect(QStringLiteral("Selezionare il corso o i corsi da spostare"), Msg::Ok, titolo);
    w.cmdConfer->click();
    EXPECT_EQ(corsi(), prima);
}

// Catches codes that are not the target's next ones in the order of the old codes, partners or
// sub-items left under the old keys, another column of a course changed, and the lists not back
// in their opening state (the emptied from-site gone, the target now among the from-sites).
TEST_F(RiassTest, AllCoursesTakeTheNextCodesOfTheTarget)
{
    Riass w(nullptr);
    w.show();
    boxes->expect(QStringLiteral("RIASSEGNAZIONE EFFETTUATA."), Msg::Ok, kTitolo, Msg::Information);
    sposta(w, 1, 2);
    EXPECT_EQ(corsi(), (QStringList{"2/0001/G21/-", "2/0002/G22/-", "2/0003/G11/-", "2/0004/G13/-", "2/0005/G14/-",
                                    "1001/0001/GO1/2"}));
    EXPECT_EQ(partner(), (QStringList{"2/0001/CF9", "2/0004/CF1", "2/0004/CF2", "2/0005/CF3"}));
    EXPECT_EQ(sottoVoci(), (QStringList{"2/0001", "2/0004", "2/0005"}));
    EXPECT_EQ(valore("SELECT DesQualif FROM CorsiProp WHERE NumDoma = 5 AND SedeInteressata = 2 AND Corso = '0005'")
                  .toString(),
              "FABBRO");
    EXPECT_EQ(valore("SELECT SedeInteressata || Corso FROM CorsiProp WHERE NumDoma = 6").toString(), "40001");
    EXPECT_EQ(voci(w.cmbSedeDa), (QStringList{"", "  2 - SEDE DUE - UL - VIA DUE",
                                              " 1001 - AULA OCCASIONALE - VIA AULA   (SEDE OCCASIONALE)"}));
    EXPECT_EQ(w.cmbSedeDa->currentIndex(), 0);
    EXPECT_EQ(voci(w.cmbCorso), QStringList{""});
    EXPECT_TRUE(w.OpzTuttiCorsi->isChecked());
    EXPECT_FALSE(w.cmbCorso->isEnabled());
}

// Catches the courses that stay being renumbered, and a site without courses not starting at 0001.
TEST_F(RiassTest, OneCourseToASiteWithoutCourses)
{
    esegui("UPDATE CorsiProp SET CompoResp = 7 WHERE NumDoma = 5 AND SedeInteressata = 1 AND Corso = '0003'");
    Riass w(nullptr);
    w.show();
    boxes->expect(QStringLiteral("RIASSEGNAZIONE EFFETTUATA."), Msg::Ok);
    sposta(w, 1, 3, QStringLiteral("0003"));
    EXPECT_EQ(corsi(), (QStringList{"1/0001/G11/-", "1/0004/G14/-", "2/0001/G21/-", "2/0002/G22/-", "3/0001/G13/7",
                                    "1001/0001/GO1/2"}));
    EXPECT_EQ(partner(), (QStringList{"1/0004/CF3", "2/0001/CF9", "3/0001/CF1", "3/0001/CF2"}));
}

// Catches an own site -> occasional site move that does not ask for the responsible component or
// does not write it into every moved course, and a cancelled picker that moves anything or says
// anything.
TEST_F(RiassTest, OwnToOccasionalAsksTheResponsibleComponent)
{
    Riass w(nullptr);
    w.show();
    const QStringList prima = corsi();
    {
        ModalScript modali;
        modali.expect("CompoRes", [](QDialog& d) {
            d.close();   // the close box
            return d.result();
        });
        sposta(w, 1, 1001);
    }
    EXPECT_EQ(corsi(), prima);
    EXPECT_EQ(boxes->shown().size(), 0);

    ModalScript modali;
    modali.expect("CompoRes", [](QDialog& d) {
        auto& p = static_cast<CompoRes&>(d);
        EXPECT_EQ(p.cmbCompo->count(), 2);
        p.cmbCompo->setCurrentIndex(1);
        p.cmdConfer->click();
        return d.result();
    });
    boxes->expect(QStringLiteral("RIASSEGNAZIONE EFFETTUATA."), Msg::Ok);
    sposta(w, 1, 1001);
    EXPECT_EQ(corsi(), (QStringList{"2/0001/G21/-", "2/0002/G22/-", "1001/0001/GO1/2", "1001/0002/G11/2",
                                    "1001/0003/G13/2", "1001/0004/G14/2"}));
}

// Catches an occasional site -> own site move that keeps the responsible component.
TEST_F(RiassTest, OccasionalToOwnClearsTheResponsibleComponent)
{
    Riass w(nullptr);
    w.show();
    boxes->expect(QStringLiteral("RIASSEGNAZIONE EFFETTUATA."), Msg::Ok);
    sposta(w, 1001, 2);
    EXPECT_EQ(corsi().mid(3, 3), (QStringList{"2/0001/G21/-", "2/0002/G22/-", "2/0003/GO1/-"}));
}

// Catches a move between two occasional sites that keeps a responsible component which does not
// use the new site (the course card could then not show it): such a course gets the component
// asked for, one whose component uses the new site keeps it, a cancelled picker moves nothing, and
// a move whose courses all fit asks nothing.
TEST_F(RiassTest, OccasionalToOccasionalAsksOnlyForComponentsThatDoNotFit)
{
    esegui("INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, Denominazione, "
           "CodComune, Indirizzo) VALUES (5, 1002, 'A', 12, 'UO', 'AULA DUE', '001002', 'VIA AULA DUE')");
    esegui("INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc) VALUES ('A', 12, 1, 1002), "
           "('A', 12, 2, 1002)");
    // Component 3 does not use site 1002.
    esegui("INSERT INTO CorsiProp (Guid, GrupOpe, Operatore, SedeInteressata, Corso, NumDoma, CompoResp, DesQualif) "
           "VALUES ('GO2', 'A', 12, 1001, '0002', 5, 3, 'POTATORE')");
    Riass w(nullptr);
    w.show();
    const QStringList prima = corsi();
    {
        ModalScript modali;
        modali.expect("CompoRes", [](QDialog& d) {
            d.close();
            return d.result();
        });
        sposta(w, 1001, 1002);
    }
    EXPECT_EQ(corsi(), prima);
    EXPECT_EQ(boxes->shown().size(), 0);

    {
        ModalScript modali;
        modali.expect("CompoRes", [](QDialog& d) {
            auto& p = static_cast<CompoRes&>(d);
            EXPECT_EQ(p.cmbCompo->currentText(), "  1 - OPERATORE UNO SEDE LEGALE - SL - VIA ROMA 1");
            p.cmdConfer->click();
            return d.result();
        });
        boxes->expect(QStringLiteral("RIASSEGNAZIONE EFFETTUATA."), Msg::Ok);
        sposta(w, 1001, 1002);
    }
    EXPECT_EQ(corsi().mid(5), (QStringList{"1002/0001/GO1/2", "1002/0002/GO2/1"}));

    // Both components use site 1001 too: nothing to ask on the way back.
    ModalScript nessuna;
    boxes->expect(QStringLiteral("RIASSEGNAZIONE EFFETTUATA."), Msg::Ok);
    sposta(w, 1002, 1001);
    EXPECT_EQ(corsi().mid(5), (QStringList{"1001/0001/GO1/2", "1001/0002/GO2/1"}));
}

// Another program in the middle of a write, one that keeps readers out or one that they read past,
// when a move between two occasional sites is asked for. Catches the move meeting it under the busy
// pointer: the look-up of the components that the target admits ended in the Retry box, whose
// Annulla ended the program, and the move itself, after the connection's 5 s, in "RIASSEGNAZIONE NON
// EFFETTUATA.", where the database update waits for such a write in words. The move's write
// transaction is begun first, in a wait told in words over the window: its Annulla moves nothing, in
// one box, and the window stays; a write that ends while the window stands lets the move go on, the
// course keeping its component, which uses the target too, without asking for another, and the
// closing box comes with the write transaction over.
TEST_F(RiassTest, AMoveUnderAnotherProgramsWriteWaitsInWords)
{
    esegui("INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, Denominazione, "
           "CodComune, Indirizzo) VALUES (5, 1002, 'A', 12, 'UO', 'AULA DUE', '001002', 'VIA AULA DUE')");
    esegui("INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc) VALUES ('A', 12, 2, 1002)");
    const QStringList prima = corsi();
    for (const HeldDatabase::Mode modo : {HeldDatabase::Mode::Locked, HeldDatabase::Mode::Storing}) {
        for (const HeldUntilWaitWindow::Case& caso : HeldUntilWaitWindow::cases) {
            SCOPED_TRACE(modo == HeldDatabase::Mode::Locked ? "a write that keeps readers out" : "a write readers pass");
            SCOPED_TRACE(caso.name);
            Riass w(nullptr);
            w.show();
            scegli(w.cmbSedeDa, 1001);
            scegli(w.cmbSedeA, 1002);
            HeldUntilWaitWindow altra(gDatabase, caso.ending, {}, modo);
            ASSERT_TRUE(altra.held()) << altra.output().constData();
            ModalScript nessuna;
            if (caso.givenUp()) {
                boxes->expect(QStringLiteral("Il database è in uso da un'altra postazione: riprovare tra qualche istante."
                                             "\r\n\r\nLa riassegnazione dei corsi non è stata eseguita."),
                              Msg::Ok, kTitolo, Msg::Critical)
                    .whenShown([&altra] { altra.release(); });
            } else {
                boxes->expect(QStringLiteral("RIASSEGNAZIONE EFFETTUATA."), Msg::Ok, kTitolo, Msg::Information)
                    .whenShown([] { EXPECT_FALSE(DE().CorsiDB.inTransaction()); });
            }
            w.cmdConfer->click();
            EXPECT_EQ(boxes->pending(), 0);
            altra.expectTold();
            EXPECT_FALSE(DE().CorsiDB.inTransaction());
            if (caso.givenUp()) {
                EXPECT_EQ(corsi(), prima);
                // The window stays as the user left it, for another try.
                EXPECT_EQ(Riass::VoceSede(1001, QStringLiteral("AULA OCCASIONALE"), {}, QStringLiteral("VIA AULA")),
                          w.cmbSedeDa->currentText());
                EXPECT_TRUE(w.cmdConfer->isEnabled());
            } else {
                EXPECT_EQ(corsi().mid(5), (QStringList{"1002/0001/GO1/2"}));
                // Back where it was, for the next case.
                esegui("UPDATE CorsiProp SET SedeInteressata = 1001 WHERE Guid = 'GO1'");
            }
        }
    }
}

// Catches a course half moved when a step fails (its row moved, its sub-items not), the other
// courses not moved, and a closing message that claims success or does not name the course.
TEST_F(RiassTest, AFailingCourseStaysWholeWhereItWas)
{
    esegui("CREATE TRIGGER blocca BEFORE UPDATE ON CorsiSottoVociSpesa WHEN OLD.Corso = '0003' AND "
           "OLD.SedeInteressata = 1 BEGIN SELECT RAISE(ABORT, 'sottovoce bloccata'); END");
    Riass w(nullptr);
    w.show();
    boxes->expect(QStringLiteral("RIASSEGNAZIONE EFFETTUATA SOLO IN PARTE."), Msg::Ok, kTitolo, Msg::Exclamation);
    sposta(w, 1, 2);
    ASSERT_EQ(boxes->shown().size(), 1);
    const QString testo = boxes->shown().at(0).text;
    EXPECT_TRUE(testo.contains(QStringLiteral("\r\n0003 - Errore in Riass.SpostaSottoVociSpesa - ")))
        << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("sottovoce bloccata")));
    EXPECT_FALSE(testo.contains(QStringLiteral("0001 -")));
    EXPECT_EQ(corsi(), (QStringList{"1/0003/G13/-", "2/0001/G21/-", "2/0002/G22/-", "2/0003/G11/-", "2/0004/G14/-",
                                    "1001/0001/GO1/2"}));
    EXPECT_EQ(partner(), (QStringList{"1/0003/CF1", "1/0003/CF2", "2/0001/CF9", "2/0004/CF3"}));
    EXPECT_EQ(sottoVoci(), (QStringList{"1/0003", "2/0001", "2/0004"}));
    EXPECT_EQ(w.cmbSedeDa->findData(1), 1);   // the site keeps its course, so it is still listed
}

// Catches a move into an application that another workstation printed in final form after it was
// chosen: told through the closing list instead of the printed-application notice, and the window
// left ready for another move.
TEST_F(RiassTest, ApplicationPrintedElsewhereMovesNothing)
{
    Riass w(nullptr);
    w.show();
    ASSERT_TRUE(otherWorkstation(gDatabase, {"UPDATE Domande SET DomandaStampata = 1 WHERE NumDoma = 5"}));
    const QString prima = contenuto();
    boxes->expect(QString::fromUtf8(kPrintedElsewhere), Msg::Ok, QStringLiteral("Accesso concorrente"), Msg::Exclamation);
    sposta(w, 1, 2);
    EXPECT_EQ(boxes->shown().size(), 1);
    EXPECT_EQ(contenuto().toStdString(), prima.toStdString());
    EXPECT_TRUE(gDomandaStampata);
    EXPECT_FALSE(w.cmdConfer->isEnabled());
    EXPECT_FALSE(w.cmbSedeDa->isEnabled());
    EXPECT_FALSE(w.cmbSedeA->isEnabled());
}

// Catches a fifth digit in a course code: the move is refused with its reason and nothing moves.
TEST_F(RiassTest, CodeTenThousandIsRefused)
{
    esegui("INSERT INTO CorsiProp (Guid, GrupOpe, Operatore, SedeInteressata, Corso, NumDoma) VALUES "
           "('G39', 'A', 12, 3, '9999', 5)");
    Riass w(nullptr);
    w.show();
    const QStringList prima = corsi();
    boxes->expect(QStringLiteral("RIASSEGNAZIONE NON EFFETTUATA."), Msg::Ok, kTitolo);
    sposta(w, 1, 3, QStringLiteral("0001"));
    ASSERT_EQ(boxes->shown().size(), 1);
    EXPECT_TRUE(boxes->shown().at(0).text.contains(QStringLiteral("0001 - la sede 3 ha già un corso con codice 9999")));
    EXPECT_EQ(corsi(), prima);
}

// Not a test of its own: the second process of the test below. It opens the database named in its
// environment in shared mode, as another workstation would, and says whether it could.
TEST(RiassAltroProcesso, DISABLED_Apre)
{
    platform::Database db;
    try {
        db.open(qEnvironmentVariable("RIASS_DB"), platform::Database::Mode::Shared);
        std::cout << "APERTO" << std::endl;
    } catch (const Errore& e) {
        std::cout << "RIFIUTATO " << e.what() << std::endl;
    }
}

// Whether another process can open the database file now.
QByteArray altroProcesso(const QString& percorso)
{
    QProcess p;
    startHelperProcess(p, QStringLiteral("RiassAltroProcesso.DISABLED_Apre"), {{QStringLiteral("RIASS_DB"), percorso}});
    p.waitForFinished(60000);
    const QByteArray out = p.readAllStandardOutput();
    return out.contains("APERTO") ? QByteArrayLiteral("APERTO")
                                  : out.contains("RIFIUTATO") ? QByteArrayLiteral("RIFIUTATO") : out;
}

// Catches the reassignment entry leaving the database exclusive: while the window is open another
// workstation is kept out, once it is closed the file opens again in the configured mode.
TEST_F(RiassTest, AnotherProcessIsKeptOutOnlyWhileTheWindowIsOpen)
{
    folder->writeIni(QStringLiteral("[Installazione]\nTipo=Multiutenza\nVersione=SERVER\nPROVIDER=QSQLITE\n"
                                    "[BaseDati]\nDatabase=")
                     + gDatabase + QStringLiteral("\nNumDoma=5\n"));
    gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
    gTipoInstallazione = QStringLiteral("Multiutenza");
    gVersione = QStringLiteral("SERVER");
    ASSERT_EQ(altroProcesso(gDatabase), "APERTO");
    Main& main = Main::istanza();
    QByteArray durante;
    {
        ModalScript modali;
        modali.expect("Riass", [&durante](QDialog& d) {
            durante = altroProcesso(gDatabase);
            static_cast<Riass&>(d).cmdAnnul->click();
            return d.result();
        });
        boxes->expect(QStringLiteral("nessuna installazione CLIENT sia connessa"), Msg::Yes, kTitolo);
        main.eseguiVoce(QStringLiteral("cmdSpostaCorsi"));
    }
    EXPECT_EQ(durante, "RIFIUTATO");
    EXPECT_EQ(DE().CorsiDB.mode(), platform::Database::Mode::Shared);
    EXPECT_EQ(altroProcesso(gDatabase), "APERTO");
    Main::rilascia();
    RilasciaFileINI();
}

} // namespace
