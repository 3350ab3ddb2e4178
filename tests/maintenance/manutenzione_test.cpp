#include "maintenance/Manutenzione.h"

#include "Ambiente.h"

#include "platform/EndProgram.h"
#include "platform/MessageBox.h"
#include "support/ReadRefusedAfterCommit.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

namespace Msg = platform::Msg;

namespace {

void corso(AmbienteCaricamento& amb, const QString& corso, const QString& azione, int durata)
{
    amb.esegui("INSERT INTO CorsiProp (GrupOpe, Operatore, SedeInteressata, Corso, NumDoma, CodAsse, CodMisura, "
               "CodAzione, DurataTotIter) VALUES ('A', 12, 1, ?, 1, 'IV', 'H', ?, ?)",
               {corso, azione, durata});
    for (int anno = 1; anno <= 3; ++anno)
        amb.esegui("INSERT INTO CorsiPropSpese (NumDoma, SedeInteressata, Corso, ProgrAnno) VALUES (1, 1, ?, ?)",
                   {corso, anno});
}

} // namespace

// Catches cost rows deleted within the duration, left beyond it, or touched for the two excluded actions.
TEST(Manutenzione, AggSpese)
{
    AmbienteCaricamento amb;
    corso(amb, "0001", "11.1", 1);
    corso(amb, "0002", "11.97", 1);
    corso(amb, "0003", "11.2", 2);
    ScriptedMessages boxes;
    Manutenzione::AggSpese();
    EXPECT_EQ(AmbienteCaricamento::righe("SELECT Corso, ProgrAnno FROM CorsiPropSpese ORDER BY Corso, ProgrAnno"),
              (QStringList{"0001|1", "0002|1", "0002|2", "0002|3", "0003|1", "0003|2"}));
}

// Catches old sub-item codes left in place, converted when the new codes exist, or converted in
// one table only.
TEST(Manutenzione, BonificaSottoVociSpesa)
{
    {
        AmbienteCaricamento amb;
        amb.esegui("INSERT INTO SottoVociSpesa (VoceSpesa, SottoVoceSpesa) VALUES ('A1', '01'), ('A1', '02')");
        amb.esegui("INSERT INTO CorsiSottoVociSpesa (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, VoceSpesa, "
                   "SottoVoceSpesa) VALUES (1, 'A', 12, 1, '0001', 'A1', '02')");
        ScriptedMessages boxes;
        Manutenzione::BonificaSottoVociSpesa();
        EXPECT_EQ(AmbienteCaricamento::righe("SELECT VoceSpesa, SottoVoceSpesa FROM SottoVociSpesa ORDER BY SottoVoceSpesa"),
                  (QStringList{"a1|1", "a1|2"}));
        EXPECT_EQ(AmbienteCaricamento::righe("SELECT VoceSpesa, SottoVoceSpesa FROM CorsiSottoVociSpesa"),
                  QStringList{"a1|2"});
    }
    AmbienteCaricamento amb;
    amb.esegui("INSERT INTO SottoVociSpesa (VoceSpesa, SottoVoceSpesa) VALUES ('A1', '01'), ('a1', '1')");
    ScriptedMessages boxes;
    Manutenzione::BonificaSottoVociSpesa();
    EXPECT_EQ(AmbienteCaricamento::righe("SELECT VoceSpesa, SottoVoceSpesa FROM SottoVociSpesa"), QStringList{"a1|1"});
}

// Catches an application printed in final form or a component inside the province being listed.
TEST(Manutenzione, SpostaCorsi)
{
    AmbienteCaricamento amb;
    amb.esegui("INSERT INTO Comuni (CodComune, Prov) VALUES ('H501', '058'), ('F205', '015')");
    amb.esegui("INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, CodComune) VALUES ('A', 12, 1, 'F205'), "
               "('C', 7, 1, 'H501')");
    amb.esegui("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, DomandaStampata) VALUES (1, 'A', 12, '058', 0), "
               "(2, 'A', 12, '058', -1), (3, 'C', 7, '058', 0)");
    for (const auto& [n, g, o] : {std::tuple{1, "A", 12}, std::tuple{2, "A", 12}, std::tuple{3, "C", 7}})
        amb.esegui("INSERT INTO CorsiProp (GrupOpe, Operatore, SedeInteressata, Corso, NumDoma) VALUES (?, ?, 1, '0001', ?)",
                   {g, o, n});
    ScriptedMessages boxes;
    boxes.expect("Segue l'elenco delle domande in questo formato: \r\n\r\n- domanda n. 1, Op. A - 12, Prov. ", Msg::Ok,
                 platform::MessageBox::programTitle(), Msg::Exclamation);
    Manutenzione::SpostaCorsi();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_FALSE(boxes.shown().first().text.contains("domanda n. 2"));
    EXPECT_FALSE(boxes.shown().first().text.contains("domanda n. 3"));
}

