#include "core/Connessione.h"
#include "core/CopieBaseDati.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "core/Inizializza.h"
#include "core/clsFileINI.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"
#include "platform/DatabaseFile.h"
#include "support/FileBytes.h"
#include "support/HeldDatabase.h"
#include "support/OtherUser.h"
#include "support/ReloadingWriter.h"
#include "support/ScriptedMessages.h"
#include "support/StoredRows.h"
#include "support/SymbolicLinks.h"
#include "support/TempProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using platform::Database;
using platform::Msg::Critical;
using platform::Msg::Ok;

constexpr QFileDevice::Permissions kAltri = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
    | QFileDevice::WriteOther;

// Two tables of our own plus a view, so that the tests do not depend on the shipped schema.
void creaTabelle(const QString& database)
{
    Database db;
    db.open(database, Database::Mode::Exclusive);
    db.exec(QStringLiteral("CREATE TABLE ProvaCorsi (Codice TEXT COLLATE NOCASE PRIMARY KEY, Ore INTEGER)"));
    db.exec(QStringLiteral("CREATE TABLE zz_Riferimento (Id INTEGER PRIMARY KEY)"));
    db.exec(QStringLiteral("CREATE VIEW QryProvaCorsi AS SELECT Codice, Ore FROM ProvaCorsi"));
    db.exec(QStringLiteral("INSERT INTO ProvaCorsi VALUES (?, ?)"), {QStringLiteral("A1"), 10});
    db.exec(QStringLiteral("INSERT INTO ProvaCorsi VALUES (?, ?)"), {QStringLiteral("B2"), 20});
    db.close();
}

// A program folder with a valid configuration and those tables in the database.
class ConnessioneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.writeFile(QStringLiteral("aiuto.idx"), "20000=main.html\r\n");
        scriviIni(QStringLiteral("Multiutenza"), QStringLiteral("QSQLITE"), folder.databasePath());
        creaTabelle(folder.databasePath());
        gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
    }


    void TearDown() override
    {
        DE().chiudiTutti();
        DE().CorsiDB.close();
        RilasciaFileINI();
        AzzeraGlobali();
        gTipoInstallazione.clear();
    }

    void scriviIni(const QString& tipo, const QString& provider, const QString& database,
                   const QString& nreg = QStringLiteral("https://servizi.esempio.it:8443/operatori/nreg.asp"))
    {
        gTipoInstallazione = tipo;
        folder.writeIni(QStringLiteral("[Installazione]\nTipo=") + tipo + QStringLiteral("\nVersione=SERVER\nPROVIDER=")
                        + provider + QStringLiteral("\n[BaseDati]\nDatabase=") + database
                        + QStringLiteral("\nNFileDB=QUORVA.mdb\nPasswordDB=KT73WN\n[CONNESSIONE]\nPWD=")
                        + Impostazioni::scrambleCredential(QStringLiteral("operatore:segreto"), 31)
                        + QStringLiteral("\nCHIAVE=31\nNREG=") + nreg + QStringLiteral("\n[Help]\nFILEHELP=aiuto.idx\n"));
    }

    // Runs Inizializza and tells whether it ended the program.
    static bool finisce()
    {
        try {
            Inizializza();
        } catch (const platform::ProgramEnded&) {
            return true;
        }
        return false;
    }

    TempProgramFolder folder;
};

// Catches a start-up that misses a step: the credential unscrambled, the server base cut at the
// host, the connection open shared for "Multiutenza", and a command for every table and view.
TEST_F(ConnessioneTest, InizializzaOpensInTheConfiguredMode)
{
    ScriptedMessages boxes;
    EXPECT_FALSE(finisce());
    EXPECT_EQ(gCredenziali, QStringLiteral("operatore:segreto"));
    EXPECT_EQ(gServerBase, QStringLiteral("https://servizi.esempio.it:8443"));
    EXPECT_EQ(gPercorsoApp, folder.path() + QLatin1Char('/'));
    EXPECT_EQ(gFileHelp, folder.file(QStringLiteral("aiuto.idx")));
    ASSERT_TRUE(DE().CorsiDB.isOpen());
    EXPECT_EQ(DE().CorsiDB.mode(), Database::Mode::Shared);

    const QStringList comandi = DE().comandi();
    EXPECT_TRUE(comandi.contains(QStringLiteral("ProvaCorsi")));
    EXPECT_TRUE(comandi.contains(QStringLiteral("QryProvaCorsi")));
    EXPECT_TRUE(comandi.contains(QStringLiteral("zz_Riferimento")));
    EXPECT_EQ(&DE().rs(QStringLiteral("provacorsi")), &DE().rs(QStringLiteral("PROVACORSI")));
    platform::Recordset& rs = DE().rs(QStringLiteral("qryprovacorsi"));
    rs.openTable(QStringLiteral("QryProvaCorsi"));
    EXPECT_EQ(rs.recordCount(), 2);
    rs.close();
    EXPECT_EQ(DE().trova(QStringLiteral("NonEsiste")), nullptr);
    EXPECT_THROW(DE().rs(QStringLiteral("NonEsiste")), Errore);
    EXPECT_EQ(gRsAppoggio().connection(), &DE().CorsiDB);
}

// Catches a command the program names that the shipped database lacks, or a collection order
// that does not start with the named commands (routines rebind them first to last).
TEST_F(ConnessioneTest, EveryNamedCommandOfTheShippedDatabase)
{
    const QStringList nominati = QStringLiteral(
        "Asse AttEcono Azione AzioneDestin Bacino Certif Comparto Comuni Comuni_Quartieri CorsiCompo CorsiOper "
        "CorsiProp CorsiSediOcc CorsiSediOccUtil Destin Domande Istituti Misura Orari Province ProvinceLoghiIndir "
        "Regioni Settore StatiEsteri TipoCompo TipoOper CorsiSediInteressate QryCompo QryComuniProv QryCorsi "
        "QrySediIntCorsi QrySediInteressate QrySediOccUtil QryDomandeSedLeg QryDomande AzioneMassimaliDurata "
        "AzioneMassimaliSpesa AzioneSpeseAmmesse QryATSAtt QryCorsiSottoVociSpesa CorsiPartner CorsiPartner_App "
        "CorsiSottoVociSpesa CorsiSottoVociSpesa_App Operatori Componenti CorsiOperAtt SottoVociSpesa QryCompoResp "
        "DB_T_ATECO_2007").split(QLatin1Char(' '));
    ASSERT_EQ(nominati.size(), 50);
    ScriptedMessages boxes;
    ASSERT_FALSE(finisce());
    const QStringList comandi = DE().comandi();
    ASSERT_GE(comandi.size(), 50);
    for (int i = 0; i < nominati.size(); ++i)
        EXPECT_EQ(comandi.at(i).toLower(), nominati.at(i).toLower()) << "position " << i;
    for (const QString& n : nominati) {
        SCOPED_TRACE(n.toStdString());
        platform::Recordset* rs = DE().trova(n.toUpper());
        ASSERT_NE(rs, nullptr) << n.toStdString();
        EXPECT_EQ(rs->connection(), &DE().CorsiDB);
    }
}

