#include "printing/CorsaStampa.h"
#include "printing/SelBozza.h"
#include "printing/StBozza.h"
#include "printing/StampaP08.h"
#include "printing/StampaP3_0.h"
#include "printing/StampaP6_1.h"
#include "printing/ViewStam.h"
#include "transmission/Trasmis.h"
#include "transmission/mdCreaFileTrasm.h"

#include "ConvertitoreFinto.h"
#include "DomandaStampa.h"
#include "LetturaDocumento.h"

#include "platform/Cp1252.h"
#include "platform/Docx.h"
#include "platform/MessageBox.h"

#include "support/DesktopLocale.h"
#include "support/ModalScript.h"
#include "support/PdfPages.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedMessages.h"
#include "support/WordPackage.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

using platform::Docx;
using namespace LetturaDocumento;
namespace Msg = platform::Msg;

namespace {

const QString Si = QStringLiteral("\u2612");
const QString No = QStringLiteral("\u2610");

const QStringList Comuni = {QStringLiteral("NumDoma"), QStringLiteral("Data"), QStringLiteral("SigProv"),
                            QStringLiteral("ver"), QStringLiteral("TIPOSTAMPA")};

QStringList chiavi(const char* prefisso, int da, int a)
{
    QStringList out;
    for (int i = da; i <= a; ++i)
        out << QString::fromLatin1(prefisso) + QString::number(i);
    return out;
}

// The placeholders of each section's template, beside the common ones, as the routines fill them.
const QMap<QString, QStringList>& Propri()
{
    static const QMap<QString, QStringList> tabella = {
        {QStringLiteral("01"), {QStringLiteral("ck1"), QStringLiteral("ck2")}},
        {QStringLiteral("02"), chiavi("n", 1, 5) + QStringList{QStringLiteral("n6#1"), QStringLiteral("n6#2")}},
        {QStringLiteral("03"), chiavi("n", 1, 9) + chiavi("n", 11, 30) + QStringList{QStringLiteral("n33"), QStringLiteral("ck1")}},
        {QStringLiteral("03_0"), {}},
        {QStringLiteral("04"), chiavi("n", 1, 12) + chiavi("ck", 1, 3)},
        {QStringLiteral("05"), chiavi("n", 1, 16)},
        {QStringLiteral("06_0"), QStringList{QStringLiteral("ProgCorso"), QStringLiteral("ProgSede"), QStringLiteral("n2"), QStringLiteral("n3")} + chiavi("ck", 1, 2)},
        {QStringLiteral("06_1"), QStringList{QStringLiteral("ProgCorso"), QStringLiteral("ProgSede"), QStringLiteral("n2"), QStringLiteral("desc"), QStringLiteral("motiv")} + chiavi("ck", 1, 4)},
        {QStringLiteral("08"), chiavi("n", 1, 13)},
    };
    return tabella;
}

// The draft of the whole application, filled only (nothing converted or printed).
std::unique_ptr<ViewStam> riempi()
{
    auto vista = std::make_unique<ViewStam>(nullptr);
    vista->StampaDomanda(gTipoStampa);
    return vista;
}

// The n-th document of a section in the printout.
const Docx& documento(const ViewStam& vista, const QString& nome, int volta = 0)
{
    const QStringList nomi = vista.corsa()->nomi();
    int trovati = 0;
    for (int i = 0; i < nomi.size(); ++i)
        if (nomi.at(i) == nome && trovati++ == volta)
            return vista.corsa()->documento(i);
    ADD_FAILURE() << "no document " << nome.toStdString() << " #" << volta;
    static const Docx vuoto;
    return vuoto;
}

// Course 1/0001 with rates and a design cost that have more decimals than the cost sheet prints.
void decimaliNelCorso()
{
    DomandaStampa::esegui(QStringLiteral("UPDATE CorsiProp SET ParamA1 = 12.345, ParamTA1 = 0.005, "
                                         "ParamProgettazione = 1234567.891 WHERE NumDoma = 812 AND Corso = '0001' "
                                         "AND SedeInteressata = 1"));
}

// The tables that the association, the expense items and the cost sheet type into.
QString TabelleSegnalibri()
{
    const QString cella = QStringLiteral("<w:tc><w:p/></w:tc>");
    const auto segnalibro = [](int id, const char* nome) {
        return QStringLiteral(R"(<w:tc><w:p><w:bookmarkStart w:id="%1" w:name="%2"/><w:bookmarkEnd w:id="%1"/></w:p></w:tc>)")
            .arg(id)
            .arg(QLatin1String(nome));
    };
    const QString inizio = QStringLiteral("<w:tbl><w:tblPr/><w:tblGrid/><w:tr>");
    const QString fine = QStringLiteral("</w:tr></w:tbl><w:p/>");
    return inizio + segnalibro(1, "SezATS") + cella.repeated(4) + fine
           + inizio + segnalibro(2, "VociSpesa") + cella + QStringLiteral("</w:tr><w:tr>") + cella.repeated(2) + fine
           + inizio + cella + segnalibro(3, "Par1") + (QStringLiteral("</w:tr><w:tr>") + cella.repeated(2)).repeated(4) + fine;
}

// Probe templates in place of the real ones, for the sections named.
void sonde(const DomandaStampa& domanda, const QStringList& sezioni)
{
    for (const QString& sezione : sezioni) {
        QStringList proprie = Propri().value(sezione);
        // The partner list and the delegation texts are tested on the real templates.
        if (sezione == QLatin1String("06_0"))
            proprie.removeAll(QStringLiteral("n3"));
        proprie.removeAll(QStringLiteral("desc"));
        proprie.removeAll(QStringLiteral("motiv"));
        const QString file = domanda.folder.file(QStringLiteral("_LENTIX-") + sezione + QStringLiteral(".dat"));
        QFile::remove(file);
        WordPackage::write(file, Sonda(Comuni + proprie) + TabelleSegnalibri());
    }
}

using Attesi = QMap<QString, QString>;

void confronta(const Docx& doc, const Attesi& attesi, const std::string& dove)
{
    SCOPED_TRACE(dove);
    const QMap<QString, QString> letti = Campi(doc);
    for (auto it = attesi.begin(); it != attesi.end(); ++it)
        EXPECT_EQ(letti.value(it.key(), QStringLiteral("<absent>")).toStdString(), it.value().toStdString()) << it.key().toStdString();
}

} // namespace

