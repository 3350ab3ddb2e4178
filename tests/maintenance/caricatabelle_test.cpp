#include "maintenance/CaricaTabelle.h"

#include "Ambiente.h"

#include "main/Avvio.h"
#include "main/Main.h"
#include "main/PannelliAttesa.h"
#include "platform/Busy.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"

#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace Msg = platform::Msg;

namespace {

const QString TitoloCarico = QStringLiteral("Installazione/Aggiornamento tabelle di decodifica");

// The key list the job builds for a table.
ChiaviTabella chiaviDi(const QString& tabella)
{
    ChiaviTabella k;
    int i = 0;
    for (const QString& c : DE().CorsiDB.primaryKey(tabella))
        k[i++] = c + (TipoCampo(tabella, c) == QLatin1String("STR") ? QStringLiteral("='") : QStringLiteral("="));
    return k;
}

bool carica(const QString& percorso, const QString& tabella, VarianteTabelle v = VarianteTabelle::Avvio,
            platform::Progress* avanzamento = nullptr)
{
    return CaricaTabellaDecodifica(percorso, tabella, static_cast<qint16>(DE().CorsiDB.columns(tabella).size()),
                                   chiaviDi(tabella), v, avanzamento);
}

struct CasoFile {
    const char* nome;
    QString tabella;
    QStringList prima;             // rows stored before the load (INSERT values of the whole row)
    bool modoPrima;                // gModoInstallaTabelle before the load
    VarianteTabelle variante;
    QStringList file;
    QStringList attese;            // rows afterwards, by key
    bool modoDopo;
    QString errore;                // non-empty: the load fails with a box holding this text
    QString dettaglio = {};        // and, further on, this (the line and what is wrong)
};
void PrintTo(const CasoFile& c, std::ostream* os) { *os << c.nome; }

QString lunga(int n, QChar c) { return QString(n, c); }

std::vector<CasoFile> casiFile()
{
    const QString v600 = QStringLiteral("  ") + lunga(498, QLatin1Char('x')) + lunga(100, QLatin1Char('y'));
    return {
        {"header INSTALLAZIONE alone empties the table and switches to installation", QStringLiteral("Asse"),
         {QStringLiteral("'A','vecchio'")}, false, VarianteTabelle::Avvio, {QStringLiteral("INSTALLAZIONE")}, {}, true, {}},
        {"header AGGIORNAMENTO updates by key and keeps other rows", QStringLiteral("Asse"),
         {QStringLiteral("'A','vecchio'"), QStringLiteral("'B','resta'")}, true, VarianteTabelle::Avvio,
         {QStringLiteral("AGGIORNAMENTO"), riga({"A", "nuovo"}), riga({"C", "aggiunto"})},
         {QStringLiteral("A|nuovo"), QStringLiteral("B|resta"), QStringLiteral("C|aggiunto")}, false, {}},
        {"a header word with more text is skipped and leaves the mode", QStringLiteral("Asse"),
         {QStringLiteral("'Z','resta'")}, false, VarianteTabelle::Avvio,
         {QStringLiteral("INSTALLAZIONE TABELLE"), riga({"A", "uno"})}, {QStringLiteral("A|uno"), QStringLiteral("Z|resta")},
         false, {}},
        {"mixed-case Aggiornamento is data for the start-up variant", QStringLiteral("Asse"), {}, true,
         VarianteTabelle::Avvio, {QStringLiteral("#Aggiornamento#,#x#"), riga({"A", "uno"})},
         {QStringLiteral("A|uno"), QStringLiteral("Aggiornamento|x")}, true, {}},
        {"mixed-case Aggiornamento is a header for the update variant", QStringLiteral("Asse"), {}, true,
         VarianteTabelle::Aggiornamento, {QStringLiteral("#Aggiornamento#,#x#"), riga({"A", "uno"})},
         {QStringLiteral("A|uno")}, true, {}},
        {"NULL in any case stores Null; a blank beside it keeps the text", QStringLiteral("Asse"), {}, true,
         VarianteTabelle::Avvio, {riga({"A", "null"}), riga({"B", "Null"}), riga({"C", " NULL"})},
         {QStringLiteral("A|<null>"), QStringLiteral("B|<null>"), QStringLiteral("C|NULL")}, true, {}},
        {"a value is cut to 500 characters, then trimmed", QStringLiteral("Asse"), {}, true, VarianteTabelle::Avvio,
         {riga({"A", v600})}, {QStringLiteral("A|") + lunga(498, QLatin1Char('x'))}, true, {}},
        {"fewer values than columns leave empty text; surplus values are ignored", QStringLiteral("Province"), {}, true,
         VarianteTabelle::Avvio, {riga({"001", "TO"}), riga({"002", "VC", "VERCELLI", "01", "x", "y"})},
         {QStringLiteral("001|TO||"), QStringLiteral("002|VC|VERCELLI|01")}, true, {}},
        {"update by key: the later of two lines wins, the key columns take trimmed values", QStringLiteral("Bacino"),
         {QStringLiteral("7,'vecchio','001','n'")}, false, VarianteTabelle::Avvio,
         {riga({"7", "primo", "001", ""}), riga({"7", "secondo", "002", "x"}), riga({"8", "nuovo", "003", ""})},
         {QStringLiteral("7|secondo|002|x"), QStringLiteral("8|nuovo|003|")}, false, {}},
        {"a text key holding an apostrophe matches its row (values are bound)", QStringLiteral("StatiEsteri"),
         {QStringLiteral("'Z''1','vecchio','XX'")}, false, VarianteTabelle::Avvio, {riga({"Z'1", "NUOVO", "YY"})},
         {QStringLiteral("Z'1|NUOVO|YY")}, false, {}},
        {"the LOGO column is never written", QStringLiteral("ProvinceLoghiIndir"),
         {QStringLiteral("'001','T','v','c','x','t',X'01'")}, false, VarianteTabelle::Avvio,
         {riga({"001", "TORINO", "VIA", "10100", "TORINO", "011", "NULL"}),
          riga({"002", "VERCELLI", "VIA", "13100", "VERCELLI", "0161", "qualcosa"})},
         {QStringLiteral("001|TORINO|VIA|10100|TORINO|011|\x01"), QStringLiteral("002|VERCELLI|VIA|13100|VERCELLI|0161|<null>")},
         false, {}},
        {"a repeated key in installation mode fails at its record and leaves the table as it was",
         QStringLiteral("Asse"), {QStringLiteral("'Q','resta'")}, true, VarianteTabelle::Avvio,
         {riga({"A", "uno"}), riga({"A", "due"})}, {QStringLiteral("Q|resta")}, true,
         QStringLiteral("Errore -2147467259 --> Errore non specificato\r\ndurante l'aggiornamento della tabella Asse, "
                        "record 2.\n\rIl caricamento delle tabelle di decodifica si interrompe qui; il programma prosegue."),
         QStringLiteral("Asse.txt\r\nRiga 2: la chiave è già presente in un'altra riga (Asse.CodAsse)")},
        {"empty text in a numeric column fails (it is no number)", QStringLiteral("Certif"), {}, true,
         VarianteTabelle::Avvio, {riga({"1", "uno"}), riga({"", "due"})}, {}, true,
         QStringLiteral("Errore  13 --> Tipo non corrispondente\r\ndurante l'aggiornamento della tabella Certif, record 2."),
         QStringLiteral("Riga 2: colonna CodCert: \"\" non è un numero")},
        {"a non-empty 52nd value fails the line", QStringLiteral("Asse"), {}, true, VarianteTabelle::Avvio,
         {riga({"A", "uno"}), riga(QStringList(52, QStringLiteral("v")))}, {}, true,
         QStringLiteral("Errore  9 --> Indice non incluso nell'intervallo\r\ndurante l'aggiornamento della tabella Asse, record 2."),
         QStringLiteral("Riga 2: la riga ha più di 51 valori")},
        {"a non-numeric value for a numeric key fails the update", QStringLiteral("Bacino"), {}, false,
         VarianteTabelle::Avvio, {riga({"x", "uno", "001", ""})}, {}, false,
         QStringLiteral("Errore  3001 -->")},
        {"after a header the line number counts the header too", QStringLiteral("Certif"), {}, true,
         VarianteTabelle::Avvio, {QStringLiteral("INSTALLAZIONE"), riga({"1", "uno"}), riga({"due", "due"})}, {}, true,
         QStringLiteral("durante l'aggiornamento della tabella Certif, record 2."),
         QStringLiteral("Riga 3: colonna CodCert: \"due\" non è un numero")},
        {"a decimal comma and a decimal point read as the same numbers", QStringLiteral("AzioneMassimaliSpesa"), {}, true,
         VarianteTabelle::Avvio, {riga({"A", "1", "01", "1", "1", "14,50", "7.25", " 3 ", "4,0", "NULL"})},
         {QStringLiteral("A|1|01|1|1|14.5|7.25|3|4|<null>")}, true, {}},
        {"a number with both separators is refused", QStringLiteral("AzioneMassimaliSpesa"), {}, true,
         VarianteTabelle::Avvio, {riga({"A", "1", "01", "1", "1", "1.234,5", "1", "1", "1", "1"})}, {}, true,
         QStringLiteral("Errore  13 --> Tipo non corrispondente"), QStringLiteral("colonna ParA1: \"1.234,5\" non è un numero")},
    };
}

class CaricaTabellaCasi : public ::testing::TestWithParam<CasoFile> {
protected:
    AmbienteCaricamento amb;
};

// Each row is one rule of the reference-file format; a wrong header test, a lost NULL, a missing
// cut, a wrong key match or a partial load left behind after an error shows up in the rows.
TEST_P(CaricaTabellaCasi, CaricaIlFileComeDaFormato)
{
    const CasoFile& c = GetParam();
    for (const QString& r : c.prima)
        amb.esegui(QStringLiteral("INSERT INTO ") + c.tabella + QStringLiteral(" VALUES (") + r + QLatin1Char(')'));
    gModoInstallaTabelle = c.modoPrima;
    const QString percorso = amb.scrivi(c.tabella + QStringLiteral(".txt"), c.file);
    const QString tutteLeRighe = QStringLiteral("SELECT * FROM ") + c.tabella + QStringLiteral(" ORDER BY 1");
    const QStringList primaDelCarico = AmbienteCaricamento::righe(tutteLeRighe);

    ScriptedMessages boxes;
    if (!c.errore.isEmpty()) {
        boxes.expect(c.errore, Msg::Ok, TitoloCarico, Msg::OkOnly | Msg::Critical);
        EXPECT_FALSE(carica(percorso, c.tabella, c.variante));
        EXPECT_EQ(AmbienteCaricamento::righe(tutteLeRighe), primaDelCarico);
        if (!c.dettaglio.isEmpty() && !boxes.shown().isEmpty()) {
            EXPECT_TRUE(boxes.shown().last().text.contains(c.dettaglio)) << boxes.shown().last().text.toStdString();
        }
        return;
    }
    EXPECT_TRUE(carica(percorso, c.tabella, c.variante));
    EXPECT_EQ(AmbienteCaricamento::righe(tutteLeRighe), c.attese);
    EXPECT_EQ(gModoInstallaTabelle, c.modoDopo);
}

INSTANTIATE_TEST_SUITE_P(Formato, CaricaTabellaCasi, ::testing::ValuesIn(casiFile()),
                         [](const ::testing::TestParamInfo<CasoFile>& i) {
                             QString n = QString::fromUtf8(i.param.nome);
                             n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
                             return n.toStdString();
                         });

class CaricaTabella : public ::testing::Test {
protected:
    AmbienteCaricamento amb;
};

// A zero-byte file asks; Yes leaves the table as it was and lets the job go on.
TEST_F(CaricaTabella, FileVuotoConSiLasciaLaTabella)
{
    amb.esegui(QStringLiteral("INSERT INTO Asse VALUES ('A', 'resta')"));
    gModoInstallaTabelle = true;
    const QString percorso = amb.folder.writeFile(QStringLiteral("Asse.txt"), QByteArray());
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("ATTENZIONE: il file ") + percorso + QStringLiteral(" è vuoto. Continuare"), Msg::Yes,
                 TitoloCarico, Msg::YesNo);
    carica(percorso, QStringLiteral("Asse"));
    EXPECT_EQ(AmbienteCaricamento::righe(QStringLiteral("SELECT * FROM Asse")), QStringList{QStringLiteral("A|resta")});
}

