#include "printing/CorsaStampa.h"
#include "printing/ViewStam.h"

#include "AmbienteStampa.h"
#include "ConvertitoreFinto.h"

#include "core/Switch.h"
#include "platform/Docx.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/Office.h"
#include "platform/Recordset.h"

#include "support/FileLimits.h"
#include "support/PdfPages.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedMessages.h"
#include "support/SecondConnection.h"
#include "support/WordPackage.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using platform::Docx;
using platform::Office;
namespace Msg = platform::Msg;

namespace {

// A template of the given number of pages that carries the common placeholders, and the tables of
// the association's and the expense items' bookmarks (small enough to stay on the first page).
void modelloDiPagine(const AmbienteStampa& ambiente, const QString& nome, int pagine)
{
    QString corpo = QStringLiteral(R"(<w:p><w:r><w:t xml:space="preserve">&lt;NumDoma&gt; &lt;SigProv&gt; &lt;Data&gt; &lt;TIPOSTAMPA&gt; &lt;ver&gt;</w:t></w:r></w:p>)");
    const QString cella = QStringLiteral("<w:tc><w:p/></w:tc>");
    corpo += QStringLiteral(R"(<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc><w:p><w:bookmarkStart w:id="1" w:name="SezATS"/><w:bookmarkEnd w:id="1"/></w:p></w:tc>)")
             + cella.repeated(4) + QStringLiteral("</w:tr></w:tbl>");
    corpo += QStringLiteral(R"(<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc><w:p><w:bookmarkStart w:id="2" w:name="VociSpesa"/><w:bookmarkEnd w:id="2"/></w:p></w:tc>)")
             + cella + QStringLiteral("</w:tr><w:tr>") + cella.repeated(2) + QStringLiteral("</w:tr></w:tbl><w:p>");
    for (int i = 2; i <= pagine; ++i)
        corpo += QStringLiteral(R"(<w:r><w:br w:type="page"/></w:r><w:r><w:t>pagina %1</w:t></w:r>)").arg(i);
    corpo += QStringLiteral("</w:p>");
    QFile::remove(ambiente.folder.file(nome));
    WordPackage::write(ambiente.folder.file(nome), corpo);
}

const QStringList SezioniDomanda = {
    QStringLiteral("P01"), QStringLiteral("P02"), QStringLiteral("P03"), QStringLiteral("P3_0"),
    QStringLiteral("P04"), QStringLiteral("P04"), QStringLiteral("P04"),
};
QStringList gruppiCorso(int corsi)
{
    QStringList out;
    for (int i = 0; i < corsi; ++i)
        out << QStringLiteral("P05") << QStringLiteral("P6_0") << QStringLiteral("P6_1") << QStringLiteral("P08");
    return out;
}

// The association's sheet of three pages and the expense sheets of two: the pages of the printout.
const QList<qint16> IniziAttesi = {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 19, 20, 21, 22, 24, 25, 26, 27, 29};

} // namespace