// Catches "StandAlone" not opening exclusively: another connection must be refused.
TEST_F(ConnessioneTest, StandAloneHoldsTheFileExclusively)
{
    scriviIni(QStringLiteral("StandAlone"), QStringLiteral("QSQLITE"), folder.databasePath());
    ScriptedMessages boxes;
    EXPECT_FALSE(finisce());
    EXPECT_EQ(DE().CorsiDB.mode(), Database::Mode::Exclusive);
    Database altro;
    EXPECT_THROW(altro.open(folder.databasePath(), Database::Mode::Shared), Errore);
}

struct CasoBaseMancante {
    const char* caso;
    QString database;
    int risposta;
};
void PrintTo(const CasoBaseMancante& c, std::ostream* os) { *os << c.caso; }

class BaseDatiMancanteTest : public ConnessioneTest, public ::testing::WithParamInterface<CasoBaseMancante> {};

// Catches a missing database that does not end the program, or a No answer that still clears
// the installation settings (or a Yes that does not).
TEST_P(BaseDatiMancanteTest, AsksAndEnds)
{
    const CasoBaseMancante& c = GetParam();
    scriviIni(QStringLiteral("Multiutenza"), QStringLiteral("QSQLITE"), c.database);
    {
        ScriptedMessages boxes;
        // The configuration file hands values back trimmed: blanks name no path.
        boxes.expect(QStringLiteral("File base dati non presente.") + c.database.trimmed() + QStringLiteral("\r\nNon è possibile utilizzare il programma."),
                     c.risposta, QStringLiteral("Imposta base dati"), platform::Msg::YesNo | Critical);
        EXPECT_TRUE(finisce());
    }
    EXPECT_FALSE(DE().CorsiDB.isOpen());
    const bool azzerate = c.risposta == platform::Msg::Yes;
    EXPECT_EQ(Impostazioni::Tipo.leggi().isEmpty(), azzerate);
    EXPECT_EQ(Impostazioni::Database.leggi().isEmpty(), azzerate || c.database.trimmed().isEmpty());
    EXPECT_EQ(Impostazioni::NFileDB.leggi().isEmpty(), azzerate);
    EXPECT_EQ(Impostazioni::Versione.leggi(), QStringLiteral("SERVER"));
}

INSTANTIATE_TEST_SUITE_P(
    Casi, BaseDatiMancanteTest,
    ::testing::Values(CasoBaseMancante{"missing_file_yes", QStringLiteral("/nonexistent/QUORVA.mdb"), platform::Msg::Yes},
                      CasoBaseMancante{"missing_file_no", QStringLiteral("/nonexistent/QUORVA.mdb"), platform::Msg::No},
                      CasoBaseMancante{"blanks_only_no", QStringLiteral("   "), platform::Msg::No}),
    [](const auto& info) { return std::string(info.param.caso); });

// Catches the box of a damaged database met when the connection opens again outside the start (the
// backup routines run Inizializza after they copy the database) saying to correct a setting that is
// right, with its reset as the default answer. It says what the next start offers (a backup archive
// in the file's place), and leaving everything as it is comes first; its Sì still clears the
// installation.
TEST_F(ConnessioneTest, DamagedDatabaseOutsideTheStartLeavesTheRestoreToTheNextStart)
{
    for (const int risposta : {int(platform::Msg::No), int(platform::Msg::Yes)}) {
        SCOPED_TRACE(risposta);
        // Its first page (the catalogue of its tables) overwritten after the header.
        const QString database = folder.databasePath();
        {
            QFile f(database);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(100));
            ASSERT_EQ(f.write(QByteArray(4096 - 100, '\x5a')), 4096 - 100);
        }
        scriviIni(QStringLiteral("Multiutenza"), QStringLiteral("QSQLITE"), database);
        const QByteArray ini = folder.readFile(QStringLiteral("QUORVA.INI"));
        {
            ScriptedMessages boxes;
            boxes.expect(QStringLiteral("Il file ") + database
                             + QStringLiteral(" è una base dati danneggiata o incompleta.\r\nNon è possibile utilizzare "
                                              "il programma.\r\n\r\nIl file è indicato dall'impostazione Database "
                                              "della sezione [BaseDati] del file di configurazione ")
                             + folder.iniPath()
                             + QStringLiteral(".\r\n\r\nPremere 'Sì' per reimpostare l'installazione: al prossimo "
                                              "avvio sarà chiesto di scegliere un'altra base dati del programma, e il "
                                              "file resta com'è. Premere 'No' per lasciare tutto com'è: al prossimo "
                                              "avvio il programma proporrà di ripristinare un archivio di salvataggio "
                                              "al posto del file.\r\nIl programma verrà terminato."),
                         risposta, QStringLiteral("Imposta base dati"),
                         platform::Msg::YesNo | Critical | platform::Msg::DefaultButton2);
            EXPECT_TRUE(finisce());
            EXPECT_EQ(boxes.shown().size(), 1);
        }
        EXPECT_FALSE(DE().CorsiDB.isOpen());
        if (risposta == platform::Msg::Yes) {
            EXPECT_TRUE(Impostazioni::Database.leggi().isEmpty());
        } else {
            EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.INI")), ini);
        }
    }
}