// No to the same question closes the connection and ends the program.
TEST_F(CaricaTabella, FileVuotoConNoChiudeEFinisce)
{
    const QString percorso = amb.folder.writeFile(QStringLiteral("Asse.txt"), QByteArray());
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("(scegliendo No il programma terminerà) ?"), Msg::No, TitoloCarico);
    EXPECT_THROW(carica(percorso, QStringLiteral("Asse")), platform::ProgramEnded);
    EXPECT_FALSE(DE().CorsiDB.isOpen());
}

// A missing file is no error and touches nothing.
TEST_F(CaricaTabella, FileAssenteNonFaNulla)
{
    amb.esegui(QStringLiteral("INSERT INTO Asse VALUES ('A', 'resta')"));
    ScriptedMessages boxes;
    carica(amb.folder.file(QStringLiteral("Asse.txt")), QStringLiteral("Asse"));
    EXPECT_EQ(AmbienteCaricamento::conta(QStringLiteral("Asse")), 1);
}

// Characters outside ASCII arrive as Windows-1252 bytes and must be stored as the same letters.
TEST_F(CaricaTabella, LeggeWindows1252)
{
    amb.folder.writeFile(QStringLiteral("Asse.txt"), QByteArray("#A#,#ATTIVIT\xC0 \xE8#\r\n"));
    gModoInstallaTabelle = true;
    carica(amb.folder.file(QStringLiteral("Asse.txt")), QStringLiteral("Asse"));
    EXPECT_EQ(AmbienteCaricamento::righe(QStringLiteral("SELECT DesAsse FROM Asse")),
              QStringList{QStringLiteral("ATTIVITÀ è")});
}