// Real conversions (one converter start) of a whole draft under "DEBUG". Catches sections in the
// wrong order, page numbers that do not run on after multi-page sections (or repeat one number on
// every page), documents handed to the wrong printer or out of order, a placeholder left unfilled,
// the association's sheet printed instead of saved, more converter starts than one, and a document
// laid out twice (again once the multi-page sheets before it had moved its numbers).
TEST(ViewStamTest, DraftSectionsPagesAndPrinterUnderDebug)
{
    AmbienteStampa ambiente;
    ConvertitoreReale reale;
    // The driver, with what it is given noted on the way.
    QTemporaryDir registro;
    const QString dati = registro.filePath(QStringLiteral("dati.log"));
    const QString interprete = registro.filePath(QStringLiteral("python3"));
    {
        QFile f(interprete);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\ntee -a '" + dati.toUtf8() + "' | /usr/bin/python3 \"$@\"\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    Office::setDriverInterpreter(interprete);
    modelloDiPagine(ambiente, QStringLiteral("_LENTIX-03_0.dat"), 3);
    modelloDiPagine(ambiente, QStringLiteral("_LENTIX-06_1.dat"), 2);
    Switch::impostaTestoArgomenti(QStringLiteral("DEBUG"));
    RecordingPrinter stampante({QStringLiteral("Ufficio"), QStringLiteral("Sala")}, QStringLiteral("Ufficio"));
    Office::setSessionPrinter(QStringLiteral("Sala"));
    gTipoStampa = QStringLiteral("BOZZA");
    ScriptedMessages boxes;

    ViewStam corsa(nullptr);
    corsa.Form_Activate();

    const CorsaStampa& fatta = *corsa.corsa();
    EXPECT_EQ(fatta.nomi(), SezioniDomanda + gruppiCorso(4));
    EXPECT_EQ(fatta.inizi(), IniziAttesi);
    EXPECT_EQ(fatta.avviiConvertitore(), 1);
    // Every document laid out once: printed, or the association's sheet to count its pages.
    QFile datiLetti(dati);
    ASSERT_TRUE(datiLetti.open(QIODevice::ReadOnly));
    QStringList documentiDati;
    const QList<QByteArray> righe = datiLetti.readAll().split('\n');
    for (qsizetype r = 0; r + 1 < righe.size(); r += 2)
        documentiDati << QFileInfo(QString::fromUtf8(righe[r])).fileName();
    QStringList attesi;
    for (int i = 0; i < fatta.documenti(); ++i)
        attesi << QStringLiteral("%1-%2.docx").arg(i, 5, 10, QLatin1Char('0')).arg(fatta.nomi().at(i));
    EXPECT_EQ(documentiDati, attesi);

    const auto lavori = stampante.jobs();
    ASSERT_EQ(lavori.size(), fatta.documenti() - 1);
    int lavoro = 0;
    for (int i = 0; i < fatta.documenti(); ++i) {
        const QString nome = fatta.nomi().at(i);
        if (nome == QLatin1String("P3_0"))
            continue;
        SCOPED_TRACE(nome.toStdString() + " at " + std::to_string(fatta.inizi().at(i)));
        const RecordingPrinter::Job& job = lavori.at(lavoro++);
        EXPECT_EQ(job.printer, QStringLiteral("Sala"));
        EXPECT_EQ(job.title, QStringLiteral("Domanda 70 BOZZA - ") + nome);
        const QStringList pagine = pdfPageTexts(job.file);
        EXPECT_EQ(pagine.size(), fatta.pagine().at(i));
        for (int p = 0; p < pagine.size(); ++p) {
            EXPECT_TRUE(pagine[p].contains(QStringLiteral("( %1)").arg(fatta.inizi().at(i) + p))) << pagine[p].toStdString();
            EXPECT_FALSE(pagine[p].contains(QLatin1Char('<'))) << pagine[p].toStdString();
        }
        if (nome == QLatin1String("P01")) {
            EXPECT_TRUE(pagine[0].contains(QStringLiteral("\u2612"))) << "AA ticks the first box";
            EXPECT_TRUE(pagine[0].contains(QStringLiteral("BOZZA")));
            EXPECT_TRUE(pagine[0].contains(QStringLiteral("(ver. ")));
        }
    }

    ASSERT_EQ(fatta.fileSalvati().size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/\\d\\d-\\d\\d-\\d\\d_001_P3_0(_\\d+)?\\.docx$"))
                    .match(fatta.fileSalvati().first())
                    .hasMatch())
        << fatta.fileSalvati().first().toStdString();
    const Docx ats = Docx::open(fatta.fileSalvati().first());
    EXPECT_EQ(ats.headerFooterText(Docx::Area::Footer), QStringLiteral("( {PAGE})"));
    EXPECT_EQ(ats.pageNumberStart(), 4);

    // An all-sites run leaves the last site printed chosen, and the commands closed.
    EXPECT_EQ(gSedeInteressata, QStringLiteral("1001"));
    EXPECT_TRUE(gFiltroSede.text().contains(QStringLiteral("1001")));
    for (const char* comando : {"QryDomande", "QryATSAtt", "QrySediIntCorsi", "QryCorsi"}) {
        EXPECT_FALSE(DE().rs(QString::fromLatin1(comando)).isOpen()) << comando;
        EXPECT_TRUE(DE().rs(QString::fromLatin1(comando)).filter().isEmpty()) << comando;
    }
}

// Real conversion under "STAMPA_SU_FILE" (one converter start: the pages of the multi-page sheets).
// Catches a section printed instead of saved, the association's sheet saved instead of printed,
// two saves within one second overwriting each other, names that do not sort as printed or whose
// extension does not tell OOXML, saved documents readable by others, saved footers without their
// page numbers, and a template changed by the run.
TEST(ViewStamTest, PrintToFileSavesEverySectionButTheAssociation)
{
    ScopedUmask umask(022);
    AmbienteStampa ambiente;
    modelloDiPagine(ambiente, QStringLiteral("_LENTIX-03_0.dat"), 3);
    modelloDiPagine(ambiente, QStringLiteral("_LENTIX-06_1.dat"), 2);
    const QByteArray modello01 = ambiente.folder.readFile(QStringLiteral("_LENTIX-01.dat"));
    Switch::impostaTestoArgomenti(QStringLiteral("STAMPA_SU_FILE"));
    RecordingPrinter stampante;
    gTipoStampa = QStringLiteral("BOZZA");
    ScriptedMessages boxes;

    ViewStam corsa(nullptr);
    corsa.Form_Activate();
    const CorsaStampa& fatta = *corsa.corsa();
    EXPECT_EQ(fatta.avviiConvertitore(), 1);

    const auto lavori = stampante.jobs();
    ASSERT_EQ(lavori.size(), 1);
    EXPECT_EQ(lavori[0].title, QStringLiteral("Domanda 70 BOZZA - P3_0"));
    EXPECT_EQ(lavori[0].printer, QString()) << "no printer chosen: the system's default";
    EXPECT_EQ(pdfPageTexts(lavori[0].file).size(), 3);

    const QStringList salvati = fatta.fileSalvati();
    ASSERT_EQ(salvati.size(), fatta.documenti() - 1);
    EXPECT_EQ(QSet<QString>(salvati.begin(), salvati.end()).size(), salvati.size()) << "no file overwritten";
    int k = 0;
    for (int i = 0; i < fatta.documenti(); ++i) {
        const QString nome = fatta.nomi().at(i);
        if (nome == QLatin1String("P3_0"))
            continue;
        const QString file = salvati.at(k++);
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("/\\d\\d-\\d\\d-\\d\\d_%1_").arg(k, 3, 10, QLatin1Char('0')) + nome
                                       + QStringLiteral("(_\\d+)?\\.docx$"))
                        .match(file)
                        .hasMatch());
        EXPECT_EQ(fileMode(file), 0600);
        const Docx salvato = Docx::open(file);
        EXPECT_FALSE(salvato.text().contains(QLatin1Char('<'))) << salvato.text().toStdString();
        if (nome == QLatin1String("P6_0") || nome == QLatin1String("P6_1")) {
            EXPECT_EQ(salvato.headerFooterText(Docx::Area::Footer), QStringLiteral("( {PAGE})"));
            EXPECT_EQ(salvato.pageNumberStart(), fatta.inizi().at(i));
        } else {
            EXPECT_EQ(salvato.headerFooterText(Docx::Area::Footer), QStringLiteral("( %1)").arg(fatta.inizi().at(i)));
        }
    }
    QStringList ordinati = salvati;
    ordinati.sort();
    EXPECT_EQ(ordinati, salvati) << "a file manager sorts them as printed";
    EXPECT_EQ(fatta.inizi(), IniziAttesi);
    EXPECT_EQ(ambiente.folder.readFile(QStringLiteral("_LENTIX-01.dat")), modello01);
    EXPECT_TRUE(corsa.completata());
}

