// What the transmission file can carry, through the completeness check and the writer: every
// text column of the small application of DomandaCampione that reaches the file, with each value
// that a '#' record cannot carry; and every file written read back record by record.

#include "transmission/mdCreaFileTrasm.h"

#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "main/PannelliAttesa.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "platform/MessageBox.h"
#include "printing/ControllaDatiDomanda.h"

#include "DomandaCampione.h"
#include "support/AlternatingWorkstation.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

namespace Msg = platform::Msg;

namespace {

const QString Fine = QStringLiteral(" Correggere la situazione, e ritentare la stampa.");
const QString TitoloScrittore = QStringLiteral("Creazione file di trasmissione - ");

// The number of values of each record (the closing line "#Z#,#EOF#" apart).
const QHash<QString, int> ValoriPerRecord = {
    {QStringLiteral("Z"), 9},  {QStringLiteral("A"), 21}, {QStringLiteral("B"), 22},
    {QStringLiteral("C"), 18}, {QStringLiteral("E"), 43}, {QStringLiteral("G"), 11},
    {QStringLiteral("P"), 12}, {QStringLiteral("Q"), 11}, {QStringLiteral("T"), 10},
};

// The lines of a written file as the upload reads them (cut at each LF, a CR before it dropped),
// each cut into its values at every "#,#"; the number of records. A record with the wrong number
// of values, a line that is no record, or a file that does not end with the closing line fails.
int rileggi(const QByteArray& file)
{
    QList<QByteArray> righe = file.split('\n');
    EXPECT_TRUE(righe.last().isEmpty()) << "the last line ends with its line end";
    righe.removeLast();
    EXPECT_EQ(righe.isEmpty() ? QByteArray() : righe.last(), QByteArray("#Z#,#EOF#\r"));
    int record = 0;
    for (int i = 0; i + 1 < righe.size(); ++i) {
        QByteArray riga = righe.at(i);
        EXPECT_TRUE(riga.endsWith('\r')) << "line " << i << " ends with CR LF";
        riga.chop(1);
        const QString testo = platform::Cp1252::decode(riga);
        if (testo.size() < 3 || !testo.startsWith(QLatin1Char('#')) || !testo.endsWith(QLatin1Char('#'))) {
            ADD_FAILURE() << "line " << i << " is no record: " << testo.toStdString();
            continue;
        }
        const QStringList valori = testo.mid(1, testo.size() - 2).split(QStringLiteral("#,#"));
        EXPECT_EQ(valori.size(), ValoriPerRecord.value(valori.first(), -1))
            << "line " << i << ": " << testo.toStdString();
        ++record;
    }
    return record;
}

class ContenutoFileTest : public ::testing::Test {
protected:
    ContenutoFileTest()
    {
        platform::Clock::setTodayForTests(QDate(2024, 3, 5));
        gDomandaStampata = false;
    }
    ~ContenutoFileTest() override { platform::Clock::setTodayForTests(QDate()); }

    // The file written under gNomeFileTrasm, removed after it is read.
    QByteArray prendiFile()
    {
        const QByteArray byte = amb.folder.readFile(gNomeFileTrasm);
        QFile::remove(amb.folder.file(gNomeFileTrasm));
        return byte;
    }
    QStringList fileTrasmissione() const
    {
        QStringList nomi;
        for (const QString& nome : QDir(amb.folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot))
            if (nome.startsWith(QLatin1String("QUORVA_")))
                nomi << nome;
        return nomi;
    }
    // The title of course 1001/0001 with "→", which has no Windows-1252 code, or as the sample has it.
    static void titolo(const QString& titolo)
    {
        DomandaCampione::esegui(QStringLiteral("UPDATE CorsiProp SET DesQualif = ? WHERE NumDoma = 812 AND "
                                               "SedeInteressata = 1001"),
                                {titolo});
    }
    static void conFreccia() { titolo(QStringLiteral("Corso di lingua tedesca \u2013 livello B1 \u2192 B2")); }
    static void comeCampione() { titolo(QStringLiteral("Corso di lingua tedesca \u2013 livello B1 \u203A B2")); }