// Catches a record counter of 16 bits: a file of more than 32,767 lines could not be loaded. A
// file of 100,000 lines loads whole, and a failure past the old limit names its true record.
TEST_F(CaricaTabella, CentomilaRigheSiCaricano)
{
    QStringList righe;
    for (int i = 0; i < 100000; ++i)
        righe << riga({QString::number(i), QStringLiteral("d")});
    gModoInstallaTabelle = true;
    EXPECT_TRUE(carica(amb.scrivi(QStringLiteral("Destin.txt"), righe), QStringLiteral("Destin")));
    EXPECT_EQ(AmbienteCaricamento::conta(QStringLiteral("Destin")), 100000);

    righe[70000] = riga({QStringLiteral("settantamila"), QStringLiteral("d")});
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Errore  13 --> Tipo non corrispondente\r\ndurante l'aggiornamento della tabella Destin, "
                                "record 70001."),
                 Msg::Ok, TitoloCarico);
    EXPECT_FALSE(carica(amb.scrivi(QStringLiteral("Destin.txt"), righe), QStringLiteral("Destin")));
    EXPECT_EQ(AmbienteCaricamento::conta(QStringLiteral("Destin")), 100000);
}

// Catches a file's value quoted whole in the box: a key value of a hundred thousand characters made
// a box that could not be shown. The box names the line and quotes the value's head.
TEST_F(CaricaTabella, UnValoreEnormeNonRiempieIlBox)
{
    gModoInstallaTabelle = false;
    const QString percorso =
        amb.scrivi(QStringLiteral("Destin.txt"), {riga({QStringLiteral("x").repeated(100000), QStringLiteral("d")})});
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("durante l'aggiornamento della tabella Destin, record 1."), Msg::Ok, TitoloCarico);
    EXPECT_FALSE(carica(percorso, QStringLiteral("Destin")));
    ASSERT_EQ(boxes.shown().size(), 1);
    const QString testo = boxes.shown().first().text;
    EXPECT_LT(testo.size(), 2000);
    EXPECT_TRUE(testo.contains(QStringLiteral("Riga 1: chiave CodDest: \"xxxx"))) << testo.toStdString();
}