// Catches a name that overwrites a file saved earlier in the same second.
TEST(ViewStamTest, SavedNamesTakeANumberWhenTaken)
{
    QTemporaryDir dir;
    const QString primo = CorsaStampa::NomeLibero(dir.path(), QStringLiteral("14-05-09"), QStringLiteral("_005_P05.docx"));
    EXPECT_EQ(QFileInfo(primo).fileName(), QStringLiteral("14-05-09_005_P05.docx"));
    QFile(primo).open(QIODevice::WriteOnly);
    const QString secondo = CorsaStampa::NomeLibero(dir.path(), QStringLiteral("14-05-09"), QStringLiteral("_005_P05.docx"));
    EXPECT_EQ(QFileInfo(secondo).fileName(), QStringLiteral("14-05-09_005_P05_2.docx"));
    QFile(secondo).open(QIODevice::WriteOnly);
    EXPECT_EQ(QFileInfo(CorsaStampa::NomeLibero(dir.path(), QStringLiteral("14-05-09"), QStringLiteral("_005_P05.docx"))).fileName(),
              QStringLiteral("14-05-09_005_P05_3.docx"));
    EXPECT_EQ(QFileInfo(CorsaStampa::NomeLibero(dir.path(), QStringLiteral("14-05-09"), QStringLiteral("_006_P6_0.docx"))).fileName(),
              QStringLiteral("14-05-09_006_P6_0.docx"));
}