    DomandaCampione amb;
};

// Catches a character without a Windows-1252 code that the check lets into a print, or that the
// writer writes as '?' in an application not yet printed, which can still be corrected (the
// authority would read another title than the one typed and printed), and messages that do not
// name the course and the field. Put right, the title is written as typed.
TEST_F(ContenutoFileTest, TheCheckAndTheWriterRefuseACharacterWithoutACode)
{
    DomandaCampione::impostaStampata(false);
    conFreccia();
    const QString valore = QStringLiteral("Nella Scheda Corso, per il corso 0001 della sede A 57 - 1001, il campo "
                                          "DENOMINAZIONE DEL CORSO contiene il carattere \"\u2192\", che il file di "
                                          "trasmissione non può contenere.");
    {
        PannelloAttesa attesa(nullptr);
        ScriptedMessages boxes;
        boxes.expect(valore + Fine, Msg::Ok, QStringLiteral("Stampa non disponibile"), Msg::Critical);
        EXPECT_FALSE(ControllaDatiDomanda(attesa));
        EXPECT_EQ(boxes.shown().size(), 1);
    }
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("ANOMALIA: ") + valore + QStringLiteral(" Impossibile continuare"), Msg::Ok,
                     TitoloScrittore + QStringLiteral("ScriviRec_E"), Msg::Critical);
        EXPECT_FALSE(CreaFile(812));
        EXPECT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(gNomeFileTrasm.isEmpty());
        EXPECT_TRUE(fileTrasmissione().isEmpty()) << "nothing is written";
    }
    comeCampione();
    {
        ScriptedMessages nessuno;
        ASSERT_TRUE(CreaFile(812));
        EXPECT_EQ(prendiFile(), DomandaCampione::FileAtteso());
    }
    DomandaCampione::figureCoerenti();
    PannelloAttesa attesa(nullptr);
    ScriptedMessages nessuno;
    EXPECT_TRUE(ControllaDatiDomanda(attesa));
    EXPECT_FALSE(VerificaContenutoFile(812).has_value());
}

// An application printed by an earlier version with "Łódź Consulting" as a partner's name and
// "BANCA ALPINA Ω" as the account holder, which no window can correct any more. Catches such an
// application refused for ever (the copy and the upload stopped at "ANOMALIA"), a file that
// differs from the sample's by anything but one '?' for each such character, and a box that is
// not one box telling both fields. Not printed, the same application is refused naming the
// first field, and nothing is written.
TEST_F(ContenutoFileTest, APrintedApplicationIsWrittenAsItWasPrinted)
{
    DomandaCampione::caratteriSenzaCodice();
    {
        ScriptedMessages boxes;
        boxes.expect(DomandaCampione::AvvisoSostituti(), Msg::Ok, QStringLiteral("File di trasmissione"),
                     Msg::Information);
        ASSERT_TRUE(CreaFile(812));
        EXPECT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(gNomeFileTrasm, DomandaCampione::NomeFileAtteso());
        const QByteArray file = prendiFile();
        EXPECT_EQ(file, DomandaCampione::FileConSostituti());
        EXPECT_EQ(rileggi(file), 18);
    }

    DomandaCampione::impostaStampata(false);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("ANOMALIA: Nella Scheda Operatore, il campo INTESTATARIO DEL CONTO contiene il carattere "
                                "\"\u03A9\", che il file di trasmissione non può contenere. Impossibile continuare"),
                 Msg::Ok, TitoloScrittore + QStringLiteral("ScriviRec_A"), Msg::Critical);
    EXPECT_FALSE(CreaFile(812));
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(gNomeFileTrasm.isEmpty());
    EXPECT_TRUE(fileTrasmissione().isEmpty()) << "nothing is written";
}

// Catches the check reporting the sender's address, which it does not know yet, and the writer
// letting a line break in it split records Z and A, or writing a character of it that has no
// Windows-1252 code as '?' ("operator?e@..."): each is refused naming the field, and nothing is
// written. The sample is printed: the address stays refused there too, where the user types it.
TEST_F(ContenutoFileTest, TheSendersAddressIsTheWritersAlone)
{
    const std::pair<QString, QString> casi[] = {
        {QStringLiteral("mario.rossi@formazione.example\r\n"),
         QStringLiteral("un ritorno a capo, che nel file di trasmissione spezzerebbe la riga dei dati.")},
        {QStringLiteral("operator\u03A9e@formazione.example"),
         QStringLiteral("il carattere \"\u03A9\", che il file di trasmissione non può contenere.")},
    };
    for (const auto& [indirizzo, difetto] : casi) {
        SCOPED_TRACE(indirizzo.toStdString());
        gEmailMittente = indirizzo;
        EXPECT_FALSE(VerificaContenutoFile(812).has_value());
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("ANOMALIA: Il campo INDIRIZZO E-MAIL DEL MITTENTE contiene ") + difetto
                         + QStringLiteral(" Impossibile continuare"),
                     Msg::Ok, TitoloScrittore + QStringLiteral("ScriviRec_Z"), Msg::Critical);
        EXPECT_FALSE(CreaFile(812));
        EXPECT_TRUE(gNomeFileTrasm.isEmpty());
        EXPECT_TRUE(fileTrasmissione().isEmpty());
    }
}