// Catches a reset of the installation applied to a database file that changed while its question
// stood: the share came back and the database stood there again, or a colleague put a whole
// database in place of the damaged one, and Sì still emptied the settings that named it. The
// answer applies to the file as the question found it: a change is told, the settings stay, and
// the next start judges what is there.
TEST_F(ConnessioneTest, AResetAppliesOnlyToTheFileItWasAskedAbout)
{
    const QString database = folder.databasePath();
    const QByteArray integra = folder.readFile(QStringLiteral("QUORVA.mdb"));
    struct Caso {
        const char* nome;
        QString domanda;
        std::function<void()> prima;     // the file as the question finds it
        int risposta;                    // the answer that resets
    };
    const Caso casi[] = {
        {"missing, then there again", QStringLiteral("File base dati non presente."),
         [&] { ASSERT_TRUE(QFile::remove(database)); }, platform::Msg::Yes},
        {"damaged, then put back whole", QStringLiteral(" è una base dati danneggiata o incompleta."),
         [&] {
             QFile f(database);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.seek(100));
             ASSERT_EQ(f.write(QByteArray(4096 - 100, '\x5a')), 4096 - 100);
         },
         platform::Msg::Yes},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        folder.writeFile(QStringLiteral("QUORVA.mdb"), integra);
        caso.prima();
        scriviIni(QStringLiteral("Multiutenza"), QStringLiteral("QSQLITE"), database);
        const QByteArray ini = folder.readFile(QStringLiteral("QUORVA.INI"));
        {
            ScriptedMessages boxes;
            boxes.expect(caso.domanda, caso.risposta, QStringLiteral("Imposta base dati"))
                .whenShown([&] { folder.writeFile(QStringLiteral("QUORVA.mdb"), integra); });
            boxes.expect(QStringLiteral("L'installazione non è stata reimpostata: mentre la domanda era aperta il file "
                                        "della base dati ")
                             + database
                             + QStringLiteral(" è cambiato, e la risposta non vale per ciò che c'è ora. Al prossimo "
                                              "avvio il programma lo esaminerà di nuovo.\r\nIl programma verrà "
                                              "terminato."),
                         platform::Msg::Ok, QStringLiteral("Imposta base dati"), platform::Msg::Exclamation);
            EXPECT_TRUE(finisce());
            EXPECT_EQ(boxes.shown().size(), 2) << boxes.shown().first().text.toStdString();
        }
        EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.INI")), ini) << "the settings were reset";
        // The next start goes on with the database that stands there now.
        ScriptedMessages boxes;
        EXPECT_FALSE(finisce());
        EXPECT_TRUE(DE().CorsiDB.isOpen());
        DE().chiudiTutti();
        DE().CorsiDB.close();
    }
}

struct CasoErroreIniziale {
    const char* caso;
    QString provider;
    QString nreg;
    QString testo;
};
void PrintTo(const CasoErroreIniziale& c, std::ostream* os) { *os << c.caso; }

class ErroreInizialeTest : public ConnessioneTest, public ::testing::WithParamInterface<CasoErroreIniziale> {};

// Catches an initialisation failure (unknown provider, empty NREG) that goes on instead of
// showing the initialisation error box and ending.
TEST_P(ErroreInizialeTest, ShowsTheErrorAndEnds)
{
    const CasoErroreIniziale& c = GetParam();
    scriviIni(QStringLiteral("Multiutenza"), c.provider, folder.databasePath(), c.nreg);
    ScriptedMessages boxes;
    boxes.expect(c.testo, Ok, QStringLiteral("Errore di inizializzazione"), Critical);
    EXPECT_TRUE(finisce());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().first().text.startsWith(QStringLiteral("Errore "))) << boxes.shown().first().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casi, ErroreInizialeTest,
    ::testing::Values(
        CasoErroreIniziale{"unknown_provider", QStringLiteral("Microsoft.Jet.OLEDB.4.0"), QStringLiteral("https://h/x"),
                           QStringLiteral("Errore 3706\r\n")},
        CasoErroreIniziale{"empty_provider", QString(), QStringLiteral("https://h/x"), QStringLiteral("Errore 3706\r\n")},
        CasoErroreIniziale{"empty_nreg", QStringLiteral("QSQLITE"), QString(), QStringLiteral("Errore 5\r\n")}),
    [](const auto& info) { return std::string(info.param.caso); });

// Catches a missing help file that stops the start instead of only warning.
TEST_F(ConnessioneTest, MissingHelpFileOnlyWarns)
{
    QFile::remove(folder.file(QStringLiteral("aiuto.idx")));
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("File di Aiuto non presente"), Ok, QStringLiteral("Imposta Aiuto"), platform::Msg::Exclamation);
    EXPECT_FALSE(finisce());
    EXPECT_TRUE(DE().CorsiDB.isOpen());
    EXPECT_EQ(gServerBase, QStringLiteral("https://servizi.esempio.it:8443"));
}

// Catches a credential unscrambled with a guessed key when the key setting is missing.
TEST_F(ConnessioneTest, MissingCredentialKeyIsAnInitialisationError)
{
    ASSERT_NE(Impostazioni::CHIAVE.scrivi(QString()), 0);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("CHIAVE"), Ok, QStringLiteral("Errore di inizializzazione"), Critical);
    EXPECT_TRUE(finisce());
    EXPECT_TRUE(gCredenziali.isEmpty());
}

// Catches an exclusive reopen that succeeds (or keeps a half-open connection) while another
// connection holds the file, and a message shown when the caller asked for none.
TEST_F(ConnessioneTest, ApriDBEsclusivoRefusedWhileAnotherConnectionHoldsTheFile)
{
    {
        ScriptedMessages boxes;
        ASSERT_FALSE(finisce());
    }
    Database altro;
    altro.open(folder.databasePath(), Database::Mode::Shared);
    {
        ScriptedMessages boxes;   // no box
        EXPECT_FALSE(ApriDBEsclusivo(false));
        EXPECT_FALSE(DE().CorsiDB.isOpen());
    }
    RiapriDB();
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("\r\n\r\nQualche client potrebbe ancora essere connesso alla base dati. \r\n\r\nIl programma uscira.\r\nChiudere tutti i client, riavviare l'applicativo SERVER e ritentare l'Operazione."),
                     Ok, std::nullopt, Critical);
        EXPECT_FALSE(ApriDBEsclusivo(true));
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.shown().first().text.startsWith(QStringLiteral("Errore -2147467259\r\n")))
            << boxes.shown().first().text.toStdString();
        EXPECT_FALSE(DE().CorsiDB.isOpen());
    }
    altro.close();
    ScriptedMessages boxes;
    EXPECT_TRUE(ApriDBEsclusivo(true));
    EXPECT_EQ(DE().CorsiDB.mode(), Database::Mode::Exclusive);
    EXPECT_EQ(DE().rs(QStringLiteral("ProvaCorsi")).connection(), &DE().CorsiDB);
}