// Fill only. Catches course groups printed for every site when one site is chosen (the site sheets
// still cover every site), an association's sheet printed without members, and a page counter
// that does not go on from the operator's sheet then.
TEST(ViewStamTest, ChosenSiteAndNoAssociation)
{
    AmbienteStampa ambiente;
    AmbienteStampa::esegui(QStringLiteral("DELETE FROM CorsiOperAtt"));
    gTipoStampa = QStringLiteral("BOZZA");
    gSedeInteressata = QStringLiteral("1");
    gFiltroSede = platform::Filter::eq(QStringLiteral("NumDoma"), 70);
    gFiltroSede.andEq(QStringLiteral("SedeInteressata"), 1);
    ScriptedMessages boxes;
    ViewStam corsa(nullptr);
    corsa.StampaDomanda(gTipoStampa);
    QStringList attese = SezioniDomanda;
    attese.removeAll(QStringLiteral("P3_0"));
    EXPECT_EQ(corsa.corsa()->nomi(), attese + gruppiCorso(2));
    EXPECT_EQ(corsa.corsa()->inizi().mid(0, 4), (QList<qint16>{1, 2, 3, 4}));
    EXPECT_EQ(gSedeInteressata, QStringLiteral("1"));
}

// Fill only. A long write at another workstation holds the file when the run starts. Catches one
// failure told twice (the province's own box, then the run's Retry box) and a printout without its
// province: the run's box comes alone, and Riprova, once the file is free, fills the sections with
// the province.
TEST(ViewStamTest, RunStartedWhileTheFileIsHeldIsOneBox)
{
    AmbienteStampa ambiente;
    modelloDiPagine(ambiente, QStringLiteral("_LENTIX-01.dat"), 1);
    gTipoStampa = QStringLiteral("BOZZA");
    ScriptedMessages boxes;
    ShortStoreWait breve(DE().CorsiDB);
    std::unique_ptr<SecondConnection> lunga;
    TakeHold(gDatabase, lunga)();
    boxes.expect(QStringLiteral("Si è verificato un errore imprevisto"), Msg::Retry, std::nullopt,
                 Msg::RetryCancel + Msg::Exclamation)
        .whenShown([&lunga] { lunga.reset(); });
    ViewStam corsa(nullptr);
    corsa.StampaDomanda(gTipoStampa);
    EXPECT_EQ(boxes.pending(), 0);
    ASSERT_EQ(corsa.corsa()->nomi(), SezioniDomanda + gruppiCorso(4));
    // The application's number and its province, as the first sheet's probe template shows them.
    EXPECT_TRUE(corsa.corsa()->documento(0).text().contains(QStringLiteral("70 TO "))) << corsa.corsa()->documento(0).text().toStdString();
}

// Fill only. Catches a course printout that does not start at page 1, prints more than the four
// sheets of its course, or opens the application's commands.
TEST(ViewStamTest, OneCourseFromTheCourseWindow)
{
    AmbienteStampa ambiente;
    platform::Recordset& corsi = DE().rs(QStringLiteral("QryCorsi"));
    corsi.setFilter(platform::Filter::eq(QStringLiteral("NumDoma"), 70).andEq(QStringLiteral("SedeInteressata"), 2));
    corsi.openTable(QStringLiteral("QryCorsi"));
    gTipoStampa = QStringLiteral("BOZZA CORSO");
    ScriptedMessages boxes;
    ViewStam corsa(nullptr);
    corsa.StampaBozzaCorso(gTipoStampa);
    EXPECT_EQ(corsa.corsa()->nomi(), gruppiCorso(1));
    EXPECT_EQ(corsa.corsa()->inizi(), (QList<qint16>{1, 2, 3, 4}));
    EXPECT_FALSE(DE().rs(QStringLiteral("QryDomande")).isOpen());
    ASSERT_TRUE(corsi.isOpen());
    EXPECT_EQ(corsi.value(QStringLiteral("SedeInteressata")).toInt(), 2);
    EXPECT_TRUE(corsa.corsa()->documento(0).text().contains(QStringLiteral("BOZZA CORSO")));
}