// Another workstation copies course 1/0001, with its partners and expense sub-items, as course
// 1/0009 in one transaction, and deletes the copy in another, in turns.
const QStringList CopiaCorso = {
    QStringLiteral("CREATE TEMP TABLE Copia AS SELECT * FROM CorsiProp WHERE NumDoma = 812 AND SedeInteressata = 1 "
                   "AND Corso = '0001'"),
    QStringLiteral("UPDATE temp.Copia SET Corso = '0009', Guid = '99999999999999999999999999999999'"),
    QStringLiteral("INSERT INTO CorsiProp SELECT * FROM temp.Copia"),
    QStringLiteral("DROP TABLE temp.Copia"),
    QStringLiteral("INSERT INTO CorsiPartner (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, CodFiscale, "
                   "Denominazione, AttivitaSvolta) SELECT NumDoma, GrupOpe, Operatore, SedeInteressata, '0009', "
                   "CodFiscale, Denominazione, AttivitaSvolta FROM CorsiPartner WHERE NumDoma = 812 "
                   "AND SedeInteressata = 1 AND Corso = '0001'"),
    QStringLiteral("INSERT INTO CorsiSottoVociSpesa (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, VoceSpesa, "
                   "SottoVoceSpesa, Selezionato) SELECT NumDoma, GrupOpe, Operatore, SedeInteressata, '0009', "
                   "VoceSpesa, SottoVoceSpesa, Selezionato FROM CorsiSottoVociSpesa WHERE NumDoma = 812 "
                   "AND SedeInteressata = 1 AND Corso = '0001'"),
};
const QStringList CancellaCopia = {
    QStringLiteral("DELETE FROM CorsiSottoVociSpesa WHERE NumDoma = 812 AND Corso = '0009'"),
    QStringLiteral("DELETE FROM CorsiPartner WHERE NumDoma = 812 AND Corso = '0009'"),
    QStringLiteral("DELETE FROM CorsiProp WHERE NumDoma = 812 AND Corso = '0009'"),
};

// Catches a file that mixes two states of the application, each record type read by a query of
// its own while another workstation stores: records of a course that the file does not hold, or
// a course without its partners and sub-items. Every file, read back record by record, must be
// the file of one state: without the copy or with it.
TEST_F(ContenutoFileTest, EveryFileIsOneStateWhileAnotherWorkstationCopiesACourse)
{
    ASSERT_TRUE(CreaFile(812));
    const QByteArray senzaCopia = prendiFile();
    for (const QString& sql : CopiaCorso)
        DE().CorsiDB.exec(sql);
    ASSERT_TRUE(CreaFile(812));
    const QByteArray conCopia = prendiFile();
    for (const QString& sql : CancellaCopia)
        DE().CorsiDB.exec(sql);
    ASSERT_EQ(rileggi(conCopia), rileggi(senzaCopia) + 7);   // E, G, two P, three Q
    QSet<QByteArray> righeNote;
    for (const QByteArray& riga : senzaCopia.split('\n') + conCopia.split('\n'))
        righeNote << riga;

    AlternatingWorkstation altra(amb.folder.databasePath(), CopiaCorso, CancellaCopia);
    ASSERT_TRUE(altra.running()) << altra.output().constData();
    int conLaCopia = 0;
    for (int volta = 0; volta < 200; ++volta) {
        ScriptedMessages nessuno;
        ASSERT_TRUE(CreaFile(812));
        const QByteArray file = prendiFile();
        rileggi(file);
        if (file == conCopia) {
            ++conLaCopia;
            continue;
        }
        if (file == senzaCopia)
            continue;
        QByteArray diverse;
        for (const QByteArray& riga : file.split('\n'))
            if (!righeNote.contains(riga))
                diverse += riga + '\n';
        ADD_FAILURE() << "file " << volta << " is no state of the application: "
                      << file.count("#E#") << " courses, " << file.count("#P#") << " partners, " << file.count("#Q#")
                      << " sub-items; records of neither state:\n" << diverse.constData();
        break;
    }
    EXPECT_GT(altra.stop(), 1) << altra.output().constData();
    EXPECT_GT(conLaCopia, 0) << "the copy was never written: the other workstation did not store meanwhile";
}

// Catches a completeness check that reads the operator's data and the file's values in two states
// of the application: another workstation, in turns, empties the operator's name while it takes
// the arrow out of a course title, and puts both back. Each state fails the check; a check that
// passes read the operator of one and the course of the other.
TEST_F(ContenutoFileTest, TheCheckReadsOneStateWhileAnotherWorkstationStores)
{
    conFreccia();
    DomandaCampione::figureCoerenti();
    const QString titolo = QStringLiteral("UPDATE CorsiProp SET DesQualif = %1 WHERE NumDoma = 812 AND SedeInteressata = 1001");
    const QString nome = QStringLiteral("UPDATE Domande SET DenominazioneOp = %1 WHERE NumDoma = 812");
    AlternatingWorkstation altra(amb.folder.databasePath(),
                                 {nome.arg(QStringLiteral("NULL")), titolo.arg(QStringLiteral("'Corso di lingua'"))},
                                 {nome.arg(QStringLiteral("'Formazione'")),
                                  titolo.arg(QStringLiteral("'Corso ' || char(8594)"))});
    ASSERT_TRUE(altra.running()) << altra.output().constData();
    for (int volta = 0; volta < 100; ++volta) {
        PannelloAttesa attesa(nullptr);
        ScriptedMessages boxes;
        boxes.expect(QString(), Msg::Ok, QStringLiteral("Stampa non disponibile"), Msg::Critical);
        EXPECT_FALSE(ControllaDatiDomanda(attesa)) << "check " << volta << " read two states";
        if (boxes.pending() > 0)
            break;
        const QString testo = boxes.shown().first().text;
        EXPECT_TRUE(testo.startsWith(QStringLiteral("Nella Scheda Operatore deve essere inserita la DENOMINAZIONE"))
                    || testo.contains(QStringLiteral("il carattere \"\u2192\"")))
            << testo.toStdString();
    }
    EXPECT_GT(altra.stop(), 1) << altra.output().constData();
}