// Catches a safety copy that keeps an old copy that holds nothing the database lacks (one a killed
// update left at the database's counter), lets the database go that the update holds alone (a
// colleague connecting then keeps the update's writes out), or a restore that does not bring the
// copied data back and reopen in the configured mode.
TEST_F(ConnessioneTest, BackupRoundTrip)
{
    ScriptedMessages boxes;
    ASSERT_FALSE(finisce());
    const QString db = folder.databasePath();
    ASSERT_TRUE(QFile::copy(db, db + QStringLiteral("_BAK")));
    DE().CorsiDB.exec(QStringLiteral("INSERT INTO ProvaCorsi VALUES ('C3', 30)"));
    DE().CorsiDB.exec(QStringLiteral("DELETE FROM ProvaCorsi WHERE Codice = 'C3'"));
    ASSERT_TRUE(QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(ApriDBEsclusivo(false));

    ASSERT_TRUE(Crea_DB_Backup(db));
    EXPECT_TRUE(DE().CorsiDB.isOpen());
    EXPECT_EQ(DE().CorsiDB.mode(), Database::Mode::Exclusive);
    EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.mdb_BAK")), folder.readFile(QStringLiteral("QUORVA.mdb")));
    // Open to whoever may open the database, and to nobody else.
    EXPECT_EQ(QFile::permissions(db + QStringLiteral("_BAK")) & kAltri, QFileDevice::ReadGroup);

    DE().CorsiDB.exec(QStringLiteral("DELETE FROM ProvaCorsi"));
    EXPECT_EQ(ContaRecord(QStringLiteral("SELECT * FROM ProvaCorsi")), 0);

    ASSERT_TRUE(Ripristina_DB_Backup(db));
    EXPECT_TRUE(DE().CorsiDB.isOpen());
    EXPECT_EQ(DE().CorsiDB.mode(), Database::Mode::Shared);
    EXPECT_FALSE(QFileInfo::exists(db + QStringLiteral("_BAK")));
    EXPECT_EQ(ContaRecord(QStringLiteral("SELECT * FROM ProvaCorsi")), 2);
}

// Catches a put-back that renames the copy over the database and so loses it (a damaged database
// still holds what a recovery can read, and everything stored after the copy was made), keeps it
// where the others who open the database cannot, or leaves its journal beside the copy, whose first
// opening would play it into the copy. The database is kept beside it under a dated name, byte for
// byte with its permission bits, its journal with it; the copy takes its place with the same bits;
// the connection, closed before, stays closed; nothing half written stays in the folder.
TEST_F(ConnessioneTest, RestoreKeepsTheDatabaseItReplaces)
{
    {
        ScriptedMessages boxes;
        ASSERT_FALSE(finisce());
    }
    const QString db = folder.databasePath();
    ASSERT_TRUE(Crea_DB_Backup(db));
    const QByteArray copia = folder.readFile(QStringLiteral("QUORVA.mdb_BAK"));
    DE().CorsiDB.exec(QStringLiteral("INSERT INTO ProvaCorsi VALUES ('C3', 30)"));
    DE().chiudiTutti();
    DE().CorsiDB.close();
    ASSERT_TRUE(QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup));
    const QByteArray sostituita = folder.readFile(QStringLiteral("QUORVA.mdb"));
    folder.writeFile(QStringLiteral("QUORVA.mdb-journal"), "il giornale di una scrittura interrotta");
    const QDateTime prima = QDateTime::currentDateTime().addSecs(-1);

    ScriptedMessages boxes;   // no box
    QString conservata;
    ASSERT_TRUE(Ripristina_DB_Backup(db, nullptr, &conservata));
    EXPECT_FALSE(DE().CorsiDB.isOpen());
    const QRegularExpression nome(QStringLiteral("^QUORVA_prima_del_ripristino_(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)\\.mdb$"));
    const QRegularExpressionMatch trovato = nome.match(QFileInfo(conservata).fileName());
    ASSERT_TRUE(trovato.hasMatch()) << conservata.toStdString();
    EXPECT_EQ(QFileInfo(conservata).absolutePath(), folder.path());
    const QDateTime quando = QDateTime::fromString(trovato.captured(1), QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    EXPECT_TRUE(quando >= prima && quando <= QDateTime::currentDateTime()) << trovato.captured(1).toStdString();
    EXPECT_EQ(readBytes(conservata), sostituita);
    EXPECT_EQ(readBytes(conservata + QStringLiteral("-journal")), "il giornale di una scrittura interrotta");
    EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.mdb")), copia);
    for (const QString& file : {conservata, db}) {
        EXPECT_EQ(QFile::permissions(file) & (kAltri | QFileDevice::ReadOwner | QFileDevice::WriteOwner),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup)
            << file.toStdString();
    }
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("QUORVA*"), QStringLiteral(".*-*")}, QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("QUORVA.INI"), QStringLiteral("QUORVA.mdb"), QStringLiteral("QUORVA.mdb.lck"),
                           QFileInfo(conservata).fileName(), QFileInfo(conservata).fileName() + QStringLiteral("-journal")}));
    RiapriDB();
    EXPECT_EQ(ContaRecord(QStringLiteral("SELECT * FROM ProvaCorsi")), 2);
}

// Catches a put-back while another workstation has the database open: it went on writing into a
// file that was no longer the database. The put-back is refused in words, the database and the
// copy as they were, nothing kept, and the connection open again.
TEST_F(ConnessioneTest, RestoreRefusedWhileAnotherWorkstationHasTheDatabaseOpen)
{
    {
        ScriptedMessages boxes;
        ASSERT_FALSE(finisce());
    }
    const QString db = folder.databasePath();
    ASSERT_TRUE(Crea_DB_Backup(db));
    const QByteArray base = folder.readFile(QStringLiteral("QUORVA.mdb"));
    Database altro;
    altro.open(db, Database::Mode::Shared);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Ripristina_DB_Backup - -2147467259 - Il database '") + db
                     + QStringLiteral("' è in uso da un'altra postazione: non si può aprire in modo esclusivo."),
                 Ok, QStringLiteral("Installazione/Aggiornamento Base Dati"), Critical);
    QString conservata;
    EXPECT_FALSE(Ripristina_DB_Backup(db, nullptr, &conservata));
    EXPECT_TRUE(conservata.isEmpty());
    EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.mdb")), base);
    EXPECT_TRUE(QFileInfo::exists(db + QStringLiteral("_BAK")));
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*_prima_del_ripristino_*")}, QDir::Files).isEmpty());
    EXPECT_TRUE(DE().CorsiDB.isOpen());
}