// Catches a cancel that lets the run go on printing or saving, during the filling and during a
// conversion (which must be stopped, not waited for).
TEST(ViewStamTest, CancelStopsThePrintout)
{
    AmbienteStampa ambiente;
    RecordingPrinter stampante;
    ConvertitoreReale rimetti;
    gTipoStampa = QStringLiteral("BOZZA");
    {
        ScriptedMessages boxes;
        ViewStam corsa(nullptr);
        corsa.show();
        // "Annulla" as the counter reaches page 3.
        struct Filtro : QObject {
            ViewStam* corsa;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint && corsa->lblPag->text() == QLatin1String("3") && !corsa->annullata())
                    QTimer::singleShot(0, corsa->cmAnnStamp, &QPushButton::click);
                return false;
            }
        } filtro;
        filtro.corsa = &corsa;
        corsa.lblPag->installEventFilter(&filtro);
        corsa.Form_Activate();
        EXPECT_TRUE(corsa.annullata());
        EXPECT_LE(corsa.corsa()->documenti(), 3);
        EXPECT_EQ(corsa.corsa()->avviiConvertitore(), 0);
        EXPECT_FALSE(corsa.isVisible());
    }
    {
        QTemporaryDir dir;
        Office::setDriverInterpreter(convertitoreFinto(dir, true));
        ScriptedMessages boxes;
        ViewStam corsa(nullptr);
        QTimer controllo;
        QObject::connect(&controllo, &QTimer::timeout, [&] {
            if (QFile::exists(dir.filePath(QStringLiteral("avviato"))) && !corsa.annullata())
                corsa.cmAnnStamp->click();
        });
        controllo.start(10);
        QElapsedTimer tempo;
        tempo.start();
        corsa.Form_Activate();
        EXPECT_LT(tempo.elapsed(), 20000) << "the converter was waited for";
        EXPECT_TRUE(corsa.annullata());
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("avviato"))));
        EXPECT_TRUE(corsa.corsa()->fileSalvati().isEmpty());
    }
    EXPECT_TRUE(stampante.jobs().isEmpty());
}

