/*
 * Runs the loaders that turn the registry text files of operators, components, occasional sites
 * and their uses into database rows, and checks the rows and messages they leave. Small builders
 * make records, the fixture writes them to files in a temporary folder, a loader reads them, and a
 * SELECT compares the stored rows as text with columns joined by "|". The two-argument calls are
 * the installation form, where a failure ends the program with an exception. The three-argument
 * calls are the update form, where a failure returns false. Files and scripted messages have to be
 * in place before the loader is called.
 */
#include "maintenance/CaricaAnagrafe.h"

#include "Ambiente.h"

#include "platform/EndProgram.h"
#include "platform/MessageBox.h"

#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace Msg = platform::Msg;

namespace {

const QString TitoloInst = QStringLiteral("Installazione Base Dati");
// Both failure suites expect this one style, so a loader that showed its error with another icon
// or button set would fail there.
const int Critico = Msg::OkOnly | Msg::Critical;

// Builds an operator record of 14 fields in file order, so moving an argument shifts the columns
// after it. The birth date is one field of eight digits, day first: "01021970" is expected back as
// day 01, month 02 and year 1970. The fourth field, "01", is what the update test later finds in
// TipoOper.
QString operatore(const QString& g, const QString& c, const QString& nome, const QString& legale = QStringLiteral("MARIO ROSSI"),
                  const QString& nascita = QStringLiteral("01021970"), const QString& ateco = QStringLiteral("3"))
{
    return riga({g, c, nome, QStringLiteral("01"), QStringLiteral("12345678901"), legale, QStringLiteral("TORINO"),
                 QStringLiteral("TO"), nascita, QStringLiteral("TO"), QStringLiteral("1234567"), QStringLiteral("1999"),
                 ateco, QStringLiteral("12345678901")});
}

// Builds a component record of 16 fields in file order. Only the type, name, phone, area and
// district vary between tests; the two empty fields before the area must stay, or area and
// district would move to other positions.
QString componente(const QString& g, const QString& o, const QString& c, const QString& tipo, const QString& nome,
                   const QString& tel = QStringLiteral("555111"), const QString& bacino = QStringLiteral("1"),
                   const QString& quartiere = QString())
{
    return riga({g, o, c, tipo, nome, QStringLiteral("001272"), QStringLiteral("10121"), QStringLiteral("VIA ROMA 1"),
                 QStringLiteral("011"), tel, QStringLiteral("011"), QStringLiteral("555112"), QString(), QString(), bacino,
                 quartiere});
}

// Builds an occasional-site record of 10 fields. It has no field for the component type, so the
// "UO" that the tests expect in TipoCompo can only come from the loader.
QString sede(const QString& codice, const QString& nome, const QString& tel = QStringLiteral("222"),
             const QString& indirizzo = QStringLiteral("VIA PO 2"))
{
    return riga({codice, nome, indirizzo, QStringLiteral("001272"), QStringLiteral("10121"), QStringLiteral("011"), tel,
                 QString(), QString(), QStringLiteral("1")});
}

class Anagrafe : public ::testing::Test {
public:
    // Public because the lambdas of the update failure cases receive an Anagrafe& and write their
    // files through t.amb from outside the class.
    AmbienteCaricamento amb;

protected:
    // These helpers use fixed file names in one shared folder. That matters for
    // CaricaRegistroInstallazione, which is given only the folder, and for the update of the
    // sites, which also looks at the uses file. The returned value is the path the tests hand to
    // the loader.
    QString oper(const QStringList& r) { return amb.scrivi(QStringLiteral("oper.tx1"), r); }
    QString compo(const QStringList& r) { return amb.scrivi(QStringLiteral("compo.tx1"), r); }
    QString sediocc(const QStringList& r) { return amb.scrivi(QStringLiteral("sediocc.tx1"), r); }
    QString sediutil(const QStringList& r) { return amb.scrivi(QStringLiteral("sediutil.tx1"), r); }
    static QStringList righe(const char* sql) { return AmbienteCaricamento::righe(QString::fromUtf8(sql)); }
};

// ------------------------------------------------------------------------------------------------
// Installation mode

// Catches the uses file of the occasional sites looked for in the program folder instead of in the
// folder being loaded: here only that other folder holds the registry files.
TEST_F(Anagrafe, RegistroDiUnAltraCartella)
{
    QTemporaryDir altra;
    // Writes one record, encoded as Windows-1252 and ended by CR LF, into the second folder. The
    // parameter riga hides the record-building function of the same name inside the lambda. A
    // failed ASSERT_TRUE leaves only the lambda, not the test. The QFile is closed by its
    // destructor at the end of the call, so the data is written out before the loader reads it.
    const auto scrivi = [&](const char* nome, const QString& riga) {
        QFile f(altra.filePath(QString::fromLatin1(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(platform::Cp1252::encode(riga + QStringLiteral("\r\n")));
    };
    scrivi("oper.tx1", operatore("A", "12", "ENTE"));
    // The component is of type "SL" because an installation stops when an operator has no legal
    // seat.
    scrivi("compo.tx1", componente("A", "12", "1", "SL", "SEDE"));
    scrivi("sediocc.tx1", sede("1001", "AULA"));
    scrivi("sediutil.tx1", riga({"A", "12", "1", "1001"}));
    ScriptedMessages boxes;
    CaricaRegistroInstallazione(altra.path());
    EXPECT_EQ(righe("SELECT GrupOpe, Operatore, Componente, SedeOcc FROM CorsiSediOccUtil"), QStringList{"A|12|1|1001"});
}

// The operator record's columns: cuts, the date split, the defaults the file does not carry, and
// the copy into Operatori.
TEST_F(Anagrafe, OperatoriInInstallazione)
{
    // The expected rows show that fields are cut to length before blanks are trimmed. The group "
    // A" is cut to one character, a blank, and ends up empty, while "CX" becomes "C". The code "
    // 007" is stored as 7, and the name of 101 characters keeps 100. The date "3112" gives day 31,
    // month 12 and an empty year instead of an error.
    const QString p = oper({operatore(QStringLiteral(" A"), QStringLiteral("12"), QStringLiteral("ENTE  ")),
                            operatore(QStringLiteral("CX"), QStringLiteral(" 007"), QString(101, QLatin1Char('n')),
                                      QStringLiteral("ANNA"), QStringLiteral("3112"))});
    ScriptedMessages boxes;
    AggCorsiOper(p, QStringLiteral("CorsiOper"));
    // Corrispondenza is 0 here because the operator loader runs alone; the component number of the
    // legal seat arrives only in the full installation. ContABI is an empty string while ContCIN
    // is Null, and the "<null>" marker keeps the two apart.
    EXPECT_EQ(righe("SELECT GrupOpe, Operatore, Denominazione, LegNome, LegGGNasc, LegMMNasc, LegAAAANasc, AttEcono, "
                    "Corrispondenza, ContABI, ContCIN FROM CorsiOper ORDER BY Operatore"),
              (QStringList{QStringLiteral("C|7|") + QString(100, QLatin1Char('n')) + QStringLiteral("|ANNA|31|12||3|0||<null>"),
                           QStringLiteral("|12|ENTE|MARIO ROSSI|01|02|1970|3|0||<null>")}));
    EXPECT_EQ(righe("SELECT GrupOpe, Operatore, PartitaIVA FROM Operatori ORDER BY Operatore"),
              (QStringList{QStringLiteral("C|7|12345678901"), QStringLiteral("|12|12345678901")}));
}

// Components go to both tables; an empty area gives 0, the district is the field's leading number.
TEST_F(Anagrafe, ComponentiInInstallazione)
{
    // The type " SL" is cut to two characters and then trimmed, which leaves "S". The district
    // "12B" gives 12, and the second component, which has no district, gives 0.
    const QString p = compo({componente(QStringLiteral("A"), QStringLiteral("12"), QStringLiteral("1"), QStringLiteral(" SL"),
                                        QStringLiteral("SEDE"), QStringLiteral("555111"), QString(), QStringLiteral("12B")),
                             componente(QStringLiteral("A"), QStringLiteral("12"), QStringLiteral("2"), QStringLiteral("UL"),
                                        QStringLiteral("ALTRA"), QStringLiteral("555111"), QStringLiteral("4"))});
    ScriptedMessages boxes;
    AggCorsiCompo(p, QStringLiteral("CorsiCompo"));
    EXPECT_EQ(righe("SELECT Componente, TipoCompo, CodBacino, Email, Riferimento FROM CorsiCompo ORDER BY Componente"),
              (QStringList{QStringLiteral("1|S|0||"), QStringLiteral("2|UL|4||")}));
    EXPECT_EQ(righe("SELECT Componente, Cod_Quartiere FROM Componenti ORDER BY Componente"),
              (QStringList{QStringLiteral("1|12"), QStringLiteral("2|0")}));
}

// Catches a record counter of 16 bits in the registry loaders: the components of a large region
// are more than 32,767, and the 32,768th stopped the installation.
TEST_F(Anagrafe, PiuDi32767ComponentiSiCaricano)
{
    QStringList linee;
    // The key pairs stay unique because i is split into quotient and remainder by 100: i = 99
    // gives operator 1 component 99, i = 100 gives operator 2 component 0, and i = 40000 gives
    // operator 401 component 0. A repeated pair would test duplicate handling instead of the
    // record count.
    for (int i = 1; i <= 40000; ++i)
        linee << componente(QStringLiteral("A"), QString::number(1 + i / 100), QString::number(i % 100),
                            i % 100 == 0 ? QStringLiteral("SL") : QStringLiteral("UL"), QStringLiteral("SEDE"));
    const QString p = compo(linee);
    ScriptedMessages boxes;
    AggCorsiCompo(p, QStringLiteral("CorsiCompo"));
    EXPECT_EQ(righe("SELECT COUNT(*) FROM CorsiCompo"), QStringList{QStringLiteral("40000")});
    EXPECT_EQ(righe("SELECT COUNT(*) FROM Componenti"), QStringList{QStringLiteral("40000")});
}

// Catches a legal seat taken from the wrong line: the first "SL" component of each operator read,
// whatever comes before or after it and however its type is written, and none from a component
// whose type only starts with "SL" once cut.
TEST_F(Anagrafe, SedeLegaleDalPrimoComponenteSL)
{
    oper({operatore("A", "12", "UNO"), operatore("A", "13", "DUE"), operatore("C", "7", "TRE")});
    // For A/12 the file order decides: component 3 comes before component 2, so 3 is expected
    // although 2 is the lower number. For A/13 the lower-case "sl" counts and gives 5. For C/7 the
    // type " SL" is cut to " S" and does not count, so the later component 9 is taken.
    compo({componente("A", "12", "1", "UL", "AULA"), componente("A", "12", "3", "SL", "SEDE"),
           componente("A", "12", "2", "SL", "ALTRA SEDE"), componente("C", "7", "4", " SL", "NON SEDE"),
           componente("A", "13", "5", "sl", "SEDE MINUSCOLA"), componente("C", "7", "9", "SL", "SEDE C")});
    ScriptedMessages boxes;
    // The folder holds no occasional-site files, and the installation still completes without a
    // scripted message.
    CaricaRegistroInstallazione(amb.folder.path());
    EXPECT_EQ(righe("SELECT GrupOpe, Operatore, Corrispondenza FROM CorsiOper ORDER BY GrupOpe, Operatore"),
              (QStringList{"A|12|3", "A|13|5", "C|7|9"}));
}

struct CasoArresto {
    // Also becomes the suffix of the test name, so it has to be unique in the table and use only
    // letters, digits and underscores, as GoogleTest requires.
    const char* nome;
    // An empty list stands for a file of zero bytes, not for an absent file.
    QStringList oper, compo;
    // Three states are told apart: nullopt means the file is not created, an empty list means it
    // exists with zero bytes, and a filled list means it holds those records.
    std::optional<QStringList> sediocc, sediutil;
    // May be just a part of the message; several cases give only the fragment that identifies the
    // loader.
    QString testo;
    QString titolo;
    // True only for the empty operator file and the empty component file, where the database
    // connection is expected to be closed when the program ends. The other failures leave it open.
    bool connessioneChiusa;
};
// GoogleTest finds this function by argument-dependent lookup and prints the case name in its
// output instead of the raw bytes of the struct.
void PrintTo(const CasoArresto& c, std::ostream* os) { *os << c.nome; }

// Every installation-mode failure shows its message, ends the program and leaves the registry empty
// (so the next start installs again); none leaves rows behind in any registry table.
class ArrestiInstallazione : public ::testing::TestWithParam<CasoArresto> {
protected:
    AmbienteCaricamento amb;
};

TEST_P(ArrestiInstallazione, MessaggioERegistroVuoto)
{
    const CasoArresto& c = GetParam();
    amb.scrivi(QStringLiteral("oper.tx1"), c.oper);
    amb.scrivi(QStringLiteral("compo.tx1"), c.compo);
    // The file is first created empty and then replaced when the case has records, so a present
    // but empty list still leaves a file on disk. That difference matters to the cases where one
    // file of the pair is empty and the other is not.
    if (c.sediocc)
        amb.folder.writeFile(QStringLiteral("sediocc.tx1"), QByteArray());
    if (c.sediocc && !c.sediocc->isEmpty())
        amb.scrivi(QStringLiteral("sediocc.tx1"), *c.sediocc);
    if (c.sediutil)
        amb.folder.writeFile(QStringLiteral("sediutil.tx1"), QByteArray());
    if (c.sediutil && !c.sediutil->isEmpty())
        amb.scrivi(QStringLiteral("sediutil.tx1"), *c.sediutil);
    // Replaces whatever was written above for an empty list, so that the loader meets a file of
    // exactly zero bytes.
    if (c.oper.isEmpty())
        amb.folder.writeFile(QStringLiteral("oper.tx1"), QByteArray());
    if (c.compo.isEmpty())
        amb.folder.writeFile(QStringLiteral("compo.tx1"), QByteArray());

    ScriptedMessages boxes;
    boxes.expect(c.testo, Msg::Ok, c.titolo, Critico);
    // The end of the program reaches the test as an exception, which lets the checks below look at
    // the state left behind.
    EXPECT_THROW(CaricaRegistroInstallazione(amb.folder.path()), platform::ProgramEnded);
    EXPECT_EQ(DE().CorsiDB.isOpen(), !c.connessioneChiusa);
    // Two cases end with the connection closed; it is reopened so that the counts below can run.
    if (!DE().CorsiDB.isOpen())
        DE().CorsiDB.open(gDatabase, platform::Database::Mode::Shared);
    // The tables must be empty even when good records came before the bad one. In
    // utilizzo_non_numerico the operator, component and site files are valid and so is the first
    // use; only the second use has the code "x", and still no row may remain.
    for (const char* t : {"CorsiOper", "Operatori", "CorsiCompo", "Componenti", "CorsiSediOcc", "CorsiSediOccUtil"})
        EXPECT_EQ(AmbienteCaricamento::conta(QString::fromLatin1(t)), 0) << t;
}

// Together with the component below, this is the smallest registry that passes the legal-seat
// check, so a case that uses both stops only for what it adds or repeats.
const QString A12 = operatore(QStringLiteral("A"), QStringLiteral("12"), QStringLiteral("ENTE"));
const QString SL = componente(QStringLiteral("A"), QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("SL"), QStringLiteral("S"));

// A file with one blank line is not an empty file: riga_vuota_di_operatore expects a load error
// with the connection left open, while nessun_operatore, with zero bytes, expects the warning and
// a closed connection. The legal-seat case has a single "UL" component and is the only one with a
// different box title. The "\n\r" order is part of the expected text.
INSTANTIATE_TEST_SUITE_P(
    Casi, ArrestiInstallazione,
    ::testing::Values(
        CasoArresto{"codice_operatore_non_numerico", {A12, operatore("A", "X1", "E")}, {SL}, std::nullopt, std::nullopt,
                    QStringLiteral("Errore  13 --> Tipo non corrispondente\n\rdurante il caricamento dei dati anagrafici "
                                   "dell' OPERATORE/I"),
                    TitoloInst, false},
        CasoArresto{"riga_vuota_di_operatore", {QString()}, {SL}, std::nullopt, std::nullopt,
                    QStringLiteral("dell' OPERATORE/I"), TitoloInst, false},
        CasoArresto{"operatore_ripetuto", {A12, A12}, {SL}, std::nullopt, std::nullopt,
                    QStringLiteral("Errore -2147467259 --> Errore non specificato\n\rdurante il caricamento"), TitoloInst, false},
        CasoArresto{"nessun_operatore", {}, {SL}, std::nullopt, std::nullopt,
                    QStringLiteral("ATTENZIONE: non è presente alcun OPERATORE da caricare nella base dati.\n\r"
                                   "Impossibile utilizzare il programma."),
                    TitoloInst, true},
        CasoArresto{"nessun_componente", {A12}, {}, std::nullopt, std::nullopt,
                    QStringLiteral("ATTENZIONE: non è presente alcun COMPONENTE da caricare nella base dati.\n\r"
                                   "Impossibile utilizzare il programma."),
                    TitoloInst, true},
        CasoArresto{"componente_non_numerico", {A12}, {SL, componente("A", "12", "", "UL", "X")}, std::nullopt, std::nullopt,
                    QStringLiteral("\n\rdurante il caricamento dei dati anagrafici dei COMPONENTI"), TitoloInst, false},
        CasoArresto{"sede_legale_mancante", {A12}, {componente("A", "12", "2", "UL", "X")}, std::nullopt, std::nullopt,
                    QStringLiteral("Manca la sede legale dell'Operatore A - 12. Impossibile utilizzare il programma."),
                    QStringLiteral("Installazione/Aggiornamento Base Dati"), false},
        CasoArresto{"sedi_senza_utilizzi", {A12}, {SL}, QStringList{sede("1001", "AULA")}, QStringList{},
                    QStringLiteral("ATTENZIONE: il file con i dati di utilizzo delle sedi occasionali è vuoto. La base dati "
                                   "è incompleta.\n\rImpossibile continuare l'installazione."),
                    TitoloInst, false},
        CasoArresto{"utilizzi_senza_sedi", {A12}, {SL}, QStringList{}, QStringList{riga({"A", "12", "1", "1001"})},
                    QStringLiteral("ATTENZIONE: il file con i dati anagrafici delle sedi occasionali è vuoto, ma non lo è "
                                   "quello con i dati di utilizzo delle sedi stesse. La base dati è incompleta.\n\r"
                                   "Impossibile continuare l'installazione."),
                    TitoloInst, false},
        CasoArresto{"utilizzo_non_numerico", {A12}, {SL}, QStringList{sede("1001", "AULA")},
                    QStringList{riga({"A", "12", "1", "1001"}), riga({"A", "12", "1", "x"})},
                    QStringLiteral("durante il caricamento dei dati di utilizzo delle SEDI OCCASIONALI"), TitoloInst, false}),
    [](const ::testing::TestParamInfo<CasoArresto>& i) { return std::string(i.param.nome); });

// The occasional-site pair loads whole in installation mode; the use keeps its group as given.
TEST_F(Anagrafe, SediOccasionaliInInstallazione)
{
    const QString ps = sediocc({sede(QStringLiteral("1001"), QStringLiteral("AULA"))});
    const QString pu = sediutil({riga({"A", "12", "1", "1001"})});
    ScriptedMessages boxes;
    AggCorsiSediOcc(ps, QStringLiteral("CorsiSediOcc"));
    AggCorsiSediOccUtil(pu, QStringLiteral("CorsiSediOccUtil"));
    EXPECT_EQ(righe("SELECT SedeOcc, Denominazione, TipoCompo FROM CorsiSediOcc"), QStringList{QStringLiteral("1001|AULA|UO")});
    // The last two columns, e-mail and contact person, are not in the file. They must be empty
    // strings; a Null would read back as "<null>".
    EXPECT_EQ(righe("SELECT * FROM CorsiSediOccUtil"), QStringList{QStringLiteral("A|12|1|1001||")});
}

// ------------------------------------------------------------------------------------------------
// Update mode

class AnagrafeAggiornamento : public Anagrafe {
protected:
    // Stores a state in which each outcome of an update can be told apart. The operator has its
    // own legal name, a Null birth day between filled month and year, and correspondence 3. The
    // base class builds amb first, so it can be used here.
    AnagrafeAggiornamento()
    {
        amb.esegui(QStringLiteral(
            "INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione, TipoOper, LegNome, LegGGNasc, LegMMNasc, "
            "LegAAAANasc, AttEcono, Corrispondenza) VALUES ('A', 12, 'VECCHIO', '02', 'LEGALE SALVATO', NULL, '05', '1960', 1, 3)"));
        // C/99 exists only in Operatori and appears in no test file, which shows whether an update
        // leaves alone the operators it is not given.
        amb.esegui(QStringLiteral("INSERT INTO Operatori (GrupOpe, Operatore, Denominazione) VALUES ('A', 12, 'VECCHIO'), "
                                  "('C', 99, 'ALTRO')"));
        // The contact columns cover the three states that matter: Tel is filled, Fax holds three
        // blanks and Cap is Null. E-mail and contact person are data that the component file does
        // not carry.
        amb.esegui(QStringLiteral(
            "INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo, Denominazione, Tel, Fax, Cap, Email, "
            "Riferimento) VALUES ('A', 12, 1, 'SL', 'VECCHIA', '999', '   ', NULL, 'a@b.it', 'ROSSI')"));
    }
};

// A known operator keeps its stored legal data and correspondence; identity and activity follow the
// file; a Null birth day is filled alone; a new operator gets every column and no correspondence.
TEST_F(AnagrafeAggiornamento, OperatoriPerChiave)
{
    // The code "0012" has to match the stored 12 as a number, otherwise a second row for the
    // operator would appear. From the date "09091999" only the day is taken, since month 05 and
    // year 1960 are already stored: the result is 09, 05, 1960.
    const QString p = oper({operatore(QStringLiteral("A"), QStringLiteral("0012"), QStringLiteral("NUOVO"),
                                      QStringLiteral("ALTRO LEGALE"), QStringLiteral("09091999"), QStringLiteral("5")),
                            operatore(QStringLiteral("C"), QStringLiteral("7"), QStringLiteral("NUOVA IMPRESA"))});
    ScriptedMessages boxes;
    EXPECT_TRUE(AggCorsiOper(p, QStringLiteral("CorsiOper"), QString()));
    EXPECT_EQ(righe("SELECT GrupOpe, Operatore, Denominazione, TipoOper, LegNome, LegGGNasc, LegMMNasc, LegAAAANasc, "
                    "AttEcono, Corrispondenza, ContABI FROM CorsiOper ORDER BY GrupOpe"),
              (QStringList{QStringLiteral("A|12|NUOVO|01|LEGALE SALVATO|09|05|1960|5|3|<null>"),
                           QStringLiteral("C|7|NUOVA IMPRESA|01|MARIO ROSSI|01|02|1970|3|<null>|<null>")}));
    // The copy in Operatori follows the same keys: A/12 is renamed, C/7 is added and C/99 stays.
    EXPECT_EQ(righe("SELECT GrupOpe, Operatore, Denominazione FROM Operatori ORDER BY GrupOpe, Operatore"),
              (QStringList{QStringLiteral("A|12|NUOVO"), QStringLiteral("C|7|NUOVA IMPRESA"), QStringLiteral("C|99|ALTRO")}));
}

// Contact columns are filled only where blank (a value of blanks is not blank); registry columns are
// rewritten; e-mail and contact person stay; a new component gets empty ones.
TEST_F(AnagrafeAggiornamento, ComponentiPerChiave)
{
    const QString p = compo({componente(QStringLiteral("A"), QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("SL"),
                                        QStringLiteral("NUOVA"), QStringLiteral("111")),
                             componente(QStringLiteral("A"), QStringLiteral("12"), QStringLiteral("2"), QStringLiteral("UL"),
                                        QStringLiteral("SECONDA"))});
    ScriptedMessages boxes;
    EXPECT_TRUE(AggCorsiCompo(p, QStringLiteral("CorsiCompo"), QString()));
    // Component 1 keeps Tel 999 although the file says 111, keeps its Fax of three blanks, and
    // gets Cap 10121 because that was Null. Component 2 is new and takes its contacts from the
    // file.
    EXPECT_EQ(righe("SELECT Componente, Denominazione, Tel, Fax, Cap, Email, Riferimento FROM CorsiCompo ORDER BY Componente"),
              (QStringList{QStringLiteral("1|NUOVA|999|   |10121|a@b.it|ROSSI"), QStringLiteral("2|SECONDA|555111|555112|10121||")}));
    // The fixture puts nothing into Componenti, so a count of 2 means that component 1, already
    // known in CorsiCompo, was added there too.
    EXPECT_EQ(AmbienteCaricamento::conta(QStringLiteral("Componenti")), 2);
}

// The correspondence is set only where Null or 0; an operator without legal seat gets 0, silently.
TEST_F(AnagrafeAggiornamento, CorrispondenzaSoloDoveManca)
{
    amb.esegui(QStringLiteral("INSERT INTO CorsiOper (GrupOpe, Operatore, Corrispondenza) VALUES ('C', 7, NULL), ('C', 8, 0)"));
    // This loader takes the legal seat from the stored components, not from a file, so they must
    // be loaded before it runs. C/7 has an "SL" component, number 4, and C/8 has none.
    amb.esegui(QStringLiteral("INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo) VALUES ('C', 7, 4, 'SL'), "
                              "('A', 12, 9, 'UL')"));
    const QString p = oper({operatore(QStringLiteral("A"), QStringLiteral("12"), QStringLiteral("E")),
                            operatore(QStringLiteral("C"), QStringLiteral("07"), QStringLiteral("E")),
                            operatore(QStringLiteral("C"), QStringLiteral("8"), QStringLiteral("E"))});
    ScriptedMessages boxes;
    EXPECT_TRUE(AggCorsiOperCorrisp(p, QStringLiteral("CorsiOper"), QString()));
    // A/12 keeps 3 even though its stored "SL" component is number 1, which proves that a filled
    // correspondence is not worked out again.
    EXPECT_EQ(righe("SELECT GrupOpe, Operatore, Corrispondenza FROM CorsiOper ORDER BY GrupOpe, Operatore"),
              (QStringList{QStringLiteral("A|12|3"), QStringLiteral("C|7|4"), QStringLiteral("C|8|0")}));
}

// An occasional site: name and area always, address only when given, phones only where blank; a new
// site is marked "UO"; a use keeps its e-mail.
TEST_F(AnagrafeAggiornamento, SediOccasionaliPerChiave)
{
    // Tel is filled and Pref is Null, so one row shows both the kept and the completed phone
    // column. The type "XX" differs from the "UO" given to new sites and would reveal a rewrite.
    amb.esegui(QStringLiteral("INSERT INTO CorsiSediOcc (SedeOcc, Denominazione, Indirizzo, Tel, Pref, TipoCompo) "
                              "VALUES (1001, 'V', 'VIA VECCHIA', '333', NULL, 'XX')"));
    amb.esegui(QStringLiteral("INSERT INTO CorsiSediOccUtil VALUES ('A', 12, 1, 1001, 'x@y.it', 'R')"));
    // The first record has neither name nor address. The empty name replaces "V", while the empty
    // address leaves "VIA VECCHIA" in place.
    const QString ps = sediocc({sede(QStringLiteral("1001"), QString(), QStringLiteral("444"), QString()),
                                sede(QStringLiteral("1002"), QStringLiteral("NUOVA"))});
    // The group "AB" is cut to "A" and so meets the stored use of site 1001, which keeps its
    // e-mail and contact person. Without the cut a second row for group "AB" would stand beside
    // it.
    const QString pu = sediutil({riga({"AB", "12", "1", "1001"}), riga({"A", "12", "1", "1002"})});
    ScriptedMessages boxes;
    EXPECT_TRUE(AggCorsiSediOcc(ps, QStringLiteral("CorsiSediOcc"), QString()));
    EXPECT_TRUE(AggCorsiSediOccUtil(pu, QStringLiteral("CorsiSediOccUtil"), QString()));
    EXPECT_EQ(righe("SELECT SedeOcc, Denominazione, Indirizzo, Tel, Pref, TipoCompo FROM CorsiSediOcc ORDER BY SedeOcc"),
              (QStringList{QStringLiteral("1001||VIA VECCHIA|333|011|XX"), QStringLiteral("1002|NUOVA|VIA PO 2|222|011|UO")}));
    EXPECT_EQ(righe("SELECT * FROM CorsiSediOccUtil ORDER BY SedeOcc"),
              (QStringList{QStringLiteral("A|12|1|1001|x@y.it|R"), QStringLiteral("A|12|1|1002||")}));
}

struct CasoAgg {
    const char* nome;
    // Writes the files of the case and returns the loader's own result. It takes the base class
    // Anagrafe, whose public amb is what the lambdas need.
    std::function<bool(Anagrafe&)> esegui;
    QString testo;
    QString titolo;
};
void PrintTo(const CasoAgg& c, std::ostream* os) { *os << c.nome; }

// Update-mode failures show the loader's message and give False with nothing of the loader stored.
class FallimentiAggiornamento : public AnagrafeAggiornamento, public ::testing::WithParamInterface<CasoAgg> {};

// The fixture is already a GoogleTest test class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
TEST_P(FallimentiAggiornamento, MessaggioEFalsoSenzaScritture)
{
    const CasoAgg& c = GetParam();
    // Packs the stored state into one string. With the rows of the fixture it is "VECCHIO1002":
    // the operator name, then 1 component, 0 sites, 0 uses and 2 rows in Operatori. The name is
    // included because a count cannot show a row changed in place. In SQL a Null operand makes the
    // whole "||" result Null, so the fixture must keep at least one operator with a name.
    const QString tutto = QStringLiteral(
        "SELECT (SELECT group_concat(Denominazione) FROM CorsiOper) || (SELECT COUNT(*) FROM CorsiCompo) || "
        "(SELECT COUNT(*) FROM CorsiSediOcc) || (SELECT COUNT(*) FROM CorsiSediOccUtil) || (SELECT COUNT(*) FROM Operatori)");
    const QStringList prima = AmbienteCaricamento::righe(tutto);
    ScriptedMessages boxes;
    boxes.expect(c.testo, Msg::Ok, c.titolo, Critico);
    EXPECT_FALSE(c.esegui(*this));
    EXPECT_EQ(AmbienteCaricamento::righe(tutto), prima);
}

// The titles separate two kinds of failure: empty or inconsistent files use the plain title, while
// errors raised during a load add the name of the loader.
INSTANTIATE_TEST_SUITE_P(
    Casi, FallimentiAggiornamento,
    ::testing::Values(
        CasoAgg{"oper_vuoto",
                [](Anagrafe& t) { return AggCorsiOper(t.amb.scrivi("oper.tx1", {}), "CorsiOper", {}); },
                QStringLiteral("ATTENZIONE: il file Oper.TX1 contenente le anagrafiche degli Operatori da aggiornare risulta "
                               "vuoto. Impossibile continuare l'operazione di aggiornamento."),
                QStringLiteral("Aggiornamento Base Dati")},
        CasoAgg{"oper_errore_a_meta",
                [](Anagrafe& t) {
                    // The first record is valid and would rename the operator to "CAMBIATO"; the
                    // code "Z" of the second then fails. The old name must come back, so the
                    // records of one file have to be stored together or not at all.
                    return AggCorsiOper(t.amb.scrivi("oper.tx1", {operatore("A", "12", "CAMBIATO"), operatore("A", "Z", "X")}),
                                        "CorsiOper", {});
                },
                QStringLiteral("Errore  13 --> Tipo non corrispondente\n\rdurante il caricamento dei dati anagrafici dell' "
                               "OPERATORE/I"),
                QStringLiteral("Aggiornamento Base Dati - AggCorsiOper")},
        CasoAgg{"compo_vuoto",
                [](Anagrafe& t) { return AggCorsiCompo(t.amb.scrivi("compo.tx1", {}), "CorsiCompo", {}); },
                QStringLiteral("ATTENZIONE: il file Compo.TX1 contenente le anagrafiche dei Componenti da aggiornare risulta "
                               "vuoto."),
                QStringLiteral("Aggiornamento Base Dati")},
        CasoAgg{"compo_errore_a_meta",
                [](Anagrafe& t) {
                    // Component 5 is new and valid, and the blank line after it fails. A component
                    // count of 2 afterwards would show that the first record had stayed.
                    return AggCorsiCompo(t.amb.scrivi("compo.tx1", {componente("A", "12", "5", "UL", "N"), QString()}),
                                         "CorsiCompo", {});
                },
                QStringLiteral("durante il caricamento dei dati anagrafici del COMPONENTE/I"),
                QStringLiteral("Aggiornamento Base Dati - AggCorsiCompo")},
        CasoAgg{"corrisp_operatore_assente",
                [](Anagrafe& t) {
                    // C/55 is not in CorsiOper. Setting the correspondence expects the operators
                    // of the file to be stored already and reports error 3021 otherwise.
                    return AggCorsiOperCorrisp(t.amb.scrivi("oper.tx1", {operatore("C", "55", "X")}), "CorsiOper", {});
                },
                QStringLiteral("Errore  3021 --> BOF o EOF è True"),
                QStringLiteral("Aggiornamento Base Dati - AggCorsiOperCorrisp")},
        CasoAgg{"sedi_senza_utilizzi",
                [](Anagrafe& t) {
                    // The empty uses file must exist before the call, because the site loader
                    // compares the two files although it is given only the path of its own.
                    t.amb.folder.writeFile("sediutil.tx1", QByteArray());
                    return AggCorsiSediOcc(t.amb.scrivi("sediocc.tx1", {sede("1001", "A")}), "CorsiSediOcc", {});
                },
                QStringLiteral("ATTENZIONE: il file con i dati di utilizzo delle sedi occasionali da parte degli operatori "
                               "è vuoto, mentre non lo è il file con i dati anagrafici delle sedi stesse. Vi è quindi una "
                               "incongruenza nei dati.\n\rImpossibile continuare l'operazione di aggiornamento."),
                QStringLiteral("Aggiornamento Base Dati")},
        CasoAgg{"utilizzi_senza_sedi",
                [](Anagrafe& t) {
                    // The name is in capitals here, so on a file system that distinguishes case
                    // the site loader still has to find the uses file for the expected message to
                    // appear.
                    t.amb.scrivi("SEDIUTIL.TX1", {riga({"A", "12", "1", "1001"})});
                    t.amb.folder.writeFile("sediocc.tx1", QByteArray());
                    return AggCorsiSediOcc(t.amb.folder.file("sediocc.tx1"), "CorsiSediOcc", {});
                },
                QStringLiteral("ATTENZIONE: il file con i dati anagrafici delle sedi occasionali è vuoto, mentre non lo è "
                               "quello con i dati di utilizzo delle sedi stesse."),
                QStringLiteral("Aggiornamento Base Dati")},
        CasoAgg{"utilizzo_con_codice_vuoto",
                [](Anagrafe& t) {
                    // The second use has an empty site code, which is an error and not a zero; the
                    // valid first use must not remain.
                    return AggCorsiSediOccUtil(t.amb.scrivi("sediutil.tx1", {riga({"A", "12", "1", "1001"}), riga({"A", "12", "1", ""})}),
                                               "CorsiSediOccUtil", {});
                },
                QStringLiteral("durante il caricamento dei dati di utilizzo delle SEDI OCCASIONALI"),
                QStringLiteral("Aggiornamento Base Dati - AggCorsiSediOccUtil")}),
    [](const ::testing::TestParamInfo<CasoAgg>& i) { return std::string(i.param.nome); });

// Absent occasional-site files are no failure in update mode.
TEST_F(AnagrafeAggiornamento, SediAssentiSonoUnSuccesso)
{
    // Neither file is created, and the paths merely name where they would be. Absence gives true,
    // unlike an empty file whose partner has records.
    ScriptedMessages boxes;
    EXPECT_TRUE(AggCorsiSediOcc(amb.folder.file(QStringLiteral("sediocc.tx1")), QStringLiteral("CorsiSediOcc"), QString()));
    EXPECT_TRUE(AggCorsiSediOccUtil(amb.folder.file(QStringLiteral("sediutil.tx1")), QStringLiteral("CorsiSediOccUtil"), QString()));
}

} // namespace