// Catches a template that lacks a placeholder its routine fills (the value would not print), holds
// one nobody fills (it would print as "<n10>"), holds one twice where one fill is made, or lacks
// the bookmark of its table.
TEST(SezioniStampaTest, TemplatesHoldTheirPlaceholdersAndBookmarks)
{
    const QRegularExpression segnaposto(QStringLiteral("<[^<>]+>"));
    for (auto it = Propri().begin(); it != Propri().end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        Docx modello = Docx::open(QStringLiteral(QUORVA_TEMPLATES_DIR "/_LENTIX-") + it.key() + QStringLiteral(".dat"));
        QMap<QString, int> trovati;
        for (auto m = segnaposto.globalMatch(modello.text()); m.hasNext();)
            ++trovati[m.next().captured()];
        QMap<QString, int> attesi;
        for (const QString& chiave : Comuni + it.value())
            ++attesi[SegnapostoDi(chiave)];
        EXPECT_EQ(trovati, attesi);
    }
    EXPECT_FALSE(Docx::open(QStringLiteral(QUORVA_TEMPLATES_DIR "/_LENTIX-03.dat")).text().contains(QStringLiteral("<n10>")));
    for (const auto& [file, segnalibro] : {std::pair{"03_0", "SezATS"}, std::pair{"06_1", "VociSpesa"}, std::pair{"08", "Par1"}}) {
        Docx modello = Docx::open(QStringLiteral(QUORVA_TEMPLATES_DIR "/_LENTIX-") + QLatin1String(file) + QStringLiteral(".dat"));
        EXPECT_TRUE(modello.goToBookmark(QLatin1String(segnalibro))) << segnalibro;
        EXPECT_TRUE(modello.moveRightCell()) << segnalibro << " stands in a table";
    }
}