// The error table. Catches a missing converter or a refusing printer that ends the program, passes
// in silence or leaves the run counted as made, a converter that does not tell the pages of a
// multi-page sheet taken for one that did, an unexpected failure that does not end it, a
// missing template that stops the printout or is reported once per section instead of once, and an
// unknown print kind that prints something.
TEST(ViewStamTest, FailuresOfTheRun)
{
    AmbienteStampa ambiente;
    ConvertitoreReale rimetti;
    RecordingPrinter stampante;
    QTemporaryDir dir;
    gTipoStampa = QStringLiteral("BOZZA");

    Office::setConverterProgram(QStringLiteral("/no/such/soffice"));
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("libreoffice-writer-nogui"), Msg::Ok, QStringLiteral("Errore di stampa"), Msg::Exclamation);
        ViewStam corsa(nullptr);
        corsa.Form_Activate();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.shown()[0].text.endsWith(QStringLiteral("La stampa non è stata completata.\r\n\r\n"
                                                                  "Nessuna sezione è stata inviata alla stampante.")))
            << boxes.shown()[0].text.toStdString();
        EXPECT_FALSE(corsa.completata());
    }

    Office::setConverterProgram(QStringLiteral("soffice"));
    Office::setDriverInterpreter(convertitoreFinto(dir, false));
    stampante.fail(true);
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Controllare la stampante."), Msg::Ok, QStringLiteral("Errore di stampa"), Msg::Exclamation);
        ViewStam corsa(nullptr);
        corsa.Form_Activate();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].text,
                  QStringLiteral("Controllare la stampante.\r\n\r\nIl documento non è stato accettato per la stampa.\r\nIl "
                                 "sistema di stampa segnala che la stampante non è tra quelle del sistema.\r\n\r\nNessuna "
                                 "sezione è stata inviata alla stampante."));
        EXPECT_FALSE(corsa.completata());
    }
    stampante.fail(false);

    // A converter that does not tell the pages of the multi-page sheet: the pages after it cannot be
    // numbered, so nothing is printed.
    Office::setDriverInterpreter(convertitoreFinto(dir, false, "Fatto: $pdf"));
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("non ha detto quante pagine"), Msg::Ok, QStringLiteral("Errore di stampa"), Msg::Exclamation);
        ViewStam corsa(nullptr);
        corsa.Form_Activate();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].text,
                  QStringLiteral("Il convertitore di documenti (LibreOffice) non ha detto quante pagine ha composto per "
                                 "00003-P3_0.docx.\r\n\r\nLa stampa non è stata completata.\r\n\r\nNessuna sezione è stata "
                                 "inviata alla stampante."));
        EXPECT_TRUE(stampante.jobs().isEmpty());
        EXPECT_FALSE(corsa.completata());
    }
    Office::setDriverInterpreter(convertitoreFinto(dir, false));

    // A template missing: one box for the run, though four courses use it.
    QFile::remove(ambiente.folder.file(QStringLiteral("_LENTIX-02.dat")));
    QFile::remove(ambiente.folder.file(QStringLiteral("_LENTIX-05.dat")));
    ambiente.folder.writeFile(QStringLiteral("_LENTIX-08.dat"), "non un documento");
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Il modello di stampa _LENTIX-02.dat non si trova nella cartella "), Msg::Ok,
                     QStringLiteral("Errore in fase di stampa"), Msg::Critical);
        boxes.expect(QStringLiteral("Il modello di stampa _LENTIX-05.dat non si trova nella cartella "), Msg::Ok,
                     QStringLiteral("Errore in fase di stampa"), Msg::Critical);
        boxes.expect(QStringLiteral("Il modello di stampa _LENTIX-08.dat non è leggibile: Documento non valido: non è un "
                                    "pacchetto zip"),
                     Msg::Ok, QStringLiteral("Errore in fase di stampa"), Msg::Critical);
        ViewStam corsa(nullptr);
        corsa.Form_Activate();
        EXPECT_EQ(boxes.shown().size(), 3);
        EXPECT_FALSE(corsa.corsa()->nomi().contains(QStringLiteral("P02")));
        EXPECT_EQ(corsa.corsa()->inizi().mid(0, 2), (QList<qint16>{1, 3})) << "the missing page keeps its number";
        EXPECT_EQ(stampante.jobs().size(), corsa.corsa()->documenti());
        EXPECT_FALSE(corsa.completata()) << "sections are missing";
    }

    gTipoStampa = QStringLiteral("ALTRO");
    {
        ScriptedMessages boxes;
        ViewStam corsa(nullptr);
        corsa.Form_Activate();
        EXPECT_EQ(corsa.corsa()->documenti(), 0);
        EXPECT_EQ(corsa.corsa()->avviiConvertitore(), 0);
    }

    // The course window's printout with no course to stand on: the unexpected failure ends the
    // program after its message.
    gTipoStampa = QStringLiteral("BOZZA CORSO");
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Errore  3709 --> "), Msg::Ok, QStringLiteral("Errore generico"), Msg::Exclamation);
        ViewStam corsa(nullptr);
        EXPECT_THROW(corsa.Form_Activate(), platform::ProgramEnded);
    }
}

// Catches the sections' error handling mixed up: in the application's sections a missing value
// (94) skips its step quietly and a lost connection (3709) is bound again and the step repeated; in
// the course sections every failure is shown once and the section goes on; nothing repeats without
// end.
TEST(ViewStamTest, SectionStepsUnderTheirErrorHandling)
{
    AmbienteStampa ambiente;
    ScriptedMessages boxes;
    ViewStam corsa(nullptr);
    int volte = 0;
    corsa.passo([&] {
        ++volte;
        throw Errore(94, QStringLiteral("Uso non valido di Null"));
    });
    EXPECT_EQ(volte, 1);

    volte = 0;
    corsa.passo([&] {
        if (++volte < 3)
            throw Errore(Errore::ConnessioneChiusa, QStringLiteral("connessione chiusa"));
    });
    EXPECT_EQ(volte, 3);

    boxes.expect(QStringLiteral("3709\r\nsempre chiusa"), Msg::Ok, QStringLiteral("Errore in fase di stampa"), Msg::Critical);
    volte = 0;
    corsa.passo([&] {
        ++volte;
        throw Errore(Errore::ConnessioneChiusa, QStringLiteral("sempre chiusa"));
    });
    EXPECT_EQ(volte, 3);

    boxes.expect(QStringLiteral("94\r\nUso non valido di Null"), Msg::Ok, QStringLiteral("Errore in fase di stampa"), Msg::Critical);
    boxes.expect(QStringLiteral("3709\r\nchiusa"), Msg::Ok, QStringLiteral("Errore in fase di stampa"), Msg::Critical);
    volte = 0;
    corsa.passoCorso([&] {
        ++volte;
        throw Errore(94, QStringLiteral("Uso non valido di Null"));
    });
    corsa.passoCorso([&] {
        ++volte;
        throw Errore(Errore::ConnessioneChiusa, QStringLiteral("chiusa"));
    });
    EXPECT_EQ(volte, 2);
}