// Resident memory of this process in kB ("VmRSS:"), or its peak since the last reset ("VmHWM:").
qint64 memoriaKb(const char* voce)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& r : f.readAll().split('\n')) {
        if (r.startsWith(voce))
            return r.mid(qstrlen(voce)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// A file far larger than any real one (64 MB of long lines) is read one line at a time: the load
// must not hold the file, or several copies of it, in memory before it refuses or stores it.
TEST_F(CaricaTabella, UnFileGrandeNonStaInMemoria)
{
    const QString percorso = amb.folder.file(QStringLiteral("Asse.txt"));
    {
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray coda = "#,#" + QByteArray(2000, 'x') + "#\r\n";
        for (int i = 0; i < 32000; ++i)
            f.write("#" + QByteArray::number(i) + coda);
    }
    QFile azzera(QStringLiteral("/proc/self/clear_refs"));
    if (!azzera.open(QIODevice::WriteOnly) || azzera.write("5") != 1)
        GTEST_SKIP() << "the peak memory of the process cannot be reset here";
    azzera.close();
    const qint64 prima = memoriaKb("VmRSS:");
    gModoInstallaTabelle = true;
    EXPECT_TRUE(carica(percorso, QStringLiteral("Asse")));
    const qint64 crescita = memoriaKb("VmHWM:") - prima;
    EXPECT_EQ(AmbienteCaricamento::conta(QStringLiteral("Asse")), 32000);
    EXPECT_LT(crescita, 16 * 1024) << "peak growth " << crescita << " kB for a 64 MB file";
}

// The update variant counts in the main window's label, the start-up variant in the start-up window.
TEST(CaricaTabellaProgresso, VarianteAggiornamentoScriveNellaFinestraPrincipale)
{
    AmbienteCaricamento amb(QStringLiteral("[Installazione]\nTipo=StandAlone\nVersione=SERVER\n[BaseDati]\nNumDoma=0\n"));
    Main& main = Main::istanza();
    gModoInstallaTabelle = true;
    carica(amb.scrivi(QStringLiteral("Asse.txt"), {riga({"A", "uno"}), riga({"B", "due"})}), QStringLiteral("Asse"),
           VarianteTabelle::Aggiornamento, main.pnlAttesa);
    EXPECT_EQ(main.LblCont->text(), QStringLiteral("Caricamento: Asse - 2"));
    Main::rilascia();
}

TEST_F(CaricaTabella, TipoCampoDistingueIlTesto)
{
    EXPECT_EQ(TipoCampo(QStringLiteral("Comuni"), QStringLiteral("CodComune")), QStringLiteral("STR"));
    EXPECT_EQ(TipoCampo(QStringLiteral("Comuni"), QStringLiteral("CodBacino")), QString());
    EXPECT_EQ(TipoCampo(QStringLiteral("comuni"), QStringLiteral("CodComune")), QString());   // exact names only
    EXPECT_EQ(TipoCampo(QStringLiteral("Nessuna"), QStringLiteral("X")), QString());
}

// ------------------------------------------------------------------------------------------------
// The job

class Job : public ::testing::Test {
protected:
    AmbienteCaricamento amb;
    bool esiste(const QString& nome) const { return QFileInfo::exists(amb.folder.file(nome)); }
};

// Without a flag file nothing is loaded, shown or moved.
TEST_F(Job, SenzaFlagNonFaNulla)
{
    amb.scrivi(QStringLiteral("Asse.txt"), {riga({"A", "uno"})});
    ScriptedMessages boxes;
    InstallaAggiornaTabelle(VarianteTabelle::Avvio);
    EXPECT_EQ(AmbienteCaricamento::conta(QStringLiteral("Asse")), 0);
    EXPECT_TRUE(esiste(QStringLiteral("Asse.txt")));
}

// Both flags: the warning, nothing loaded, both flags and the files kept.
TEST_F(Job, DueFlagAvvertonoESiFermano)
{
    amb.scrivi(QStringLiteral("Asse.txt"), {riga({"A", "uno"})});
    amb.scrivi(QStringLiteral("installa.tab"), {});
    amb.scrivi(QStringLiteral("Aggiorna.tab"), {});
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Rilevata presenza di entrambi i files INSTALLA.TAB e AGGIORNA.TAB. \r\nAmbiguità"), Msg::Ok,
                 QStringLiteral("Installa/Aggiorna tabelle di decodifica"), Msg::OkOnly | Msg::Exclamation);
    InstallaAggiornaTabelle(VarianteTabelle::Avvio);
    EXPECT_EQ(AmbienteCaricamento::conta(QStringLiteral("Asse")), 0);
    EXPECT_TRUE(esiste(QStringLiteral("installa.tab")));
    EXPECT_TRUE(esiste(QStringLiteral("Aggiorna.tab")));
}

// installa.tab reloads every table with a file (names in any case), archives the files in the one
// archive folder whatever its case, deletes the flag and captions the start-up window.
TEST_F(Job, InstallaCaricaArchiviaECancellaIlFlag)
{
    amb.esegui(QStringLiteral("INSERT INTO Asse VALUES ('Z', 'via')"));
    amb.scrivi(QStringLiteral("Asse.txt"), {riga({"A", "uno"}), riga({"B", "due"})});
    amb.scrivi(QStringLiteral("MISURA.TXT"), {riga({"A", "1", "misura"})});
    amb.scrivi(QStringLiteral("CAR/asse.txt"), {QStringLiteral("vecchio")});
    amb.scrivi(QStringLiteral("INSTALLA.TAB"), {});
    amb.scrivi(QStringLiteral("QryCompo.txt"), {riga({"x"})});   // a view: passed over
    ScriptedMessages boxes;
    InstallaAggiornaTabelle(VarianteTabelle::Avvio, &Avvio::istanza());

    EXPECT_EQ(AmbienteCaricamento::righe(QStringLiteral("SELECT * FROM Asse ORDER BY 1")),
              (QStringList{QStringLiteral("A|uno"), QStringLiteral("B|due")}));
    EXPECT_EQ(AmbienteCaricamento::conta(QStringLiteral("Misura")), 1);
    EXPECT_FALSE(esiste(QStringLiteral("INSTALLA.TAB")));
    EXPECT_FALSE(esiste(QStringLiteral("Asse.txt")));
    EXPECT_FALSE(esiste(QStringLiteral("MISURA.TXT")));
    EXPECT_FALSE(esiste(QStringLiteral("Car")));
    EXPECT_TRUE(esiste(QStringLiteral("CAR/Misura.txt")));
    EXPECT_TRUE(amb.folder.readFile(QStringLiteral("CAR/asse.txt")).startsWith("#A#"));
    EXPECT_TRUE(esiste(QStringLiteral("QryCompo.txt")));
    EXPECT_EQ(Avvio::istanza().lblTitolo->text(), QStringLiteral("INSTALLAZIONE TABELLE"));
    EXPECT_EQ(Avvio::istanza().lblTabe->text(), QStringLiteral("Asse"));
    EXPECT_EQ(Avvio::istanza().lblNRec->text(), QStringLiteral("2"));   // the exact count, however few the paints
    // The job leaves the one wait pointer set; whatever runs next clears it with one call.
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    platform::Busy::clear();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// aggiorna.tab updates by key; a header INSTALLAZIONE in one file switches that file (and the later
// ones) to installation.
TEST_F(Job, AggiornaPerChiaveEIntestazioneCambiaModo)
{
    amb.esegui(QStringLiteral("INSERT INTO Orari VALUES (1, 'vecchio'), (2, 'resta')"));
    amb.esegui(QStringLiteral("INSERT INTO Certif VALUES (1, 'via')"));
    amb.scrivi(QStringLiteral("Orari.txt"), {riga({"1", "nuovo"})});
    amb.scrivi(QStringLiteral("Certif.txt"), {QStringLiteral("INSTALLAZIONE"), riga({"5", "unico"})});
    amb.scrivi(QStringLiteral("aggiorna.tab"), {});
    ScriptedMessages boxes;
    InstallaAggiornaTabelle(VarianteTabelle::Aggiornamento);   // walks the catalog first to last
    EXPECT_EQ(AmbienteCaricamento::righe(QStringLiteral("SELECT * FROM Certif")), QStringList{QStringLiteral("5|unico")});
    // Orari comes after Certif in the catalog, so it too is reloaded whole.
    EXPECT_EQ(AmbienteCaricamento::righe(QStringLiteral("SELECT * FROM Orari")), QStringList{QStringLiteral("1|nuovo")});
    EXPECT_FALSE(esiste(QStringLiteral("aggiorna.tab")));
}

// A load that fails half-way: the tables loaded before it keep their load, the failing one is as it
// was, the flag is gone (so that the next start does not end on the same file again) and the
// message tells which file, which line and what is wrong; the caller goes on.
TEST_F(Job, UnErroreConsumaIlFlagENominaFileERiga)
{
    amb.esegui(QStringLiteral("INSERT INTO Asse VALUES ('Z', 'resta')"));
    amb.scrivi(QStringLiteral("Asse.txt"), {riga({"A", "uno"}), riga({"A", "doppio"})});
    amb.scrivi(QStringLiteral("TipoOper.txt"), {riga({"A", "01", "ENTE"})});
    amb.scrivi(QStringLiteral("Operatori.txt"), {riga({"A", "1", "MAI CARICATO"})});
    amb.scrivi(QStringLiteral("installa.tab"), {});
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("durante l'aggiornamento della tabella Asse, record 2."), Msg::Ok, TitoloCarico);
    // The start-up variant walks from the last table: TipoOper is loaded before Asse, Operatori after.
    InstallaAggiornaTabelle(VarianteTabelle::Avvio);
    ASSERT_EQ(boxes.shown().size(), 1);
    const QString testo = boxes.shown().first().text;
    EXPECT_TRUE(testo.contains(QStringLiteral("File: ") + amb.folder.file(QStringLiteral("Asse.txt")))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Riga 2: la chiave è già presente"))) << testo.toStdString();
    EXPECT_TRUE(DE().CorsiDB.isOpen());
    EXPECT_EQ(AmbienteCaricamento::conta(QStringLiteral("TipoOper")), 1);
    EXPECT_EQ(AmbienteCaricamento::righe(QStringLiteral("SELECT * FROM Asse")), QStringList{QStringLiteral("Z|resta")});
    EXPECT_EQ(AmbienteCaricamento::conta(QStringLiteral("Operatori")), 0);
    EXPECT_FALSE(esiste(QStringLiteral("installa.tab")));
    EXPECT_TRUE(esiste(QStringLiteral("Asse.txt")));
    EXPECT_TRUE(esiste(QStringLiteral("Operatori.txt")));
    EXPECT_FALSE(esiste(QStringLiteral("TipoOper.txt")));

    // The next start finds no flag and loads nothing: it does not end on the same file again.
    ScriptedMessages nessuno;
    InstallaAggiornaTabelle(VarianteTabelle::Avvio);
    EXPECT_EQ(AmbienteCaricamento::conta(QStringLiteral("Operatori")), 0);
}

// A flag that cannot be deleted: the message, and nothing is loaded.
TEST_F(Job, FlagNonCancellabile)
{
    QDir(amb.folder.path()).mkdir(QStringLiteral("installa.tab"));
    amb.scrivi(QStringLiteral("Asse.txt"), {riga({"A", "uno"})});
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Impossibile aggiornare le tabelle di decodifica (file flag non cancellabile)"), Msg::Ok,
                 QStringLiteral("Orlenta - Richiesta Avvio Attività - Aggiornamento tabelle"), Msg::OkOnly | Msg::Critical);
    InstallaAggiornaTabelle(VarianteTabelle::Avvio);
    EXPECT_EQ(AmbienteCaricamento::conta(QStringLiteral("Asse")), 0);
    EXPECT_TRUE(esiste(QStringLiteral("Asse.txt")));
}

// Every sample reference file the program ships loads, and the samples agree with each other:
// municipalities name known provinces and areas, region "00" holds a province, actions name known
// axes and measures, and every component of the sample registry lies in a known municipality.
TEST_F(Job, ITabelleDiEsempioSiCaricanoESonoCoerenti)
{
    const QDir dati(QStringLiteral(QUORVA_SOURCE_DIR "/resources/data"));
    const QStringList files = dati.entryList({QStringLiteral("*.txt")}, QDir::Files);
    ASSERT_GE(files.size(), 25);
    ASSERT_NO_FATAL_FAILURE(amb.folder.copyFiles(dati, files));
    amb.scrivi(QStringLiteral("installa.tab"), {});
    ScriptedMessages boxes;
    InstallaAggiornaTabelle(VarianteTabelle::Avvio);
    for (const QString& f : files)
        EXPECT_FALSE(esiste(f)) << qPrintable(f);

    const auto nessuna = [](const char* sql) { return AmbienteCaricamento::righe(QString::fromUtf8(sql)); };
    EXPECT_GE(DE().CorsiDB.scalar(QStringLiteral("SELECT COUNT(*) FROM Province WHERE REGIONE = '00'")).toInt(), 1);
    EXPECT_EQ(nessuna("SELECT CodComune FROM Comuni WHERE Prov NOT IN (SELECT Prov FROM Province)"), QStringList());
    EXPECT_EQ(nessuna("SELECT CodComune FROM Comuni WHERE CodBacino NOT IN (SELECT CodBacino FROM Bacino)"), QStringList());
    EXPECT_EQ(nessuna("SELECT Prov FROM Province WHERE REGIONE NOT IN (SELECT Regione FROM Regioni)"), QStringList());
    EXPECT_EQ(nessuna("SELECT CodAsse FROM Misura WHERE CodAsse NOT IN (SELECT CodAsse FROM Asse)"), QStringList());
    EXPECT_EQ(nessuna("SELECT a.CodAzione FROM Azione a LEFT JOIN Misura m ON m.CodAsse = a.CodAsse AND "
                      "m.CodMisura = a.CodMisura WHERE m.CodMisura IS NULL"), QStringList());
    EXPECT_EQ(nessuna("SELECT d.CodDest FROM AzioneDestin d WHERE d.CodDest NOT IN (SELECT CodDest FROM Destin)"),
              QStringList());
    EXPECT_EQ(nessuna("SELECT a.CodAzione FROM Azione a LEFT JOIN AzioneMassimaliDurata d ON d.CodAsse = a.CodAsse AND "
                      "d.CodMisura = a.CodMisura AND d.CodAzione = a.CodAzione WHERE d.MinOre IS NULL"), QStringList());
    EXPECT_EQ(nessuna("SELECT CodSetto FROM Comparto WHERE CodSetto NOT IN (SELECT CodSetto FROM Settore)"), QStringList());
    // The course card: every list has choices, every action its recipients, a duration range that
    // admits the shortest course the hour rules allow (300 + 800 + 200 hours) and both spending
    // ceilings of its cost sheet.
    for (const char* tabella : {"Asse", "Scolari", "Settore", "Orari", "Certif"})
        EXPECT_GT(DE().CorsiDB.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabella)).toInt(), 0) << tabella;
    EXPECT_EQ(nessuna("SELECT CodSetto FROM Settore WHERE CodSetto NOT IN (SELECT CodSetto FROM Comparto)"), QStringList());
    EXPECT_EQ(nessuna("SELECT a.CodAzione FROM Azione a WHERE NOT EXISTS (SELECT 1 FROM AzioneDestin d WHERE "
                      "d.CodAsse = a.CodAsse AND d.CodMisura = a.CodMisura AND d.CodAzione = a.CodAzione)"),
              QStringList());
    EXPECT_EQ(nessuna("SELECT a.CodAzione FROM Azione a LEFT JOIN AzioneMassimaliDurata d ON d.CodAsse = a.CodAsse AND "
                      "d.CodMisura = a.CodMisura AND d.CodAzione = a.CodAzione WHERE NOT (d.MinOre <= 1300 AND "
                      "d.MaxOre >= 1300)"),
              QStringList());
    for (const char* spesa : {"GruppoSpesa = 2 AND CodiceSpesa = 7 AND ParA1 > 0 AND ParC1 > 0",
                              "GruppoSpesa = 7 AND CodiceSpesa = 5 AND ParA1 > 0 AND ParC1 > 0 AND OreMin <= OreMax"}) {
        EXPECT_EQ(AmbienteCaricamento::righe(QStringLiteral("SELECT a.CodAsse || a.CodMisura || a.CodAzione FROM Azione a "
                                                            "WHERE NOT EXISTS (SELECT 1 FROM AzioneMassimaliSpesa s WHERE "
                                                            "s.CodAsse = a.CodAsse AND s.CodMisura = a.CodMisura AND "
                                                            "s.CodAzione = a.CodAzione AND %1)")
                                                 .arg(QLatin1String(spesa))),
                  QStringList())
            << spesa;
    }
    EXPECT_EQ(nessuna("SELECT ID_ATECO FROM DB_T_ATECO_2007 WHERE ID_ATECO NOT IN (SELECT AttEcono FROM AttEcono)"),
              QStringList());

    const QDir registro(QStringLiteral(QUORVA_SOURCE_DIR "/resources/data/registro"));
    const QStringList comuni = nessuna("SELECT CodComune FROM Comuni");
    const QStringList tipi = nessuna("SELECT TipoCompo FROM TipoCompo");
    QFile compo(registro.filePath(QStringLiteral("compo.tx1")));
    ASSERT_TRUE(compo.open(QIODevice::ReadOnly));
    for (const QByteArray& linea : compo.readAll().split('\n')) {
        const QStringList v = QString::fromLatin1(linea.trimmed()).split(QStringLiteral("#,#"));
        if (v.size() < 6)
            continue;
        EXPECT_TRUE(comuni.contains(v.at(5))) << linea.constData();
        EXPECT_TRUE(tipi.contains(v.at(3))) << linea.constData();
    }
}

} // namespace