// Catches a put-back through a symbolic link (the settings name a link to the shared file) that
// replaced the link by a file of its own, owner-only, kept the replaced database beside the link,
// owner-only too, and left the shared file as it was: workstations naming the link and those
// naming the file then wrote two databases. The safety copy, made through the link, lies beside the
// shared file (where a workstation naming that file makes and looks for it, never beside the link)
// with that file's access; put back, it replaces the file the link names (absolute or relative),
// with that file's access; the replaced database is kept beside that file, with the same access;
// the link stays as it was. A link that names no file (the shared folder not there) is refused in
// words, and nothing is touched.
TEST_F(ConnessioneTest, RestoreThroughASymbolicLinkKeepsOneDatabase)
{
    {
        ScriptedMessages boxes;
        ASSERT_FALSE(finisce());
    }
    const QString db = folder.databasePath();
    DE().chiudiTutti();
    DE().CorsiDB.close();
    const QString cartella = folder.path() + QStringLiteral("/condivisa");
    ASSERT_TRUE(QDir().mkpath(cartella));
    const QString condivisa = cartella + QStringLiteral("/QUORVA.mdb");
    ASSERT_TRUE(QFile::rename(db, condivisa));
    ASSERT_TRUE(QFile::setPermissions(condivisa, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup));
    const QFileDevice::Permissions dellaCondivisa = QFile::permissions(condivisa);
    for (const LinkTarget& c : absoluteAndRelative(condivisa, "condivisa/QUORVA.mdb")) {
        SCOPED_TRACE(c.name);
        QFile::remove(db);
        ASSERT_TRUE(makeLink(c.target, db));
        ScriptedMessages boxes;   // no box
        QString fatta;
        ASSERT_TRUE(Crea_DB_Backup(db, nullptr, &fatta));
        EXPECT_EQ(fatta, condivisa + QStringLiteral("_BAK"));
        EXPECT_FALSE(QFileInfo::exists(db + QStringLiteral("_BAK")));
        EXPECT_EQ(QFile::permissions(condivisa + QStringLiteral("_BAK")), dellaCondivisa);
        const QByteArray copia = readBytes(condivisa + QStringLiteral("_BAK"));
        DE().CorsiDB.exec(QStringLiteral("INSERT INTO ProvaCorsi VALUES (?, 30)"), {QString::fromLatin1(c.name)});
        DE().chiudiTutti();
        DE().CorsiDB.close();
        const QByteArray sostituita = readBytes(condivisa);

        QString conservata;
        ASSERT_TRUE(Ripristina_DB_Backup(db, nullptr, &conservata));
        EXPECT_EQ(linkText(db), c.target);
        EXPECT_EQ(readBytes(condivisa), copia);
        EXPECT_EQ(QFile::permissions(condivisa), dellaCondivisa);
        EXPECT_EQ(QFileInfo(conservata).absolutePath(), cartella);
        EXPECT_EQ(readBytes(conservata), sostituita);
        EXPECT_EQ(QFile::permissions(conservata), dellaCondivisa);
        EXPECT_FALSE(QFileInfo::exists(condivisa + QStringLiteral("_BAK")));
        EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*_prima_del_ripristino_*")}, QDir::Files).isEmpty());
        RiapriDB();
        EXPECT_EQ(ContaRecord(QStringLiteral("SELECT * FROM ProvaCorsi")), 2);
        DE().chiudiTutti();
        DE().CorsiDB.close();
        QFile::remove(conservata);
    }

    // The shared folder not there: the link names no file.
    ASSERT_TRUE(QFile::copy(condivisa, condivisa + QStringLiteral("_BAK")));
    const QString altrove = folder.path() + QStringLiteral("/altrove");
    ASSERT_TRUE(QFile::rename(cartella, altrove));
    {
        ScriptedMessages boxes;
        const QString aNulla = QStringLiteral("53 - Il file '%1' è un collegamento simbolico a '%2', dove non c'è nessun "
                                              "file.")
                                   .arg(db, condivisa);
        boxes.expect(QStringLiteral("Crea_DB_Backup - ") + aNulla, Ok,
                     QStringLiteral("Installazione/Aggiornamento Base Dati"), Critical);
        boxes.expect(QStringLiteral("Ripristina_DB_Backup - ") + aNulla, Ok,
                     QStringLiteral("Installazione/Aggiornamento Base Dati"), Critical);
        EXPECT_FALSE(Crea_DB_Backup(db));
        EXPECT_FALSE(Ripristina_DB_Backup(db));
    }
    EXPECT_TRUE(QFileInfo(db).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(altrove + QStringLiteral("/QUORVA.mdb_BAK")));
    EXPECT_FALSE(QFileInfo::exists(db + QStringLiteral("_BAK")));
    EXPECT_FALSE(QFileInfo::exists(cartella));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("prima_del_ripristino")),
              QStringList());
    ASSERT_TRUE(QFile::rename(altrove, cartella));
}

// A colleague's workstation on the office's database (DB), started as the program starts: one
// step of an update's safety copy (STEP): "copia" makes it, "rimetti" puts it back over the
// database (EXPECT_BOX: refused with that box, the database left), and each writes a row of its
// own through the connection that the step opened again ("scrivi" only that).
TEST_F(ConnessioneTest, DISABLED_SafetyCopyStepAsColleague)
{
    const QString db = qEnvironmentVariable("DB");
    const QString passo = qEnvironmentVariable("STEP");
    const QString box = qEnvironmentVariable("EXPECT_BOX");
    scriviIni(QStringLiteral("Multiutenza"), QStringLiteral("QSQLITE"), db);
    ScriptedMessages boxes;
    ASSERT_FALSE(finisce());
    if (passo == QLatin1String("copia")) {
        ASSERT_TRUE(Crea_DB_Backup(db));
    } else if (passo == QLatin1String("rimetti") && !box.isEmpty()) {
        boxes.expect(box, Ok, QStringLiteral("Installazione/Aggiornamento Base Dati"), Critical);
        EXPECT_FALSE(Ripristina_DB_Backup(db));
        return;
    } else if (passo == QLatin1String("rimetti")) {
        ASSERT_TRUE(Ripristina_DB_Backup(db));
    }
    ASSERT_TRUE(DE().CorsiDB.isOpen());
    DE().CorsiDB.exec(QStringLiteral("INSERT INTO ProvaCorsi VALUES (?, ?)"), {passo, 1});
}