// One fixture application through every section that fills fields, with a probe in place of each
// template. Catches a value taken from the wrong column or row, a missing value printed as
// anything but empty, the leading blank of numbers where the section wants it (and where it does
// not), amounts not in the Italian form or totals that do not add up to the cent, and a check box
// against its rule.
TEST(SezioniStampaTest, EveryPlaceholderGetsItsValue)
{
    DomandaStampa domanda;
    sonde(domanda, Propri().keys());
    ScriptedMessages boxes;
    const auto vista = riempi();
    EXPECT_EQ(vista->corsa()->nomi().size(), 3 + 1 + 2 + 3 * 4);

    const Attesi comuni = {{QStringLiteral("NumDoma"), QStringLiteral("812")},
                           {QStringLiteral("Data"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))},
                           {QStringLiteral("SigProv"), QStringLiteral("XY")},
                           {QStringLiteral("ver"), ViewStam::TestoVersione(QCoreApplication::applicationVersion())},
                           {QStringLiteral("TIPOSTAMPA"), QStringLiteral("BOZZA")}};
    for (int i = 0; i < vista->corsa()->documenti(); ++i)
        confronta(vista->corsa()->documento(i), comuni, "common fields of " + vista->corsa()->nomi().at(i).toStdString());

    confronta(documento(*vista, QStringLiteral("P01")), {{QStringLiteral("ck1"), No}, {QStringLiteral("ck2"), Si}}, "P01");
    confronta(documento(*vista, QStringLiteral("P02")),
              {{QStringLiteral("n1"), QStringLiteral(" 2")}, {QStringLiteral("n2"), QStringLiteral(" 0")},
               {QStringLiteral("n3"), QStringLiteral(" 1")}, {QStringLiteral("n4"), QStringLiteral(" 0")},
               {QStringLiteral("n5"), QStringLiteral("2")}, {QStringLiteral("n6#1"), QStringLiteral("3")},
               {QStringLiteral("n6#2"), QStringLiteral("3.250,50")}},
              "P02");
    confronta(documento(*vista, QStringLiteral("P03")),
              {{QStringLiteral("n1"), QStringLiteral("A   57")}, {QStringLiteral("n2"), QStringLiteral("01234567890")},
               {QStringLiteral("n3"), QStringLiteral(" 1")}, {QStringLiteral("n4"), QStringLiteral("Niccolò Bianchi")},
               {QStringLiteral("n5"), QStringLiteral("FORLÌ")}, {QStringLiteral("n6"), QStringLiteral("FC")},
               {QStringLiteral("n7"), QStringLiteral("5/3/1960")}, {QStringLiteral("n8"), QStringLiteral("Società Formazione")},
               {QStringLiteral("n33"), QStringLiteral("IT60X0542811101000000123456")},
               {QStringLiteral("n9"), QStringLiteral("Banca dell'Euro €")}, {QStringLiteral("n11"), QStringLiteral("00042")},
               {QStringLiteral("n12"), QString()}, {QStringLiteral("n13"), QStringLiteral("000012345678")},
               {QStringLiteral("n14"), QStringLiteral("1")}, {QStringLiteral("n15"), QStringLiteral("Società Formazione Città S.r.l.")},
               {QStringLiteral("n16"), QStringLiteral("TORINO")}, {QStringLiteral("n17"), QStringLiteral("001272")},
               {QStringLiteral("n18"), QStringLiteral("10100")}, {QStringLiteral("n19"), QStringLiteral("Via Roma, 1 #interno 2")},
               {QStringLiteral("n20"), QString()}, {QStringLiteral("n21"), QString()},
               {QStringLiteral("n22"), QStringLiteral("XY")}, {QStringLiteral("n23"), QStringLiteral("123456")},
               {QStringLiteral("n24"), QStringLiteral("1998")}, {QStringLiteral("n25"), QStringLiteral("Altri servizi di istruzione")},
               {QStringLiteral("n26"), QStringLiteral("85.5")}, {QStringLiteral("n27"), QStringLiteral("011/5551234")},
               {QStringLiteral("n28"), QStringLiteral("011/")}, {QStringLiteral("n29"), QStringLiteral("info@formazione.example")},
               {QStringLiteral("n30"), QStringLiteral("Mario Rossi")}, {QStringLiteral("ck1"), Si}},
              "P03");
    confronta(documento(*vista, QStringLiteral("P04"), 0),
              {{QStringLiteral("n1"), QStringLiteral("1")}, {QStringLiteral("ck1"), Si}, {QStringLiteral("ck2"), No},
               {QStringLiteral("ck3"), No}, {QStringLiteral("n2"), QStringLiteral("Sede legale Città")},
               {QStringLiteral("n3"), QStringLiteral("TORINO")}, {QStringLiteral("n4"), QStringLiteral("001272")},
               {QStringLiteral("n5"), QStringLiteral("10100")}, {QStringLiteral("n6"), QStringLiteral("Area metropolitana")},
               {QStringLiteral("n7"), QStringLiteral("Via Roma, 1 #interno 2")}, {QStringLiteral("n8"), QStringLiteral("5551234")},
               {QStringLiteral("n9"), QString()}, {QStringLiteral("n10"), QStringLiteral("info@formazione.example")},
               {QStringLiteral("n11"), QStringLiteral("Mario Rossi")}, {QStringLiteral("n12"), QString()}},
              "P04 site 1");
    confronta(documento(*vista, QStringLiteral("P04"), 1),
              {{QStringLiteral("n1"), QStringLiteral("1001")}, {QStringLiteral("ck1"), No}, {QStringLiteral("ck2"), No},
               {QStringLiteral("ck3"), Si}, {QStringLiteral("n2"), QStringLiteral("Aula presso Centro Sportivo")},
               {QStringLiteral("n3"), QStringLiteral("GRUGLIASCO")}, {QStringLiteral("n4"), QStringLiteral("001090")},
               {QStringLiteral("n5"), QStringLiteral("10099")}, {QStringLiteral("n6"), QStringLiteral("Area metropolitana")},
               {QStringLiteral("n7"), QStringLiteral("Corso Francia 3")}, {QStringLiteral("n8"), QString()},
               {QStringLiteral("n9"), QStringLiteral("0115550000")}, {QStringLiteral("n10"), QString()},
               {QStringLiteral("n11"), QString()}, {QStringLiteral("n12"), QStringLiteral(" 1")}},
              "P04 site 1001");

    // The courses in the order of the printout: 1/0001, 1/0002, 1001/0001.
    const QList<Attesi> schede = {
        {{QStringLiteral("n1"), QStringLiteral("1")}, {QStringLiteral("n2"), QString()}, {QStringLiteral("n3"), QStringLiteral("0001")},
         {QStringLiteral("n4"), QStringLiteral("B ,  B1 ,  01")}, {QStringLiteral("n5"), QStringLiteral("Tecnico della ristorazione, cucina e sala")},
         {QStringLiteral("n6"), QStringLiteral("4 - Giovani in cerca di occupazione")}, {QStringLiteral("n7"), QStringLiteral("2 - Diploma")},
         {QStringLiteral("n8"), QStringLiteral("15 - Turismo")}, {QStringLiteral("n9"), QStringLiteral("3 - Ristorazione")},
         {QStringLiteral("n10"), QStringLiteral("1 - Diurno")}, {QStringLiteral("n11"), QStringLiteral("QU - ")},
         {QStringLiteral("n12"), QStringLiteral("12")}, {QStringLiteral("n13"), QStringLiteral("600")},
         {QStringLiteral("n14"), QStringLiteral(" 400")}, {QStringLiteral("n15"), QStringLiteral(" 200")}, {QStringLiteral("n16"), QStringLiteral(" 0")}},
        {{QStringLiteral("n1"), QStringLiteral("1")}, {QStringLiteral("n2"), QString()}, {QStringLiteral("n3"), QStringLiteral("0002")},
         {QStringLiteral("n4"), QStringLiteral("B ,  B1 ,  02")}, {QStringLiteral("n5"), QStringLiteral("Addetto all'accoglienza turistica")},
         {QStringLiteral("n6"), QStringLiteral(" - ")}, {QStringLiteral("n7"), QStringLiteral("1 - Licenza media")},
         {QStringLiteral("n8"), QStringLiteral("15 - Turismo")}, {QStringLiteral("n9"), QStringLiteral(" - ")},
         {QStringLiteral("n10"), QStringLiteral("2 - Serale")}, {QStringLiteral("n11"), QStringLiteral("QU - ")},
         {QStringLiteral("n12"), QStringLiteral("15")}, {QStringLiteral("n13"), QStringLiteral("300")},
         {QStringLiteral("n14"), QStringLiteral(" 300")}, {QStringLiteral("n15"), QString()}, {QStringLiteral("n16"), QString()}},
        {{QStringLiteral("n1"), QStringLiteral("1001")}, {QStringLiteral("n2"), QStringLiteral(" 1")}, {QStringLiteral("n3"), QStringLiteral("0001")},
         {QStringLiteral("n4"), QStringLiteral("C ,  C2 ,  03")}, {QStringLiteral("n5"), QStringLiteral("Corso di lingua tedesca – livello B1 › B2")},
         {QStringLiteral("n6"), QStringLiteral("6 - Adulti occupati")}, {QStringLiteral("n7"), QStringLiteral("3 - Laurea")},
         {QStringLiteral("n8"), QStringLiteral("20 - Lingue")}, {QStringLiteral("n9"), QStringLiteral("1 - Lingue straniere")},
         {QStringLiteral("n10"), QStringLiteral("3 - Misto")}, {QStringLiteral("n11"), QStringLiteral("AT - ")},
         {QStringLiteral("n12"), QStringLiteral("10")}, {QStringLiteral("n13"), QStringLiteral("120")},
         {QStringLiteral("n14"), QStringLiteral(" 100")}, {QStringLiteral("n15"), QStringLiteral(" 20")}, {QStringLiteral("n16"), QStringLiteral(" 0")}},
    };
    const QList<Attesi> partner = {
        {{QStringLiteral("ProgCorso"), QStringLiteral("0001")}, {QStringLiteral("ProgSede"), QStringLiteral("1")},
         {QStringLiteral("n2"), QString()}, {QStringLiteral("ck1"), Si}, {QStringLiteral("ck2"), No}},
        {{QStringLiteral("ProgCorso"), QStringLiteral("0002")}, {QStringLiteral("ProgSede"), QStringLiteral("1")},
         {QStringLiteral("n2"), QString()}, {QStringLiteral("ck1"), No}, {QStringLiteral("ck2"), Si}},
        {{QStringLiteral("ProgCorso"), QStringLiteral("0001")}, {QStringLiteral("ProgSede"), QStringLiteral("1001")},
         {QStringLiteral("n2"), QStringLiteral(" 1")}, {QStringLiteral("ck1"), Si}, {QStringLiteral("ck2"), No}},
    };
    // Delega "S" with the first ground, "N", and empty.
    const QList<QStringList> delega = {{Si, No, Si, No}, {No, Si, No, No}, {No, No, No, No}};
    const QList<QStringList> costi = {
        {QStringLiteral("12,50"), QStringLiteral("600"), QStringLiteral("12"), QStringLiteral("90.000,00"), QStringLiteral("150,00"),
         QStringLiteral("600"), QStringLiteral("14"), QStringLiteral("1.260.000,00"), QStringLiteral("1.350.000,00"),
         QStringLiteral("0,00"), QStringLiteral("1.350.000,00")},
        {QStringLiteral("7,25"), QStringLiteral("300"), QStringLiteral("15"), QStringLiteral("32.625,00"), QStringLiteral("0,10"),
         QStringLiteral("300"), QStringLiteral("15"), QStringLiteral("450,00"), QStringLiteral("33.075,00"),
         QStringLiteral("-3,00"), QStringLiteral("33.072,00")},
        {QStringLiteral("8,00"), QStringLiteral("120"), QStringLiteral("10"), QStringLiteral("9.600,00"), QStringLiteral("80,00"),
         QStringLiteral("120"), QStringLiteral("10"), QStringLiteral("96.000,00"), QStringLiteral("105.600,00"),
         QStringLiteral("150,75"), QStringLiteral("105.750,75")},
    };
    for (int c = 0; c < 3; ++c) {
        const std::string corso = "course " + std::to_string(c + 1);
        confronta(documento(*vista, QStringLiteral("P05"), c), schede.at(c), "P05 " + corso);
        confronta(documento(*vista, QStringLiteral("P6_0"), c), partner.at(c), "P6_0 " + corso);
        Attesi p61 = partner.at(c);
        p61.remove(QStringLiteral("ck1"));
        p61.remove(QStringLiteral("ck2"));
        for (int k = 0; k < 4; ++k)
            p61.insert(QStringLiteral("ck%1").arg(k + 1), delega.at(c).at(k));
        confronta(documento(*vista, QStringLiteral("P6_1"), c), p61, "P6_1 " + corso);
        Attesi p08 = {{QStringLiteral("n1"), schede.at(c).value(QStringLiteral("n1"))},
                      {QStringLiteral("n2"), schede.at(c).value(QStringLiteral("n3"))}};
        for (int k = 0; k < costi.at(c).size(); ++k)
            p08.insert(QStringLiteral("n%1").arg(k + 3), costi.at(c).at(k));
        confronta(documento(*vista, QStringLiteral("P08"), c), p08, "P08 " + corso);
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// Catches a lead member listed where its group and code put it (the engine may store true as 1 or
// as -1), a component of 0 printed as a given component, rows out of order, values in the wrong
// cell, and a table grown by an empty row after the last member.
TEST(SezioniStampaTest, AssociationTableLeadMemberFirst)
{
    struct Caso {
        const char* nome;
        const char* aggiornamento;
        QList<QStringList> righe;
    };
    const QString societa = QStringLiteral("  Società Formazione Città S.r.l.  ");
    const QStringList a57 = {QStringLiteral("A - 57"), societa};
    const QStringList a9 = {QStringLiteral("A - 9"), QStringLiteral("Nove Formazione")};
    const QStringList b301 = {QStringLiteral("B - 301"), QStringLiteral("Consorzio Trecentouno")};
    const Caso casi[] = {
        {"lead member stored as 1", nullptr,
         {a57 + QStringList{Si, No, QString()}, a9 + QStringList{No, No, QString()}, b301 + QStringList{No, Si, QStringLiteral("12")}}},
        {"lead member stored as -1, last by group",
         "UPDATE CorsiOperAtt SET Capofila = CASE WHEN GrupOpe = 'B' THEN -1 ELSE 0 END WHERE NumDoma = 812",
         {b301 + QStringList{Si, Si, QStringLiteral("12")}, a9 + QStringList{No, No, QString()}, a57 + QStringList{No, No, QString()}}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        DomandaStampa domanda;
        if (caso.aggiornamento)
            DomandaStampa::esegui(QString::fromLatin1(caso.aggiornamento));
        ScriptedMessages boxes;
        const auto vista = riempi();
        const Tabella ats = TabellaCon(documento(*vista, QStringLiteral("P3_0")), QStringLiteral("Operatore"));
        ASSERT_EQ(ats.size(), 4);
        EXPECT_EQ(ats.mid(1), caso.righe);
        EXPECT_TRUE(boxes.shown().isEmpty());
    }
    // A component held as the text "0" is no component either.
    EXPECT_TRUE(MembroDaRiga(QStringLiteral("C"), 7, {}, 0, QStringLiteral("0")).componente.isEmpty());
    EXPECT_EQ(MembroDaRiga(QStringLiteral("C"), 7, {}, 0, {}).componente, QString());
    EXPECT_EQ(MembroDaRiga(QStringLiteral("C"), 7, {}, 0, 5).componente, QStringLiteral("5"));
}

// Catches partners in another order than from Z to A, the five blanks before name and tax code
// lost, a line break of the activity printed as a paragraph or not at all, a block whose lines
// the layout may split across pages or that stays tied to the next partner, and a course without
// partners that prints anything at the list's place.
TEST(SezioniStampaTest, PartnerListBlocksAndLineBreaks)
{
    DomandaStampa domanda;
    ScriptedMessages boxes;
    const auto vista = riempi();
    const QString titolo = QStringLiteral("Dati anagrafici riferiti ai soggetti partner");
    const QString intestazione = QStringLiteral("Descrizione e quantificazione dell'attività svolta e del rapporto di partnership");

    const Docx& primo = documento(*vista, QStringLiteral("P6_0"), 0);
    const QStringList righe = primo.text().split(QLatin1Char('\n'));
    const qsizetype lista = righe.indexOf(titolo) + 1;
    ASSERT_GT(lista, 0);
    const QStringList attese = {
        QStringLiteral("Denominazione     Laura Bianchi"),
        QStringLiteral("Codice fiscale     BNCLRA80A41H501X"),
        QString(),
        intestazione,
        QStringLiteral("Docenza\vTutoraggio\vValutazione finale, budget 1.500 €"),
        QString(),
        QString(),
        QStringLiteral("Denominazione     Cooperativa Società Nuova"),
        QStringLiteral("Codice fiscale     01234560011"),
        QString(),
        intestazione,
        QStringLiteral("Stage in cucina"),
        QString(),
        QString(),
        QString(),
    };
    EXPECT_EQ(righe.mid(lista, attese.size()), attese);
    // Every line of a block is kept with the next one up to its activity, and none is split.
    for (int blocco : {0, 7}) {
        SCOPED_TRACE("block " + std::to_string(blocco));
        for (int riga = 0; riga < 5; ++riga) {
            const int p = static_cast<int>(lista) + blocco + riga;
            EXPECT_EQ(primo.keepsWithNext(p), riga < 4) << "line " << riga << " of block " << blocco;
            EXPECT_TRUE(primo.keepsTogether(p)) << "line " << riga << " of block " << blocco;
        }
        EXPECT_FALSE(primo.keepsWithNext(static_cast<int>(lista) + blocco + 5));
    }
    // The labels are bold, the values not.
    const auto corse = primo.paragraphs().at(static_cast<int>(lista));
    ASSERT_EQ(corse.size(), 2);
    EXPECT_TRUE(corse[0].bold);
    EXPECT_FALSE(corse[1].bold);

    // Course 1/0002 has no partners: the list's place is an empty line after the heading.
    const QStringList senza = documento(*vista, QStringLiteral("P6_0"), 1).text().split(QLatin1Char('\n'));
    EXPECT_EQ(senza.value(senza.indexOf(titolo) + 1), QString());
    EXPECT_FALSE(senza.join(QLatin1Char('\n')).contains(QStringLiteral("Denominazione     ")));
    // Course 1001/0001 lists only its own partner.
    const QString terzo = documento(*vista, QStringLiteral("P6_0"), 2).text();
    EXPECT_TRUE(terzo.contains(QStringLiteral("Denominazione     Sprachschule Müller")));
    EXPECT_EQ(terzo.count(QStringLiteral("Denominazione     ")), 1);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// Catches sub-items out of order (10 before 2, item B4 before B2), one not selected printed, codes
// without their blank, descriptions in the wrong cell, the template's last row lost, and the
// delegation texts with their line breaks doubled, dropped, or not at their placeholders.
TEST(SezioniStampaTest, DelegatedItemsAndTexts)
{
    DomandaStampa domanda;
    ScriptedMessages boxes;
    const auto vista = riempi();
    const QString intestazione = QStringLiteral("Voce e sottovoce di spesa");

    const Docx& delega = documento(*vista, QStringLiteral("P6_1"), 0);
    EXPECT_EQ(TabellaCon(delega, intestazione),
              (Tabella{{intestazione, QStringLiteral("Descrizione")},
                       {QStringLiteral("B2 1"), QStringLiteral("Docenza")},
                       {QStringLiteral("B2 10"), QStringLiteral("Tutoraggio")},
                       {QStringLiteral("B4 3"), QStringLiteral("Valutazione finale")},
                       {QString(), QString()}}));
    const QStringList righe = delega.text().split(QLatin1Char('\n'));
    EXPECT_EQ(righe.value(righe.indexOf(QStringLiteral("Descrizione dettagliata dell'attività delegata")) + 1),
              QStringLiteral("Docenza di cucina\vesterna"));
    EXPECT_EQ(righe.value(righe.indexOf(QStringLiteral("Motivazioni della delega")) + 1),
              QStringLiteral("Competenze\vspecialistiche\vnon presenti"));

    // Course 1/0002: a sub-item that is not selected, no texts.
    const Docx& senza = documento(*vista, QStringLiteral("P6_1"), 1);
    EXPECT_EQ(TabellaCon(senza, intestazione), (Tabella{{intestazione, QStringLiteral("Descrizione")}, {QString(), QString()}}));
    const QStringList vuote = senza.text().split(QLatin1Char('\n'));
    EXPECT_EQ(vuote.value(vuote.indexOf(QStringLiteral("Motivazioni della delega")) + 1), QString());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// Catches the partners or the delegated sub-items of a course that answers "No" printed because
// rows of it are still stored (a "Si" chosen and not kept, rows written at another workstation).
TEST(SezioniStampaTest, ACourseThatAnswersNoPrintsNoneOfItsRows)
{
    DomandaStampa domanda;
    DomandaStampa::esegui(QStringLiteral("INSERT INTO CorsiPartner (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, "
                                         "CodFiscale, Denominazione, AttivitaSvolta) VALUES (812, 'A', 57, 1, '0002', "
                                         "'RSSMRA70A01H501Z', 'Partner rimasto', 'Docenza')"));
    DomandaStampa::esegui(QStringLiteral("UPDATE CorsiSottoVociSpesa SET Selezionato = 1 WHERE NumDoma = 812 AND Corso = '0002'"));
    ScriptedMessages boxes;
    const auto vista = riempi();

    const QString partner = documento(*vista, QStringLiteral("P6_0"), 1).text();
    EXPECT_FALSE(partner.contains(QStringLiteral("Partner rimasto")));
    EXPECT_FALSE(partner.contains(QStringLiteral("Denominazione     ")));
    const QString intestazione = QStringLiteral("Voce e sottovoce di spesa");
    EXPECT_EQ(TabellaCon(documento(*vista, QStringLiteral("P6_1"), 1), intestazione),
              (Tabella{{intestazione, QStringLiteral("Descrizione")}, {QString(), QString()}}));
    // The course that answers "Si" still prints its own.
    EXPECT_TRUE(documento(*vista, QStringLiteral("P6_0"), 0).text().contains(QStringLiteral("Laura Bianchi")));
    EXPECT_EQ(TabellaCon(documento(*vista, QStringLiteral("P6_1"), 0), intestazione).size(), 5);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// Catches the printout and the transmission file telling two stories of one course (1/0002) that
// still holds what an earlier "Si" stored (delegation texts, both grounds, a selected sub-item, a
// partner): the delegation texts printed under a "No" or an empty answer that sends no delegation
// record, and an answer in small letters that the file read as "S" or "N" where the printout and
// the card do not. What the paper shows of the partners, the delegation and its sub-items, the
// file sends, and the reverse.
TEST(SezioniStampaTest, PaperAndFileSayTheSameWhateverTheAnswer)
{
    struct Caso {
        const char* nome;
        QVariant risposta;   // Partner and Delega alike
        bool delega;         // the texts and the grounds
        bool partner;
        bool voci;
        int spunte;          // ticked boxes of the delegation sheet
    };
    const Caso casi[] = {
        {"yes", QStringLiteral("S"), true, true, true, 3},
        {"no", QStringLiteral("N"), false, false, false, 1},
        {"empty", QStringLiteral(""), false, true, true, 0},
        {"null", QVariant(), false, true, true, 0},
        {"yes in small letters", QStringLiteral("s"), false, true, true, 0},
        {"no in small letters", QStringLiteral("n"), false, true, true, 0},
    };
    const QString Spuntata = QStringLiteral("\u2612");
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        DomandaStampa domanda;
        DomandaStampa::esegui(QStringLiteral("UPDATE CorsiProp SET Partner = ?, Delega = ?, DelegaDescrizione = "
                                             "'Descrizione rimasta', DelegaMotivazioni = 'Motivazioni rimaste', "
                                             "Delega1 = 1, Delega2 = 1 WHERE NumDoma = 812 AND Corso = '0002'"),
                              {caso.risposta, caso.risposta});
        DomandaStampa::esegui(QStringLiteral("INSERT INTO CorsiPartner (NumDoma, GrupOpe, Operatore, SedeInteressata, "
                                             "Corso, CodFiscale, Denominazione, AttivitaSvolta) VALUES (812, 'A', 57, 1, "
                                             "'0002', 'RSSMRA70A01H501Z', 'Partner rimasto', 'Docenza')"));
        DomandaStampa::esegui(
            QStringLiteral("UPDATE CorsiSottoVociSpesa SET Selezionato = 1 WHERE NumDoma = 812 AND Corso = '0002'"));
        ScriptedMessages boxes;

        const auto vista = riempi();
        const QString partner = documento(*vista, QStringLiteral("P6_0"), 1).text();
        const Docx& delega = documento(*vista, QStringLiteral("P6_1"), 1);
        EXPECT_EQ(delega.text().contains(QStringLiteral("Descrizione rimasta")), caso.delega);
        EXPECT_EQ(delega.text().contains(QStringLiteral("Motivazioni rimaste")), caso.delega);
        EXPECT_EQ(delega.text().count(Spuntata), caso.spunte);
        EXPECT_EQ(partner.contains(QStringLiteral("Partner rimasto")), caso.partner);
        EXPECT_EQ(TabellaCon(delega, QStringLiteral("Voce e sottovoce di spesa")).contains(
                      QStringList{QStringLiteral("B2 1"), QStringLiteral("Docenza")}),
                  caso.voci);

        // The records of the file that name the course by its site and code right after the operator:
        // delegation (G), partners (P) and sub-items (Q).
        ASSERT_TRUE(CreaFile(812));
        const QString file = platform::Cp1252::decode(domanda.folder.readFile(DomandaStampa::NomeFileAtteso()));
        QString record;
        for (const QString& riga : file.split(QStringLiteral("\r\n")))
            if (riga.contains(QStringLiteral("#,#A#,#57#,#1#,#0002#,#")))
                record += riga.at(1);
        EXPECT_EQ(record.toStdString(), (QString(caso.delega ? QStringLiteral("G") : QString()) + (caso.partner ? QStringLiteral("P") : QString())
                              + (caso.voci ? QStringLiteral("Q") : QString())).toStdString());
        EXPECT_EQ(file.contains(QStringLiteral("#Descrizione rimasta#,#Motivazioni rimaste#")), caso.delega);
        EXPECT_TRUE(boxes.shown().isEmpty());
    }
}

// The boxes of a delegation. Catches a ground ticked without a delegation, a ground without a value
// that fails (and leaves its placeholder in the page) instead of printing not ticked, and codes
// compared without regard to case.
TEST(SezioniStampaTest, DelegationBoxes)
{
    struct Caso {
        const char* nome;
        QString delega;
        QVariant uno;
        QVariant due;
        std::array<bool, 4> caselle;
    };
    const Caso casi[] = {
        {"yes, both grounds", QStringLiteral("S"), 1, -1, {true, false, true, true}},
        {"yes, grounds without a value", QStringLiteral("S"), QVariant(), QVariant(), {true, false, false, false}},
        {"no, a ground still set", QStringLiteral("N"), 1, 1, {false, true, false, false}},
        {"neither", QString(), 1, 0, {false, false, false, false}},
        {"small letter", QStringLiteral("s"), 1, 1, {false, false, false, false}},
    };
    for (const Caso& caso : casi)
        EXPECT_EQ(CaselleDelega(caso.delega, caso.uno, caso.due), caso.caselle) << caso.nome;
}

// Catches split amounts typed into the wrong cells (or the labels' cells), an empty row added after
// the last one, and totals computed from the stored amounts instead of the printed ones (12,345
// prints as 12,35 and counts as such).
TEST(SezioniStampaTest, CostSheetRowsAndCents)
{
    DomandaStampa domanda;
    decimaliNelCorso();
    ScriptedMessages boxes;
    const auto vista = riempi();
    const Docx& costi = documento(*vista, QStringLiteral("P08"), 0);
    const Tabella calcolo = TabellaCon(costi, QStringLiteral("Voce"));
    ASSERT_EQ(calcolo.size(), 6);
    EXPECT_EQ(calcolo.at(1), (QStringList{QStringLiteral("Formazione c/o l'istituzione Formativa"), QStringLiteral("12,35"),
                                          QStringLiteral("600"), QStringLiteral("12"), QStringLiteral("88.920,00")}));
    EXPECT_EQ(calcolo.at(2), (QStringList{QStringLiteral("Tutoring individualizzato"), QStringLiteral("0,01"),
                                          QStringLiteral("600"), QStringLiteral("14"), QStringLiteral("84,00")}));
    EXPECT_EQ(calcolo.at(3).last(), QStringLiteral("89.004,00"));
    EXPECT_EQ(calcolo.at(4).last(), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(calcolo.at(5).last(), QStringLiteral("1.323.571,89"));

    QList<Tabella> tabelle = Tabelle(costi);
    const Tabella ripartizione = tabelle.last();
    EXPECT_EQ(ripartizione,
              (Tabella{{QStringLiteral("Voce"), QStringLiteral("Importo")},
                       {QStringLiteral("a) Preparazione"), QStringLiteral("1.000,00")},
                       {QStringLiteral("b) Realizzazione"), QStringLiteral("250,50")},
                       {QStringLiteral("c) Diffusione risultati"), QStringLiteral("0,00")},
                       {QStringLiteral("d) Direzione e controllo"), QStringLiteral("0,00")},
                       {QStringLiteral("e) Indiretti"), QStringLiteral("0,00")}}));
    EXPECT_TRUE(boxes.shown().isEmpty());

    EXPECT_EQ(ProdottoCentesimi(1235, 600, 12), 8892000);
    EXPECT_EQ(ProdottoCentesimi(1, 0.5, 1), 1) << "half a cent rounds away from zero";
    EXPECT_EQ(ProdottoCentesimi(-1, 0.5, 1), -1);
}

// Catches a printed figure that follows the desktop's C library locale (strtod, printf) instead
// of the program's Italian forms: on an Italian, German or French desktop every document of the
// draft, amounts with cents and rates with decimals included, is the one filled in the C locale.
TEST(SezioniStampaTest, EveryDesktopPrintsTheSameDocuments)
{
    const auto documenti = [] {
        DomandaStampa domanda;
        decimaliNelCorso();
        ScriptedMessages boxes;
        const auto vista = riempi();
        QStringList testi;
        for (int i = 0; i < vista->corsa()->documenti(); ++i)
            testi << vista->corsa()->nomi().at(i) + QLatin1Char('\n')
                         + QString::fromUtf8(WordPackage::part(vista->corsa()->documento(i).toBytes(),
                                                               QStringLiteral("word/document.xml")));
        EXPECT_TRUE(boxes.shown().isEmpty());
        return testi;
    };
    QStringList inC;
    {
        const DesktopLocale c("C");
        ASSERT_TRUE(c.ok());
        inC = documenti();
    }
    ASSERT_FALSE(inC.isEmpty());
    EXPECT_TRUE(inC.join(QString()).contains(QStringLiteral("1.234.567,89")));
    EXPECT_TRUE(inC.join(QString()).contains(QStringLiteral("12,35")));
    for (const char* desktop : DesktopLocale::Desktops) {
        SCOPED_TRACE(desktop);
        const DesktopLocale locale(desktop);
        ASSERT_TRUE(locale.ok()) << desktop << " is not generated (scripts/setup)";
        EXPECT_EQ(documenti(), inC);
    }
}

// The failures of a section's steps. Catches a missing value that stops the section, is reported
// where it should pass quietly (or passes where it should be reported), prints the value of
// another field, leaves its placeholder in the page, or holds up the rows after it; and totals
// computed from a value that could not be read.
TEST(SezioniStampaTest, FailingValuesAreReportedAndPrintEmpty)
{
    struct Caso {
        const char* nome;
        const char* modifica;
        QStringList avvisi;   // the boxes, in order: the start of their text
        std::function<void(const ViewStam&)> controlla;
    };
    const QString nullo = QStringLiteral("94\r\nUso non valido di Null");
    const QString tipo = QStringLiteral("13\r\nTipo non corrispondente");
    const Caso casi[] = {
        {"course title missing: reported by the course sheet",
         "UPDATE CorsiProp SET DesQualif = NULL WHERE NumDoma = 812 AND SedeInteressata = 1 AND Corso = '0001'",
         {nullo},
         [](const ViewStam& v) {
             EXPECT_EQ(Campi(documento(v, QStringLiteral("P05"), 0)).value(QStringLiteral("n5"), QStringLiteral("?")), QString());
             EXPECT_EQ(Campi(documento(v, QStringLiteral("P05"), 0)).value(QStringLiteral("n6")),
                       QStringLiteral("4 - Giovani in cerca di occupazione"));
         }},
        {"registered name missing: reported by the operator's sheet",
         "DELETE FROM CorsiOper WHERE GrupOpe = 'A' AND Operatore = 57",
         {nullo},
         [](const ViewStam& v) {
             EXPECT_EQ(Campi(documento(v, QStringLiteral("P03"))).value(QStringLiteral("n15"), QStringLiteral("?")), QString());
             EXPECT_EQ(Campi(documento(v, QStringLiteral("P03"))).value(QStringLiteral("n16")), QStringLiteral("TORINO"));
         }},
        {"municipality code missing: skipped quietly by the site sheet",
         "UPDATE CorsiSediInteressate SET CodComune = NULL WHERE NumDoma = 812 AND SedeInteressata = 1",
         {},
         [](const ViewStam& v) {
             EXPECT_EQ(Campi(documento(v, QStringLiteral("P04"), 0)).value(QStringLiteral("n4"), QStringLiteral("?")), QString());
             EXPECT_EQ(Campi(documento(v, QStringLiteral("P04"), 0)).value(QStringLiteral("n5")), QStringLiteral("10100"));
         }},
        {"training hours missing: reported, and the totals built on them print empty",
         "UPDATE CorsiProp SET ParamOre = NULL WHERE NumDoma = 812 AND SedeInteressata = 1 AND Corso = '0001'",
         {nullo, tipo, tipo, tipo},
         [](const ViewStam& v) {
             const auto campi = Campi(documento(v, QStringLiteral("P08"), 0));
             for (const char* vuoto : {"n4", "n6", "n11", "n13"})
                 EXPECT_EQ(campi.value(QLatin1String(vuoto), QStringLiteral("?")), QString()) << vuoto;
             EXPECT_EQ(campi.value(QStringLiteral("n10")), QStringLiteral("1.260.000,00"));
             EXPECT_EQ(campi.value(QStringLiteral("n12")), QStringLiteral("0,00"));
         }},
        {"sub-item without description: reported, its cell empty, the next row follows",
         "DELETE FROM SottoVociSpesa WHERE VoceSpesa = 'B2' AND SottoVoceSpesa = '10'",
         {nullo},
         [](const ViewStam& v) {
             const Tabella voci = TabellaCon(documento(v, QStringLiteral("P6_1"), 0), QStringLiteral("Voce e sottovoce di spesa"));
             EXPECT_EQ(voci.mid(1, 3), (Tabella{{QStringLiteral("B2 1"), QStringLiteral("Docenza")},
                                                {QStringLiteral("B2 10"), QString()},
                                                {QStringLiteral("B4 3"), QStringLiteral("Valutazione finale")}}));
         }},
        {"partner activity missing: reported, the block still ends",
         "UPDATE CorsiPartner SET AttivitaSvolta = NULL WHERE CodFiscale = 'BNCLRA80A41H501X'",
         {nullo},
         [](const ViewStam& v) {
             const Docx& doc = documento(v, QStringLiteral("P6_0"), 0);
             const QStringList righe = doc.text().split(QLatin1Char('\n'));
             const int nome = static_cast<int>(righe.indexOf(QStringLiteral("Denominazione     Laura Bianchi")));
             ASSERT_GE(nome, 0);
             EXPECT_EQ(righe.value(nome + 4), QString());
             EXPECT_FALSE(doc.keepsWithNext(nome + 4));
             EXPECT_EQ(righe.value(nome + 7), QStringLiteral("Denominazione     Cooperativa Società Nuova"));
         }},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        DomandaStampa domanda;
        sonde(domanda, {QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("08")});
        DomandaStampa::esegui(QString::fromLatin1(caso.modifica));
        ScriptedMessages boxes;
        for (const QString& avviso : caso.avvisi)
            boxes.expect(avviso, Msg::Ok, QStringLiteral("Errore in fase di stampa"), Msg::Critical);
        const auto vista = riempi();
        caso.controlla(*vista);
        for (int i = 0; i < vista->corsa()->documenti(); ++i)
            EXPECT_FALSE(vista->corsa()->documento(i).text().contains(QRegularExpression(QStringLiteral("<(n|ck)\\d+>"))))
                << vista->corsa()->nomi().at(i).toStdString();
    }
}

namespace {

// A text of about n characters in lines of words, ending with its marker.
QString testoLungo(int n, const QString& fine)
{
    QString out;
    for (int i = 0; out.size() < n; ++i)
        out += QStringLiteral("attività numero %1 del progetto formativo con le sue ore e i suoi materiali%2")
                   .arg(i)
                   .arg(i % 3 == 2 ? QStringLiteral("\r\n") : QStringLiteral(" "));
    return out + fine;
}

} // namespace

// The draft of the fixture application with the real templates and real conversions (two converter
// starts: the run's, and one of the saved documents to read their pages). Catches page numbers
// that do not run on across sections after a section of two pages, a saved document whose footer
// does not show its pages' numbers, a section that overflows its one page, and a partner's block
// split across pages or its heading left alone at the foot of a page.
TEST(SezioniStampaTest, WholeDraftPagesRunOnAcrossSections)
{
    DomandaStampa domanda;
    const QString partner = QStringLiteral(
        "INSERT INTO CorsiPartner (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, CodFiscale, Denominazione, "
        "AttivitaSvolta) VALUES (812, 'A', 57, 1, '0001', ?, ?, ?)");
    DomandaStampa::esegui(QStringLiteral("UPDATE CorsiPartner SET AttivitaSvolta = ? WHERE CodFiscale = 'BNCLRA80A41H501X'"),
                          {testoLungo(1400, QStringLiteral("FINE-LAURA"))});
    DomandaStampa::esegui(partner, {QStringLiteral("PRTNRA80A01H501Z"), QStringLiteral("Primo Partner"), testoLungo(1400, QStringLiteral("FINE-PRIMO"))});
    DomandaStampa::esegui(partner, {QStringLiteral("ZTNRRA80A01H501Z"), QStringLiteral("Zeta Partner"), testoLungo(1400, QStringLiteral("FINE-ZETA"))});
    DomandaStampa::esegui(QStringLiteral("UPDATE CorsiProp SET DelegaDescrizione = ? WHERE NumDoma = 812 AND Corso = '0001' "
                                         "AND SedeInteressata = 1"),
                          {testoLungo(4000, QStringLiteral("FINE-DESCRIZIONE"))});
    Switch::impostaTestoArgomenti(QStringLiteral("STAMPA_SU_FILE"));
    RecordingPrinter stampante;
    ScriptedMessages boxes;

    ViewStam vista(nullptr);
    vista.Form_Activate();
    const CorsaStampa& fatta = *vista.corsa();
    EXPECT_EQ(fatta.avviiConvertitore(), 1);
    const QStringList nomi = fatta.nomi();
    ASSERT_EQ(nomi.size(), 18);

    // Every section fits its page but the partners (three long blocks that no page holds two of) and
    // the delegation of the first course.
    QList<int> attese(nomi.size(), 1);
    attese[nomi.indexOf(QStringLiteral("P6_0"))] = 3;
    attese[nomi.indexOf(QStringLiteral("P6_1"))] = 2;
    EXPECT_EQ(fatta.pagine(), attese);
    qint16 pagina = 1;
    for (int i = 0; i < nomi.size(); ++i) {
        EXPECT_EQ(fatta.inizi().at(i), pagina) << nomi.at(i).toStdString();
        pagina = static_cast<qint16>(pagina + fatta.pagine().at(i));
    }

    // The saved documents laid out again, as a person opening them sees them.
    QTemporaryDir pdf;
    platform::Office::convertToPdf(fatta.fileSalvati(), pdf.path());
    ASSERT_EQ(stampante.jobs().size(), 1);
    int salvato = 0;
    for (int i = 0; i < nomi.size(); ++i) {
        SCOPED_TRACE(nomi.at(i).toStdString());
        const QString file = nomi.at(i) == QLatin1String("P3_0")
                                 ? stampante.jobs().first().file
                                 : pdf.filePath(QFileInfo(fatta.fileSalvati().at(salvato++)).completeBaseName() + QStringLiteral(".pdf"));
        const QStringList pagine = pdfPageTexts(file);
        ASSERT_EQ(pagine.size(), fatta.pagine().at(i));
        for (int p = 0; p < pagine.size(); ++p) {
            EXPECT_TRUE(pagine[p].contains(QStringLiteral("( %1)").arg(fatta.inizi().at(i) + p))) << pagine[p].toStdString();
            EXPECT_FALSE(pagine[p].contains(QRegularExpression(QStringLiteral("<\\w+>")))) << pagine[p].toStdString();
        }
        if (nomi.at(i) == QLatin1String("P6_0") && fatta.inizi().at(i) == 8) {
            // Each block on one page: its name, its heading and the end of its activity together.
            for (const auto& [nome, fine] : {std::pair{"Zeta Partner", "FINE-ZETA"}, std::pair{"Primo Partner", "FINE-PRIMO"},
                                             std::pair{"Laura Bianchi", "FINE-LAURA"}}) {
                const auto dove = std::find_if(pagine.begin(), pagine.end(),
                                               [&](const QString& testo) { return testo.contains(QLatin1String(nome)); });
                ASSERT_NE(dove, pagine.end()) << nome;
                EXPECT_TRUE(dove->contains(QLatin1String(fine))) << nome << " is split";
            }
            EXPECT_TRUE(pagine[0].contains(QStringLiteral("Zeta Partner"))) << "the heading stays with the first block";
        }
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// A draft whose association sheet runs over several pages (sixty members), printed with the real
// templates and the real converter. Catches pages of the sheet counted otherwise than the PDF the
// converter made of it holds them (pdfinfo), a sheet whose pages do not show their own numbers, and
// sections after it that do not start on the page after its last.
TEST(SezioniStampaTest, SeveralPageAssociationSheetNumberedAsItsPdf)
{
    DomandaStampa domanda;
    for (int i = 0; i < 60; ++i) {
        DomandaStampa::esegui(QStringLiteral("INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione) VALUES ('C', ?, ?)"),
                              {100 + i, QStringLiteral("Membro %1 Formazione Professionale").arg(100 + i)});
        DomandaStampa::esegui(QStringLiteral("INSERT INTO CorsiOperAtt (NumDoma, GrupOpe, Operatore, Capofila, Componente) "
                                             "VALUES (812, 'C', ?, 0, 0)"),
                              {100 + i});
    }
    RecordingPrinter stampante;
    ScriptedMessages boxes;

    ViewStam vista(nullptr);
    vista.Form_Activate();
    const CorsaStampa& fatta = *vista.corsa();
    EXPECT_EQ(fatta.avviiConvertitore(), 1);
    const QStringList nomi = fatta.nomi();
    const qsizetype ats = nomi.indexOf(QStringLiteral("P3_0"));
    ASSERT_GE(ats, 0);
    ASSERT_EQ(stampante.jobs().size(), nomi.size());
    const QString pdf = stampante.jobs().at(ats).file;
    const int pagine = fatta.pagine().at(ats);
    EXPECT_GE(pagine, 3);
    EXPECT_EQ(pagine, pdfPages(pdf));
    const QStringList testi = pdfPageTexts(pdf);
    ASSERT_EQ(testi.size(), pagine);
    for (int p = 0; p < pagine; ++p)
        EXPECT_TRUE(testi[p].contains(QStringLiteral("( %1)").arg(fatta.inizi().at(ats) + p))) << testi[p].toStdString();
    EXPECT_TRUE(testi.last().contains(QStringLiteral("Membro 159 Formazione"))) << "the last member on the last page";
    for (int i = 1; i < nomi.size(); ++i)
        EXPECT_EQ(fatta.inizi().at(i), fatta.inizi().at(i - 1) + fatta.pagine().at(i - 1)) << nomi.at(i).toStdString();
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The final print from the window of the final steps through the print dialogs, with a stand-in
// converter. Catches an original or a copy not printed whole, or in another order, and a final
// print not marked in the database.
TEST(SezioniStampaTest, FinalPrintOriginalAndCopy)
{
    DomandaStampa domanda;
    ConvertitoreReale rimetti;
    QTemporaryDir dir;
    platform::Office::setDriverInterpreter(convertitoreFinto(dir, false));
    RecordingPrinter stampante;
    gDomandaStampata = false;
    Trasmis finestra(nullptr);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Effettuare anche la stampa della COPIA?"), Msg::Yes, QStringLiteral("Info"));
    ModalScript modali;
    const auto corsa = [](QDialog& d) {
        static_cast<ViewStam&>(d).Form_Activate();
        return d.result();
    };
    modali.expect(QStringLiteral("StBozza"), [](QDialog& d) {
              EXPECT_EQ(gModoStampa, QStringLiteral("Stampa Definitivo"));
              static_cast<StBozza&>(d).cmdSt->click();
              return d.result();
          })
        .expect(QStringLiteral("ViewStam"), corsa)
        .expect(QStringLiteral("ViewStam"), corsa);
    finestra.cmdStampa->click();

    QStringList sezioni = {QStringLiteral("P01"), QStringLiteral("P02"), QStringLiteral("P03"), QStringLiteral("P3_0"),
                           QStringLiteral("P04"), QStringLiteral("P04")};
    for (int c = 0; c < 3; ++c)
        sezioni << QStringLiteral("P05") << QStringLiteral("P6_0") << QStringLiteral("P6_1") << QStringLiteral("P08");
    QStringList attesi;
    for (const char* tipo : {"ORIGINALE", "COPIA"})
        for (const QString& s : sezioni)
            attesi << QStringLiteral("Domanda 812 %1 - %2").arg(QLatin1String(tipo), s);
    QStringList titoli;
    for (const RecordingPrinter::Job& job : stampante.jobs())
        titoli << job.title;
    EXPECT_EQ(titoli, attesi);
    EXPECT_TRUE(gStampaDefinitiva);
    EXPECT_EQ(DE().CorsiDB.scalar(QStringLiteral("SELECT DomandaStampata FROM Domande WHERE NumDoma = 812")).toInt(), 1);
    EXPECT_EQ(DE().CorsiDB.scalar(QStringLiteral("SELECT DomandaStampata FROM Domande WHERE NumDoma = 900")).toInt(), 0);
}