struct Numero {
    const char* nome;
    const char* modifica;
    const char* messaggio;   // the check's, before its closing words; nullptr: the value is written
    const char* scritto;     // how the file carries a value it can
};

const Numero Numeri[] = {
    {"hours beyond 16 bits",
     "UPDATE CorsiProp SET TotOreIter = 40000 WHERE NumDoma = 812 AND SedeInteressata = 1 AND Corso = '0001'",
     "Nella Scheda Corso, per il corso 0001 della sede A 57 - 1, il campo DURATA COMPLESSIVA ORE vale 40000, un numero "
     "che il file di trasmissione non può contenere.",
     nullptr},
    {"negative hours beyond 16 bits",
     "UPDATE CorsiProp SET OreFF = -40000 WHERE NumDoma = 812 AND SedeInteressata = 1 AND Corso = '0002'",
     "Nella Scheda Corso, per il corso 0002 della sede A 57 - 1, il campo ORE DI IMPEGNO PRESSO L'ISTITUZIONE "
     "FORMATIVA vale -40000, un numero che il file di trasmissione non può contenere.",
     nullptr},
    {"hours at the limit",
     "UPDATE CorsiProp SET OreStage = 32367, TotOreIter = 32767 WHERE NumDoma = 812 AND SedeInteressata = 1 AND "
     "Corso = '0001'",
     nullptr, "#32767#"},
    {"amount of 1E17",
     "UPDATE CorsiProp SET ParamA1 = 1E17 WHERE NumDoma = 812 AND SedeInteressata = 1001 AND Corso = '0001'",
     "Nella Scheda Corso, per il corso 0001 della sede A 57 - 1001, il campo EURO DELLA FORMAZIONE C/O L'ISTITUZIONE "
     "FORMATIVA vale 1E+17, un numero che il file di trasmissione non può contenere.",
     nullptr},
    {"split amount of 1E17",
     "UPDATE CorsiProp SET Param72 = 1E17 WHERE NumDoma = 812 AND SedeInteressata = 1 AND Corso = '0001'",
     "Nella Scheda Corso, per il corso 0001 della sede A 57 - 1, il campo DIFFUSIONE RISULTATI vale 1E+17, un numero "
     "che il file di trasmissione non può contenere.",
     nullptr},
    {"design amount of -1E17",
     "UPDATE CorsiProp SET ParamProgettazione = -1E17 WHERE NumDoma = 812 AND SedeInteressata = 1 AND Corso = '0002'",
     "Nella Scheda Corso, per il corso 0002 della sede A 57 - 1, il campo PROGETTAZIONE vale -1E+17, un numero che il "
     "file di trasmissione non può contenere.",
     nullptr},
    {"large amount that fits",
     "UPDATE CorsiProp SET ParamProgettazione = 1E15, Param70 = 900000000029767.5, Param72 = 100000000003307.5 "
     "WHERE NumDoma = 812 AND SedeInteressata = 1 AND Corso = '0002'",
     nullptr, "#1000000000000000.00#"},
    {"economic-activity code beyond 32 bits", "UPDATE Domande SET AttEcono = 3000000000 WHERE NumDoma = 812",
     "Nella Scheda Operatore, il campo ATTIVITÀ ECONOMICA (ISTAT) vale 3000000000, un numero che il file di "
     "trasmissione non può contenere.",
     nullptr},
    {"economic-activity code at the limit", "UPDATE Domande SET AttEcono = 2147483647 WHERE NumDoma = 812", nullptr,
     "#2147483647#"},
    {"correspondence component beyond 16 bits", "UPDATE Domande SET Corrispondenza = 40000 WHERE NumDoma = 812",
     "Nella Scheda Operatore, il campo COMPONENTE RESPONSABILE DELLA CORRISPONDENZA vale 40000, un numero che il file "
     "di trasmissione non può contenere.",
     nullptr},
};