namespace {

// The office's database with the test's tables, as the first user leaves it: rw-rw-r--, of the
// office's group, nobody connected.
QString databaseDellUfficio(const SharedFolder& ufficio)
{
    const QString db = ufficio.file(QStringLiteral("QUORVA.mdb"));
    QFile(db).open(QIODevice::WriteOnly);
    creaTabelle(db);
    ::chmod(QFile::encodeName(db).constData(), 0664);
    QFile::remove(db + QStringLiteral(".lck"));
    return db;
}

QStringList codici(const QString& db)
{
    return firstColumn(db, QStringLiteral("SELECT Codice FROM ProvaCorsi ORDER BY rowid"));
}

} // namespace

// Catches an update's safety copy that is its maker's alone (rw------- under umask 077): put back
// over the database (an update's rollback, the start after an interrupted update) it shut every
// other user out of the database. Made by a colleague who keeps their files private, it has the
// database's permission bits and group; another colleague puts it back and goes on writing, and
// so does the first.
TEST(ConnessioneCondivisa, SafetyCopyPutBackStaysOpenToTheOffice)
{
    QString why;
    if (!canActAsOtherUsers(&why))
        GTEST_SKIP() << why.toStdString();
    SharedFolder ufficio;
    ASSERT_TRUE(ufficio.isValid());
    const QString db = databaseDellUfficio(ufficio);
    const QString bak = db + QStringLiteral("_BAK");
    const OtherUser privato = OtherUser::privateColleague();
    const OtherUser collega = OtherUser::colleague();
    const QString passo = QStringLiteral("ConnessioneTest.DISABLED_SafetyCopyStepAsColleague");

    EXPECT_EQ(runAsOtherUser(privato, passo, {{QStringLiteral("DB"), db}, {QStringLiteral("STEP"), QStringLiteral("copia")}}), 0);
    const FileAccess copia = fileAccess(bak);
    ASSERT_TRUE(copia.exists);
    EXPECT_EQ(copia.owner, privato.uid);
    EXPECT_EQ(copia.mode, 0664);
    EXPECT_EQ(copia.group, kOfficeGroup);

    EXPECT_EQ(runAsOtherUser(collega, passo, {{QStringLiteral("DB"), db}, {QStringLiteral("STEP"), QStringLiteral("rimetti")}}), 0);
    EXPECT_FALSE(QFileInfo::exists(bak));
    EXPECT_EQ(fileAccess(db).mode, 0664);
    EXPECT_EQ(fileAccess(db).group, kOfficeGroup);
    EXPECT_EQ(runAsOtherUser(privato, passo, {{QStringLiteral("DB"), db}, {QStringLiteral("STEP"), QStringLiteral("scrivi")}}), 0);
    // The copy was taken before the first row of its maker: what it held, then what came after.
    EXPECT_EQ(codici(db), (QStringList{QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("rimetti"),
                                       QStringLiteral("scrivi")}));
}

// Catches a safety copy that an earlier version left its maker's alone put back by another user:
// the database became rw------- of that user, the rest of the office shut out. The box says whose
// copy it is and who may make it readable, and the database and the copy stay as they were, with
// nothing kept or half written beside them.
TEST(ConnessioneCondivisa, AnotherUsersPrivateCopyIsNotPutBack)
{
    QString why;
    if (!canActAsOtherUsers(&why))
        GTEST_SKIP() << why.toStdString();
    SharedFolder ufficio;
    ASSERT_TRUE(ufficio.isValid());
    const QString db = databaseDellUfficio(ufficio);
    const QString bak = db + QStringLiteral("_BAK");
    const OtherUser privato = OtherUser::privateColleague();
    ASSERT_TRUE(QFile::copy(db, bak));
    ASSERT_TRUE(leaveAsUsersFile(bak, privato, 0600));
    {
        Database d;
        d.open(db, Database::Mode::Shared);
        d.exec(QStringLiteral("INSERT INTO ProvaCorsi VALUES ('C3', 30)"));
    }
    QFile::remove(db + QStringLiteral(".lck"));
    const QByteArray prima = readBytes(db);

    const QString box = QStringLiteral("Ripristina_DB_Backup - 70 - Impossibile leggere %1 (permesso negato: il file è "
                                       "dell'utente %2, e solo lui o l'amministratore del sistema può renderlo leggibile).")
                            .arg(bak)
                            .arg(privato.uid);
    EXPECT_EQ(runAsOtherUser(OtherUser::colleague(), QStringLiteral("ConnessioneTest.DISABLED_SafetyCopyStepAsColleague"),
                             {{QStringLiteral("DB"), db}, {QStringLiteral("STEP"), QStringLiteral("rimetti")},
                              {QStringLiteral("EXPECT_BOX"), box}}),
              0);
    EXPECT_EQ(readBytes(db), prima);
    EXPECT_EQ(fileAccess(db).mode, 0664);
    EXPECT_EQ(fileAccess(bak).mode, 0600);
    EXPECT_EQ(fileAccess(bak).owner, privato.uid);
    EXPECT_EQ(QDir(ufficio.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("QUORVA.mdb"), QStringLiteral("QUORVA.mdb.lck"), QStringLiteral("QUORVA.mdb_BAK")}));
}

// A colleague's start on the office's database (DB), which ends on a box: the one expected
// (EXPECT_BOX), with an Ok alone, the configuration left as it was.
TEST_F(ConnessioneTest, DISABLED_StartAsColleague)
{
    const QString db = qEnvironmentVariable("DB");
    scriviIni(QStringLiteral("Multiutenza"), QStringLiteral("QSQLITE"), db);
    const QByteArray ini = folder.readFile(QStringLiteral("QUORVA.INI"));
    ScriptedMessages boxes;
    boxes.expect(qEnvironmentVariable("EXPECT_BOX"), Ok, QStringLiteral("Imposta base dati"), Critical);
    EXPECT_TRUE(finisce());
    EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.INI")), ini);
}