// The province's abbreviation of a listed application cannot be read (the engine refuses the read
// once). Catches two boxes for one failure, the second listing the application without its
// province: the step's own box tells it, and the list is not shown incomplete.
TEST(Manutenzione, SpostaCorsiWhoseProvinceCannotBeRead)
{
    AmbienteCaricamento amb;
    amb.esegui("INSERT INTO Comuni (CodComune, Prov) VALUES ('F205', '015')");
    amb.esegui("INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, CodComune) VALUES ('A', 12, 1, 'F205')");
    amb.esegui("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, DomandaStampata) VALUES (1, 'A', 12, '058', 0)");
    amb.esegui("INSERT INTO CorsiProp (GrupOpe, Operatore, SedeInteressata, Corso, NumDoma) VALUES ('A', 12, 1, '0001', 1)");
    ReadRefusedAfterCommit rifiuto(DE().CorsiDB, QStringLiteral("Province"));
    DE().CorsiDB.beginRead();
    DE().CorsiDB.commit();
    ScriptedMessages boxes;
    boxes.expect("SpostaCorsi", Msg::Ok, platform::MessageBox::programTitle(), Msg::Critical);
    Manutenzione::SpostaCorsi();
    EXPECT_TRUE(rifiuto.refused());
    EXPECT_EQ(boxes.pending(), 0);
}

// Catches registry files left behind silently, and a clean folder ending the program.
TEST(Manutenzione, CancellaFileInstallazione)
{
    AmbienteCaricamento amb;
    for (const char* nome : {"oper.tx1", "compo.tx1", "sediocc.tx1", "Operatori.txt"})
        amb.folder.writeFile(nome, "x");
    {
        ScriptedMessages boxes;
        Manutenzione::CancellaFileInstallazione();
    }
    EXPECT_FALSE(QFile::exists(amb.folder.file("oper.tx1")));
    EXPECT_FALSE(QFile::exists(amb.folder.file("Operatori.txt")));

    // A folder named like a registry file cannot be deleted as a file.
    QDir(amb.folder.path()).mkpath("sediutil.tx1/x");
    ScriptedMessages boxes;
    boxes.expect("non è stato possibile cancellare i seguenti files:\r\nSEDIUTIL.TX1\r\n", Msg::Ok,
                 QStringLiteral("Installazione Base Dati"), Msg::Critical);
    EXPECT_THROW(Manutenzione::CancellaFileInstallazione(), platform::ProgramEnded);
}

// Catches a rebuilt query that loses its columns or order.
TEST(Manutenzione, QryCorsiSottoVociSpesa)
{
    AmbienteCaricamento amb;
    amb.esegui("INSERT INTO SottoVociSpesa (VoceSpesa, SottoVoceSpesa, Descrizione) VALUES ('a1', '2', 'due'), ('a1', '10', 'dieci')");
    amb.esegui("INSERT INTO CorsiSottoVociSpesa (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, VoceSpesa, "
               "SottoVoceSpesa) VALUES (1, 'A', 12, 1, '0001', 'a1', '10'), (1, 'A', 12, 1, '0001', 'a1', '2')");
    ScriptedMessages boxes;
    Manutenzione::QryCorsiSottoVociSpesa();
    EXPECT_EQ(AmbienteCaricamento::righe("SELECT SottoVoceSpesa, Descrizione FROM QryCorsiSottoVociSpesa"),
              (QStringList{"2|due", "10|dieci"}));
}