// Each case catches a number that the schema holds and the writer cannot convert passing the
// check (every sending would then fail with "Overflow"), a message that does not name the value,
// its field and its window, and a limit drawn short of what the writer converts.
TEST_F(ContenutoFileTest, TheCheckRefusesTheNumbersTheWriterCannotConvert)
{
    DomandaCampione::figureCoerenti();
    for (const Numero& n : Numeri) {
        SCOPED_TRACE(n.nome);
        platform::Database::Transaction modifica(DE().CorsiDB);
        DE().CorsiDB.exec(QString::fromUtf8(n.modifica));
        ASSERT_EQ(DE().CorsiDB.scalar(QStringLiteral("SELECT changes()")).toInt(), 1);
        {
            PannelloAttesa attesa(nullptr);
            ScriptedMessages boxes;
            if (n.messaggio)
                boxes.expect(QString::fromUtf8(n.messaggio) + Fine, Msg::Ok, QStringLiteral("Stampa non disponibile"),
                             Msg::Critical);
            EXPECT_EQ(ControllaDatiDomanda(attesa), !n.messaggio);
            if (n.messaggio && !boxes.shown().isEmpty()) {
                EXPECT_EQ(boxes.shown().first().text, QString::fromUtf8(n.messaggio) + Fine);
            }
        }
        ScriptedMessages boxes;
        if (n.messaggio) {
            boxes.expect(QStringLiteral("Errore  6 --> Overflow"), Msg::Ok);
            EXPECT_FALSE(CreaFile(812));
            continue;
        }
        ASSERT_TRUE(CreaFile(812));
        const QByteArray file = prendiFile();
        EXPECT_EQ(rileggi(file), 18);
        EXPECT_TRUE(file.contains(n.scritto)) << file.constData();
    }
}

struct Colonna {
    const char* tabella;
    const char* colonna;
    const char* riga;          // the WHERE of the row changed
    const char* scheda;        // the window the messages name
    const char* record;        // the record they name; nullptr when it shows the changed value itself
    const char* campo;
    const char* scrittore;     // the writer that refuses the value
    bool lungo = false;        // one of the three long texts
    const char* primaRegola = nullptr;   // an earlier rule of the check that refuses such a value first
};

struct Ostile {
    const char* nome;
    QString valore;
    const char* nelMessaggio;
    const char* scrittoNelTestoLungo;   // how a long text carries it, when it does
    const char* scrittoSeStampata = nullptr;   // how a printed application carries it, when it does
};

const char* const Operatore = "NumDoma = 812";
const char* const SedeLegale = "NumDoma = 812 AND SedeInteressata = 1";
const char* const SedeOccasionale = "NumDoma = 812 AND SedeInteressata = 1001";
const char* const Corso = "NumDoma = 812 AND SedeInteressata = 1 AND Corso = '0001'";
const char* const Partner = "NumDoma = 812 AND CodFiscale = 'BNCLRA80A41H501X'";
const char* const SottoVoce = "NumDoma = 812 AND Corso = '0001' AND VoceSpesa = 'B4'";
const char* const DataNascita = "DATA DI NASCITA DEL LEGALE RAPPRESENTANTE";
const char* const PerSedeOccasionale = "per la sede A 57 - 1001";
const char* const PerCorso = "per il corso 0001 della sede A 57 - 1";