// Catches a start refused for good by a lock file that an earlier version left its owner's alone,
// with a box that asked for a database and folder that may be written and offered to reset the
// installation (a whole database, the others' too, chosen away), and later with one that began
// "Impossibile leggere il file <database>" though the database reads. The box says that the
// database cannot be used here for that file, whose it is and what to do, and offers no reset.
TEST(ConnessioneCondivisa, AnotherUsersPrivateLockFileIsToldNotReset)
{
    QString why;
    if (!canActAsOtherUsers(&why))
        GTEST_SKIP() << why.toStdString();
    SharedFolder ufficio;
    ASSERT_TRUE(ufficio.isValid());
    // The program's own database: the start's check finds every table of its schema.
    const QString db = ufficio.file(QStringLiteral("QUORVA.mdb"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVA_EMPTY_DB), db));
    ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), 0664), 0);
    const QString lock = db + QStringLiteral(".lck");
    const OtherUser privato = OtherUser::privateColleague();
    ASSERT_TRUE(leaveAsUsersFile(lock, privato, 0600));
    const QString box = QStringLiteral("Il file %1 non si può usare da questa postazione: il file di blocco '%2' è "
                                       "dell'utente %3 e gli altri utenti non possono aprirlo: lo rende accessibile il "
                                       "programma al prossimo avvio da parte di %3;")
                            .arg(db, lock)
                            .arg(privato.uid);
    EXPECT_EQ(runAsOtherUser(OtherUser::colleague(), QStringLiteral("ConnessioneTest.DISABLED_StartAsColleague"),
                             {{QStringLiteral("DB"), db}, {QStringLiteral("EXPECT_BOX"), box}}),
              0);
}

// A colleague's start on the office's database (DB) that opens it: no box, the connection open.
TEST_F(ConnessioneTest, DISABLED_StartAsColleagueOpens)
{
    scriviIni(QStringLiteral("Multiutenza"), QStringLiteral("QSQLITE"), qEnvironmentVariable("DB"));
    ScriptedMessages boxes;
    EXPECT_FALSE(finisce());
    EXPECT_TRUE(DE().CorsiDB.isOpen());
}

namespace {

struct GiornaleCaso {
    const char* caso;
    mode_t cartella;                // the office's folder
    gid_t gruppoDelGiornale;        // as the dead writer's program made the journal there
    QStringList parole;             // what the box says of it (<db>, <f>: the database, its folder)
};

} // namespace

// Catches a journal that another user's program left when it died (killed in the middle of a
// write) shutting a colleague out without a word that is true: in a folder with the sticky bit the
// colleague may write the journal but not remove it, and the start said that the database "deve
// essere aperto prima da una postazione che può scriverlo"; where the journal took its maker's own
// group, the same; later its box began "Impossibile leggere il file <database>", though the
// database reads. The start tells that the database cannot be used here for that file, the file,
// its owner, why this user may not remove or open it and who may, and ends, the installation as
// it was; the owner's start rolls the write back and
// removes the journal, and from then on the colleague's start opens the database.
TEST(ConnessioneCondivisa, AnotherUsersJournalIsToldAtTheStartWithItsOwner)
{
    QString why;
    if (!canActAsOtherUsers(&why))
        GTEST_SKIP() << why.toStdString();
    const OtherUser autore = OtherUser::colleague();
    const OtherUser collega = OtherUser::colleague(4304);
    const GiornaleCaso casi[] = {
        {"a folder with the sticky bit", 03775, kOfficeGroup,
         {QStringLiteral("Il file <db> non si può usare da questa postazione: accanto alla base dati c'è il file "
                         "'<db>-journal' di una scrittura interrotta, dell'utente 4301, che questa postazione non può "
                         "eliminare: la cartella '<f>' ha il permesso speciale sticky: vi può eliminare un file solo il "
                         "suo proprietario, il proprietario della cartella o l'amministratore del sistema. Finché resta, "
                         "nessuna scrittura nella base dati può concludersi. Può eliminarlo, avviando il programma, "
                         "l'utente con numero 4301, o l'amministratore del sistema: il programma riporta prima la base "
                         "dati com'era prima della scrittura interrotta. Il file non va eliminato a mano.")}},
        {"the journal of its maker's own group", 0775, 4301,
         {QStringLiteral("Il file <db> non si può usare da questa postazione: accanto alla base dati c'è il file "
                         "'<db>-journal' di una scrittura interrotta, dell'utente 4301, che questa postazione non può "
                         "aprire: il file è dell'utente 4301 e del gruppo 4301, con i permessi rw-rw-r--. "),
          QStringLiteral("Può eliminarlo, avviando il programma, l'utente con numero 4301, un utente del gruppo 4301, o "
                         "l'amministratore del sistema")}},
    };
    for (const GiornaleCaso& c : casi) {
        SCOPED_TRACE(c.caso);
        SharedFolder ufficio(kOfficeGroup, c.cartella);
        ASSERT_TRUE(ufficio.isValid());
        const QString db = ufficio.file(QStringLiteral("QUORVA.mdb"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVA_EMPTY_DB), db));
        ASSERT_EQ(::chown(QFile::encodeName(db).constData(), uid_t(-1), kOfficeGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), 0664), 0);
        const QByteArray prima = readBytes(db);
        ASSERT_TRUE(leaveMidUpdate(db));
        const QString giornale = db + QStringLiteral("-journal");
        ASSERT_GT(QFileInfo(giornale).size(), 0);
        // As the dead writer's program left it: its owner's, of the group the folder gave, with the
        // database's bits (the engine gives them).
        ASSERT_EQ(::chown(QFile::encodeName(giornale).constData(), autore.uid, c.gruppoDelGiornale), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(giornale).constData(), 0664), 0);
        QFile::remove(db + QStringLiteral(".lck"));

        for (const QString& parole : c.parole) {
            const QString box = QString(parole).replace(QStringLiteral("<db>"), db).replace(QStringLiteral("<f>"), ufficio.path());
            EXPECT_EQ(runAsOtherUser(collega, QStringLiteral("ConnessioneTest.DISABLED_StartAsColleague"),
                                     {{QStringLiteral("DB"), db}, {QStringLiteral("EXPECT_BOX"), box}}),
                      0);
        }
        EXPECT_TRUE(QFileInfo::exists(giornale));
        // The owner's start rolls the interrupted write back; then the colleague's opens.
        EXPECT_EQ(runAsOtherUser(autore, QStringLiteral("ConnessioneTest.DISABLED_StartAsColleagueOpens"), {{QStringLiteral("DB"), db}}), 0);
        EXPECT_FALSE(QFileInfo::exists(giornale));
        EXPECT_TRUE(readBytes(db) == prima) << "the interrupted write is still in the file";
        EXPECT_EQ(runAsOtherUser(collega, QStringLiteral("ConnessioneTest.DISABLED_StartAsColleagueOpens"), {{QStringLiteral("DB"), db}}), 0);
    }
}