// Catches a printer that cannot print found only after the whole conversion (about a minute for a
// large application), and a message without the print system's own reason. Under
// "STAMPA_SU_FILE" the documents are saved first all the same, and the printer is told after.
TEST(ViewStamTest, PrinterCheckedBeforeConversion)
{
    AmbienteStampa ambiente;
    ConvertitoreReale rimetti;
    QTemporaryDir dir;
    Office::setDriverInterpreter(convertitoreFinto(dir, false));
    gTipoStampa = QStringLiteral("BOZZA");

    struct Caso {
        const char* nome;
        std::function<void(RecordingPrinter&)> prepara;
        QString scelta;   // the printer chosen in the print setup
        QString testo;
    };
    const Caso casi[] = {
        {"no print service", [](RecordingPrinter& p) { p.stopScheduler(); }, QString(),
         QStringLiteral("Il servizio di stampa (CUPS) non è attivo.\r\nIl sistema di stampa segnala che il programma che "
                        "gestisce le stampe (cupsd) non è in esecuzione.")},
        {"no default", [](RecordingPrinter&) {}, QStringLiteral("-"),
         QStringLiteral("Non è stata scelta una stampante e il sistema non ne ha una predefinita")},
        {"unknown", [](RecordingPrinter&) {}, QStringLiteral("Cantina"),
         QStringLiteral("La stampante Cantina non esiste.\r\nIl sistema di stampa segnala che la stampante "
                        "\"Cantina\" non è tra quelle del sistema.")},
        {"rejecting", [](RecordingPrinter& p) { p.reject(QStringLiteral("Ufficio"), QStringLiteral("Rejecting Jobs")); },
         QStringLiteral("Ufficio"),
         QStringLiteral("La stampante Ufficio non accetta documenti da stampare.\r\nIl sistema di stampa segnala "
                        "che la stampante rifiuta i documenti.")},
        {"stopped", [](RecordingPrinter& p) { p.stop(QStringLiteral("Ufficio"), QStringLiteral("Unplugged or turned off")); },
         QString(),
         QStringLiteral("La stampante Ufficio è ferma.\r\nIl sistema di stampa segnala che la stampante è scollegata o "
                        "spenta.")},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const bool senzaPredefinita = caso.scelta == QLatin1String("-");
        RecordingPrinter stampante({QStringLiteral("Ufficio")}, senzaPredefinita ? QString() : QStringLiteral("Ufficio"));
        caso.prepara(stampante);
        Office::setSessionPrinter(senzaPredefinita ? QString() : caso.scelta);
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Controllare la stampante.\r\n\r\n") + caso.testo, Msg::Ok,
                     QStringLiteral("Errore di stampa"), Msg::Exclamation);
        ViewStam corsa(nullptr);
        corsa.Form_Activate();
        EXPECT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(corsa.corsa()->avviiConvertitore(), 0) << "converted before the printer was known";
        EXPECT_TRUE(stampante.jobs().isEmpty());
        EXPECT_FALSE(corsa.completata());
    }

    // Saved first, then told.
    Office::setSessionPrinter(QString());
    Switch::impostaTestoArgomenti(QStringLiteral("STAMPA_SU_FILE"));
    RecordingPrinter stampante;
    stampante.stopScheduler();
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Controllare la stampante.\r\n\r\nIl servizio di stampa (CUPS) non è attivo."), Msg::Ok,
                 QStringLiteral("Errore di stampa"), Msg::Exclamation);
    ViewStam corsa(nullptr);
    corsa.Form_Activate();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(corsa.corsa()->fileSalvati().size(), corsa.corsa()->documenti() - 1);
    EXPECT_TRUE(boxes.shown()[0].text.endsWith(
        QStringLiteral("Nessuna sezione è stata inviata alla stampante.\r\nSono stati salvati %1 documenti su %1 nella "
                       "cartella %2.")
            .arg(corsa.corsa()->documenti() - 1)
            .arg(QDir::toNativeSeparators(gPercorsoApp))))
        << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(corsa.corsa()->avviiConvertitore(), 1) << "only the pages of the multi-page sheets";
}