// Every text column that reaches the file. The legal seat's type is its key to record B and
// stays out; its postcode and e-mail address meet their own rules first, so they are taken at
// the occasional site, where only this check looks.
const Colonna Colonne[] = {
    {"Domande", "GrupOpe", Operatore, "Scheda Operatore", "", "GRUPPO OPERATORE", "NomeFile"},
    {"Domande", "TipoOper", Operatore, "Scheda Operatore", "", "TIPO OPERATORE", "ScriviRec_A"},
    {"Domande", "CodFisc", Operatore, "Scheda Operatore", "", "CODICE FISCALE", "ScriviRec_A"},
    {"Domande", "LegNome", Operatore, "Scheda Operatore", "",
     "LEGALE RAPPRESENTANTE O PROCURATORE FIRMATARIO DELLA CONVENZIONE", "ScriviRec_A"},
    {"Domande", "LegComNasc", Operatore, "Scheda Operatore", "", "LUOGO DI NASCITA DEL LEGALE RAPPRESENTANTE",
     "ScriviRec_A"},
    {"Domande", "LegProvNasc", Operatore, "Scheda Operatore", "", "PROVINCIA DI NASCITA DEL LEGALE RAPPRESENTANTE",
     "ScriviRec_A"},
    {"Domande", "LegGGNasc", Operatore, "Scheda Operatore", "", DataNascita, "ScriviRec_A", false,
     "deve essere inserita una data valida come DATA DI NASCITA"},
    {"Domande", "LegMMNasc", Operatore, "Scheda Operatore", "", DataNascita, "ScriviRec_A", false,
     "deve essere inserita una data valida come DATA DI NASCITA"},
    {"Domande", "LegAAAANasc", Operatore, "Scheda Operatore", "", DataNascita, "ScriviRec_A", false,
     "deve essere inserita una data valida come DATA DI NASCITA"},
    {"Domande", "ContDesBanca", Operatore, "Scheda Operatore", "", "BANCA", "ScriviRec_A"},
    {"Domande", "ContIBAN", Operatore, "Scheda Operatore", "", "CODICE IBAN", "ScriviRec_A"},
    {"Domande", "ContAge", Operatore, "Scheda Operatore", "", "AGENZIA", "ScriviRec_A"},
    {"Domande", "ContIndirAge", Operatore, "Scheda Operatore", "", "INDIRIZZO DELL'AGENZIA", "ScriviRec_A"},
    {"Domande", "ContNumCC", Operatore, "Scheda Operatore", "", "NUMERO DI CONTO CORRENTE", "ScriviRec_A"},
    {"Domande", "ContIntCC", Operatore, "Scheda Operatore", "", "INTESTATARIO DEL CONTO", "ScriviRec_A"},
    {"Domande", "TipoRapporto", Operatore, "Scheda Operatore", "", "TIPO DI RAPPORTO", "ScriviRec_A"},
    {"Domande", "DenominazioneOp", Operatore, "Scheda Operatore", "", "DENOMINAZIONE DELL'OPERATORE", "ScriviRec_B"},
    {"Domande", "ProvCCIAA", Operatore, "Scheda Operatore", "", "PROVINCIA CCIAA", "ScriviRec_B"},
    {"Domande", "CodCCIAA", Operatore, "Scheda Operatore", "", "NUMERO CCIAA", "ScriviRec_B"},
    {"Domande", "AnnoCCIAA", Operatore, "Scheda Operatore", "", "ANNO DI ISCRIZIONE CCIAA", "ScriviRec_B"},

    {"CorsiSediInteressate", "CodComune", SedeLegale, "Scheda Sede Legale", "", "COMUNE", "ScriviRec_B"},
    {"CorsiSediInteressate", "Indirizzo", SedeLegale, "Scheda Sede Legale", "", "INDIRIZZO", "ScriviRec_B"},
    {"CorsiSediInteressate", "StatoEstero", SedeLegale, "Scheda Sede Legale", "", "STATO ESTERO", "ScriviRec_B"},
    {"CorsiSediInteressate", "CittaEstero", SedeLegale, "Scheda Sede Legale", "", "CITTÀ ESTERA", "ScriviRec_B"},
    {"CorsiSediInteressate", "Tel", SedeLegale, "Scheda Sede Legale", "", "NUMERO DI TELEFONO", "ScriviRec_B"},
    {"CorsiSediInteressate", "Fax", SedeLegale, "Scheda Sede Legale", "", "FAX", "ScriviRec_B"},
    {"CorsiSediInteressate", "Riferimento", SedeLegale, "Scheda Sede Legale", "", "PERSONA DI RIFERIMENTO",
     "ScriviRec_B"},
    {"CorsiSediInteressate", "Denominazione", SedeLegale, "Scheda Sede Interessata", "per la sede A 57 - 1",
     "DENOMINAZIONE", "ScriviRec_C"},

    {"CorsiSediInteressate", "TipoCompo", SedeOccasionale, "Scheda Sede Interessata", PerSedeOccasionale,
     "TIPO DI SEDE", "ScriviRec_C"},
    {"CorsiSediInteressate", "Denominazione", SedeOccasionale, "Scheda Sede Interessata", PerSedeOccasionale,
     "DENOMINAZIONE", "ScriviRec_C"},
    {"CorsiSediInteressate", "CodComune", SedeOccasionale, "Scheda Sede Interessata", PerSedeOccasionale, "COMUNE",
     "ScriviRec_C"},
    {"CorsiSediInteressate", "Cap", SedeOccasionale, "Scheda Sede Interessata", PerSedeOccasionale, "CAP",
     "ScriviRec_C"},
    {"CorsiSediInteressate", "Indirizzo", SedeOccasionale, "Scheda Sede Interessata", PerSedeOccasionale, "INDIRIZZO",
     "ScriviRec_C"},
    {"CorsiSediInteressate", "Tel", SedeOccasionale, "Scheda Sede Interessata", PerSedeOccasionale,
     "NUMERO DI TELEFONO", "ScriviRec_C"},
    {"CorsiSediInteressate", "Fax", SedeOccasionale, "Scheda Sede Interessata", PerSedeOccasionale, "FAX",
     "ScriviRec_C"},
    {"CorsiSediInteressate", "Email", SedeOccasionale, "Scheda Sede Interessata", PerSedeOccasionale,
     "INDIRIZZO DI POSTA ELETTRONICA", "ScriviRec_C"},
    {"CorsiSediInteressate", "Riferimento", SedeOccasionale, "Scheda Sede Interessata", PerSedeOccasionale,
     "PERSONA DI RIFERIMENTO", "ScriviRec_C"},

    {"CorsiProp", "GrupOpe", Corso, "Scheda Corso", nullptr, "GRUPPO OPERATORE", "ScriviRec_E"},
    {"CorsiProp", "Corso", Corso, "Scheda Corso", nullptr, "CODICE DEL CORSO", "ScriviRec_E"},
    {"CorsiProp", "DesQualif", Corso, "Scheda Corso", PerCorso, "DENOMINAZIONE DEL CORSO", "ScriviRec_E"},
    {"CorsiProp", "CodAsse", Corso, "Scheda Corso", PerCorso, "ASSE", "ScriviRec_E"},
    {"CorsiProp", "CodMisura", Corso, "Scheda Corso", PerCorso, "ATTIVITÀ", "ScriviRec_E"},
    {"CorsiProp", "CodAzione", Corso, "Scheda Corso", PerCorso, "AZIONE", "ScriviRec_E"},
    {"CorsiProp", "CodCert", Corso, "Scheda Corso", PerCorso, "CERTIFICAZIONE", "ScriviRec_E"},
    {"CorsiProp", "DelegaDescrizione", Corso, "Scheda Corso", PerCorso,
     "DESCRIZIONE DETTAGLIATA DELL'ATTIVITÀ DELEGATA", "ScriviRec_G", true},
    {"CorsiProp", "DelegaMotivazioni", Corso, "Scheda Corso", PerCorso, "MOTIVAZIONI DELLA DELEGA", "ScriviRec_G",
     true},

    {"CorsiPartner", "Corso", Partner, "Scheda Partner", nullptr, "CODICE DEL CORSO", "ScriviRec_P"},
    {"CorsiPartner", "CodFiscale", Partner, "Scheda Partner", nullptr, "CODICE FISCALE", "ScriviRec_P"},
    {"CorsiPartner", "Denominazione", Partner, "Scheda Partner",
     "per il partner BNCLRA80A41H501X del corso 0001 della sede A 57 - 1", "DENOMINAZIONE", "ScriviRec_P"},
    {"CorsiPartner", "AttivitaSvolta", Partner, "Scheda Partner",
     "per il partner BNCLRA80A41H501X del corso 0001 della sede A 57 - 1", "ATTIVITÀ SVOLTA", "ScriviRec_P", true},

    {"CorsiSottoVociSpesa", "VoceSpesa", SottoVoce, "Scheda Corso", PerCorso, "VOCE DI SPESA", "ScriviRec_Q"},
    {"CorsiSottoVociSpesa", "SottoVoceSpesa", SottoVoce, "Scheda Corso", PerCorso, "SOTTO VOCE DI SPESA",
     "ScriviRec_Q"},

    {"CorsiOperAtt", "GrupOpe", "NumDoma = 812 AND Operatore = 9", "Composizione ATS/Accordo", nullptr,
     "GRUPPO OPERATORE", "ScriviRec_T"},
};