// Catches a safety copy torn by another workstation's writes (the file's bytes copied with the
// connection closed and no lock): 20 copies taken while a second process reloads a table all
// pass the integrity check.
TEST_F(ConnessioneTest, SafetyCopyConsistentWhileAnotherWorkstationWrites)
{
    ScriptedMessages boxes;
    ASSERT_FALSE(finisce());
    const QString db = folder.databasePath();
    ReloadingWriter altra(db);
    ASSERT_TRUE(altra.running()) << altra.output().constData();
    int danneggiate = 0;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(Crea_DB_Backup(db));
        if (!platform::DatabaseFile::check(db + QStringLiteral("_BAK"), {}).ok())
            ++danneggiate;
    }
    EXPECT_EQ(danneggiate, 0);
    EXPECT_GT(altra.stop(), 1);
}

// Catches a restore without a safety copy that deletes the database first, reports success, or
// leaves the connection closed.
TEST_F(ConnessioneTest, RestoreWithoutCopyKeepsTheDatabase)
{
    {
        ScriptedMessages boxes;
        ASSERT_FALSE(finisce());
    }
    const QString db = folder.databasePath();
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Ripristina_DB_Backup - 53 - "), Ok, QStringLiteral("Installazione/Aggiornamento Base Dati"), Critical);
    EXPECT_FALSE(Ripristina_DB_Backup(db));
    EXPECT_TRUE(QFileInfo::exists(db));
    ASSERT_TRUE(DE().CorsiDB.isOpen());
    EXPECT_EQ(ContaRecord(QStringLiteral("SELECT * FROM ProvaCorsi")), 2);
}

// Catches a copy failure reported as success or leaving the connection closed.
TEST_F(ConnessioneTest, BackupOfMissingFileFails)
{
    {
        ScriptedMessages boxes;
        ASSERT_FALSE(finisce());
    }
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Crea_DB_Backup - 53 - "), Ok, QStringLiteral("Installazione/Aggiornamento Base Dati"), Critical);
    EXPECT_FALSE(Crea_DB_Backup(folder.file(QStringLiteral("manca.mdb"))));
    EXPECT_TRUE(DE().CorsiDB.isOpen());
}

// Catches counts that ignore bound values, and a statement that does not parse counted as
// anything but 0 after its message.
TEST_F(ConnessioneTest, ContaRecord)
{
    {
        ScriptedMessages boxes;
        ASSERT_FALSE(finisce());
    }
    ScriptedMessages boxes;
    EXPECT_EQ(ContaRecord(QStringLiteral("SELECT * FROM ProvaCorsi WHERE Ore > ?"), {15}), 1);
    EXPECT_EQ(ContaRecord(QStringLiteral("SELECT * FROM ProvaCorsi WHERE Codice = ?"), {QStringLiteral("x' OR '1'='1")}), 0);
    boxes.expect(QStringLiteral("Errore in General.ContaRecord - "), Ok, std::nullopt, Critical);
    EXPECT_EQ(ContaRecord(QStringLiteral("SELEC * FORM ProvaCorsi")), 0);
}

// Catches EsistonoRecord showing a box for no match, ignoring the filter, or ignoring case on
// codes the way the original engine did not.
TEST_F(ConnessioneTest, EsistonoRecord)
{
    {
        ScriptedMessages boxes;
        ASSERT_FALSE(finisce());
    }
    ScriptedMessages boxes;
    EXPECT_TRUE(EsistonoRecord(QStringLiteral("provacorsi"), platform::Filter::eq(QStringLiteral("Codice"), QStringLiteral("a1"))));
    EXPECT_FALSE(EsistonoRecord(QStringLiteral("ProvaCorsi"), platform::Filter::eq(QStringLiteral("Codice"), QStringLiteral("Z9"))));
    EXPECT_TRUE(EsistonoRecord(QStringLiteral("QryProvaCorsi"), {}));
    EXPECT_TRUE(EsistonoRecord(QStringLiteral("SELECT * FROM ProvaCorsi WHERE Ore >= ?"),
                               platform::Filter::eq(QStringLiteral("Codice"), QStringLiteral("B2")), {20}));
    EXPECT_FALSE(EsistonoRecord(QStringLiteral("SELECT * FROM ProvaCorsi WHERE Ore >= ?"),
                                platform::Filter::eq(QStringLiteral("Codice"), QStringLiteral("A1")), {20}));
    boxes.expect(QStringLiteral("EsistonoRecord - "), Ok, QStringLiteral("Errore"), Critical);
    EXPECT_FALSE(EsistonoRecord(QStringLiteral("NonEsiste"), {}));
}

// Catches a 3709 retry that never stops, or one that hides other errors.
TEST(ConRiconnessione, RetriesOnlyClosedConnectionAFewTimes)
{
    int volte = 0;
    EXPECT_EQ(ConRiconnessione([&] {
                  if (++volte < 2)
                      throw Errore(Errore::ConnessioneChiusa, QStringLiteral("chiusa"));
                  return 7;
              }),
              7);
    EXPECT_EQ(volte, 2);

    volte = 0;
    EXPECT_THROW(ConRiconnessione([&]() -> int {
                     ++volte;
                     throw Errore(Errore::ConnessioneChiusa, QStringLiteral("chiusa"));
                 }),
                 Errore);
    EXPECT_EQ(volte, 3);

    volte = 0;
    EXPECT_THROW(ConRiconnessione([&]() -> int {
                     ++volte;
                     throw Errore(Errore::ErroreSql, QStringLiteral("sintassi"));
                 }),
                 Errore);
    EXPECT_EQ(volte, 1);
}

} // namespace