// Catches an original whose printer stops taking jobs half-way reported without saying what was
// already printed, or counted as made.
TEST(ViewStamTest, PrinterThatStopsHalfWay)
{
    AmbienteStampa ambiente;
    ConvertitoreReale rimetti;
    QTemporaryDir dir;
    Office::setDriverInterpreter(convertitoreFinto(dir, false));
    RecordingPrinter stampante;
    stampante.failAfter(3);
    gTipoStampa = QStringLiteral("ORIGINALE");
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Controllare la stampante.\r\n\r\nIl documento non è stato accettato per la stampa.\r\nIl "
                                "sistema di stampa segnala che la richiesta di stampa non è possibile.\r\n\r\n"
                                "Sono state inviate alla stampante 3 sezioni su 23, fino alla pagina 3; la prima non "
                                "stampata è la sezione P3_0 di pagina 4.\r\n\r\nLa stampa definitiva non è stata "
                                "registrata: la domanda resta modificabile."),
                 Msg::Ok, QStringLiteral("Errore di stampa"), Msg::Exclamation);
    ViewStam corsa(nullptr);
    corsa.Form_Activate();
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(stampante.jobs().size(), 3);
    EXPECT_FALSE(corsa.completata());
}

// Catches a document that cannot be saved (a full disk) ending the program with "Errore generico",
// or reported without its name and the reason; and a cut document left under its name.
TEST(ViewStamTest, DocumentThatCannotBeSaved)
{
    AmbienteStampa ambiente;
    ConvertitoreReale rimetti;
    QTemporaryDir dir;
    Office::setDriverInterpreter(convertitoreFinto(dir, false));
    RecordingPrinter stampante;
    Switch::impostaTestoArgomenti(QStringLiteral("STAMPA_SU_FILE"));
    gTipoStampa = QStringLiteral("BOZZA");
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Impossibile salvare il documento "), Msg::Ok, QStringLiteral("Errore di stampa"),
                 Msg::Exclamation);
    const QStringList nascosti = hiddenFiles(gPercorsoApp);
    ViewStam corsa(nullptr);
    corsa.show();
    // The disk fills as the saving starts: the counter is back on page 1 after the filling.
    struct Filtro : QObject {
        ViewStam* corsa;
        int uno = 0;
        std::unique_ptr<FileSizeLimit> limite;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && corsa->lblPag->text() == QLatin1String("1") && ++uno == 2)
                limite = std::make_unique<FileSizeLimit>(2048);
            return false;
        }
    } filtro;
    filtro.corsa = &corsa;
    corsa.lblPag->installEventFilter(&filtro);
    EXPECT_NO_THROW(corsa.Form_Activate());
    filtro.limite.reset();
    ASSERT_EQ(boxes.shown().size(), 1);
    const QString testo = boxes.shown()[0].text;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Impossibile salvare il documento \\d\\d-\\d\\d-\\d\\d_001_P01\\.docx "
                                                  "\\(sezione P01, pagina 1\\): Impossibile scrivere .*: file troppo grande"))
                    .match(testo)
                    .hasMatch())
        << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("La stampa non è stata completata.\r\n\r\nNessuna sezione è stata inviata alla "
                                              "stampante.\r\nNessun documento è stato salvato.")))
        << testo.toStdString();
    EXPECT_TRUE(QDir(gPercorsoApp).entryList({QStringLiteral("*.docx")}).isEmpty());
    EXPECT_EQ(hiddenFiles(gPercorsoApp), nascosti);
    EXPECT_FALSE(corsa.completata());
}