const Ostile Ostili[] = {
    {"separator", QStringLiteral("A#,#B"), "la sequenza \"#,#\"", nullptr},
    {"CR LF", QStringLiteral("A\r\nB"), "un ritorno a capo", "A B"},
    {"lone CR", QStringLiteral("A\rB"), "un ritorno a capo", "A\rB"},
    {"lone LF", QStringLiteral("A\nB"), "un ritorno a capo", "A B"},
    {"NUL", QString::fromUtf16(u"A\0B", 3), "(codice 0)", nullptr},
    {"TAB", QStringLiteral("A\tB"), "(codice 9)", nullptr},
    {"letter without a code", QStringLiteral("A\u0141B"), "il carattere \"\u0141\"", nullptr, "A?B"},
};

// Each case catches a value that the check lets into a print though the file cannot carry it as
// typed, a message that does not name the window, the record and the field, or a writer that
// writes a broken record, or '?' in place of a character of an application not yet printed (or
// anything at all), instead of stopping. A printed application, which can no longer be corrected,
// is written with one '?' for a character without a code, told in one box naming the field (the
// group that names the file aside); whatever breaks a record stops it too. Every file written is
// read back record by record.
TEST_F(ContenutoFileTest, EveryTextColumnWithEveryValueTheFileCannotCarry)
{
    DomandaCampione::figureCoerenti();
    ASSERT_TRUE(CreaFile(812));
    const int recordCampione = rileggi(prendiFile());
    ASSERT_EQ(recordCampione, 18);   // Z, A, B, two C, three E, G, three P, three Q, three T

    for (const Colonna& colonna : Colonne) {
        for (const Ostile& ostile : Ostili) {
            SCOPED_TRACE(std::string(colonna.tabella) + "." + colonna.colonna + " (" + colonna.riga + ") with "
                         + ostile.nome);
            platform::Database::Transaction modifica(DE().CorsiDB);
            DE().CorsiDB.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                                  .arg(QLatin1String(colonna.tabella), QLatin1String(colonna.colonna),
                                       QLatin1String(colonna.riga)),
                              {ostile.valore});
            ASSERT_EQ(DE().CorsiDB.scalar(QStringLiteral("SELECT changes()")).toInt(), 1);

            const bool portatoNelTestoLungo = colonna.lungo && ostile.scrittoNelTestoLungo;
            const QString campo = QStringLiteral("il campo ") + QString::fromUtf8(colonna.campo) + QLatin1Char(' ');
            // "Nella <window>, <record>, il campo": the record is named when the window holds several.
            QString dove = QStringLiteral("Nella ") + QString::fromUtf8(colonna.scheda) + QStringLiteral(", ");
            if (!colonna.record)
                dove += QStringLiteral("per ");
            else if (*colonna.record)
                dove += QString::fromUtf8(colonna.record) + QStringLiteral(", ");

            // The check before any print.
            {
                PannelloAttesa attesa(nullptr);
                ScriptedMessages boxes;
                if (!portatoNelTestoLungo)
                    boxes.expect(QString(), Msg::Ok, QStringLiteral("Stampa non disponibile"), Msg::Critical);
                EXPECT_EQ(ControllaDatiDomanda(attesa), portatoNelTestoLungo);
                if (!portatoNelTestoLungo && !boxes.shown().isEmpty()) {
                    const QString testo = boxes.shown().first().text;
                    if (colonna.primaRegola) {
                        EXPECT_TRUE(testo.contains(QString::fromUtf8(colonna.primaRegola))) << testo.toStdString();
                    } else {
                        EXPECT_TRUE(testo.startsWith(dove)) << testo.toStdString();
                        EXPECT_TRUE(testo.contains(campo)) << testo.toStdString();
                        EXPECT_TRUE(testo.contains(QString::fromUtf8(ostile.nelMessaggio))) << testo.toStdString();
                        EXPECT_TRUE(testo.endsWith(Fine)) << testo.toStdString();
                    }
                }
            }

            // The writer, on the application not yet printed and printed.
            for (const bool stampata : {false, true}) {
                SCOPED_TRACE(stampata ? "printed" : "not printed");
                DomandaCampione::impostaStampata(stampata);
                const bool sostituito = stampata && ostile.scrittoSeStampata
                                        && QLatin1String(colonna.scrittore) != QLatin1String("NomeFile");
                const bool rifiutato = !portatoNelTestoLungo && !sostituito;
                ScriptedMessages boxes;
                if (rifiutato)
                    boxes.expect(QStringLiteral("ANOMALIA: ") + dove, Msg::Ok,
                                 TitoloScrittore + QLatin1String(colonna.scrittore), Msg::Critical);
                if (sostituito)
                    boxes.expect(QString(), Msg::Ok, QStringLiteral("File di trasmissione"), Msg::Information);
                EXPECT_EQ(CreaFile(812), !rifiutato);
                if (rifiutato) {
                    if (!boxes.shown().isEmpty()) {
                        const QString testo = boxes.shown().first().text;
                        EXPECT_TRUE(testo.contains(campo)) << testo.toStdString();
                        EXPECT_TRUE(testo.contains(QString::fromUtf8(ostile.nelMessaggio))) << testo.toStdString();
                        EXPECT_TRUE(testo.endsWith(QStringLiteral(" Impossibile continuare"))) << testo.toStdString();
                    }
                    EXPECT_TRUE(gNomeFileTrasm.isEmpty());
                    EXPECT_TRUE(fileTrasmissione().isEmpty()) << "nothing is written";
                    continue;
                }
                EXPECT_EQ(boxes.shown().size(), sostituito ? 1 : 0);
                const QByteArray file = prendiFile();
                EXPECT_EQ(rileggi(file), recordCampione);
                const QByteArray scritto = platform::Cp1252::encode(QString::fromUtf8(
                    sostituito ? ostile.scrittoSeStampata : ostile.scrittoNelTestoLungo));
                EXPECT_TRUE(file.contains(scritto)) << file.constData();
                if (!sostituito) {
                    EXPECT_EQ(file.count('?'), 0) << file.constData();
                } else if (!boxes.shown().isEmpty()) {
                    // A line for each value read with its '?' (a code that heads other records is
                    // read, and told, in each of them; the relationship, read once, is written in
                    // every course line).
                    const QString testo = boxes.shown().first().text;
                    EXPECT_TRUE(testo.contains(QStringLiteral("\r\n- ") + dove)) << testo.toStdString();
                    EXPECT_TRUE(testo.contains(campo.trimmed() + QStringLiteral(": \"\u0141\""))) << testo.toStdString();
                    EXPECT_GE(file.count('?'), testo.count(QStringLiteral("\r\n- "))) << testo.toStdString();
                }
            }
        }
    }
}

} // namespace
