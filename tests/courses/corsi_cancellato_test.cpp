// The course card at two workstations when the other one (a second process) deletes a course: by
// whatever road the card reaches that course, leaves it or stores it, the user is told that it was
// deleted before any rule about its rows, and the card goes on from what is stored.

#include "courses/AmbienteCorsi.h"

#include "courses/EleCorsi.h"
#include "courses/FrmPartner.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"
#include "support/HoldAtStatement.h"
#include "support/ModalScript.h"
#include "support/OtherWorkstation.h"
#include "support/SecondConnection.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableWidget>

#include <functional>
#include <ostream>
#include <vector>

namespace Msg = platform::Msg;

namespace {

// SalvaAlPassaggio: Salva, the other workstation deleting once the card's check has found the
// course still stored, as the store starts (its own pass finds it gone).
enum class Strada { Successivo, Vai, Salva, SalvaAlPassaggio, Esci, Elimina, Duplica, Stampa };

struct Finestra {
    const char* testo;
    int risposta;
    const char* titolo;
};

// The site's courses 0001, 0002 and 0003, each with partners "Sì" and one partner row; the card
// shows 0001, its title changed or not. The other workstation deletes, then the card takes its road
// (Vai: the other workstation deletes while the list is open, and the user then picks a course).
struct CasoCancellato {
    const char* name;
    bool modificata;                    // the card's title changed to "MIO TITOLO" first
    std::vector<const char*> altrove;   // what the other workstation deletes
    Strada strada;
    const char* scelto;                 // Vai: the course picked from the list
    std::vector<Finestra> finestre;     // the boxes, in order, and their answers
    const char* mostrato;               // the card's course and title afterwards, "" when it closed
    const char* salvato;                // stored: each course's code, title and partner choice | partner rows
};

void PrintTo(const CasoCancellato& caso, std::ostream* os)
{
    *os << caso.name;
}

const char* const kAccesso = "Accesso concorrente";

const std::vector<const char*> kCancella0001 = {"DELETE FROM CorsiPartner WHERE Corso = '0001'",
                                                "DELETE FROM CorsiProp WHERE Corso = '0001'"};
const std::vector<const char*> kCancella0002 = {"DELETE FROM CorsiPartner WHERE Corso = '0002'",
                                                "DELETE FROM CorsiProp WHERE Corso = '0002'"};
const std::vector<const char*> kCancellaSede = {
    "DELETE FROM CorsiPartner WHERE NumDoma = 5 AND SedeInteressata = 1",
    "DELETE FROM CorsiProp WHERE NumDoma = 5 AND SedeInteressata = 1",
    "DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1"};
const std::vector<const char*> kCancellaDomanda = {"DELETE FROM CorsiPartner WHERE NumDoma = 5",
                                                   "DELETE FROM CorsiProp WHERE NumDoma = 5",
                                                   "DELETE FROM CorsiSediInteressate WHERE NumDoma = 5",
                                                   "DELETE FROM Domande WHERE NumDoma = 5"};

const Finestra kNonPiu0001{"Il corso 0001 non è più presente: è stato cancellato da un'altra postazione.", Msg::Ok, kAccesso};
const Finestra kNonPiu0002{"Il corso 0002 non è più presente: è stato cancellato da un'altra postazione.", Msg::Ok, kAccesso};
const char* const kComeNuovo = "Il corso 0001 è stato cancellato da un'altra postazione.\r\n"
                               "Salvare i dati della scheda come nuovo corso?";
const Finestra kComeNuovoSi{kComeNuovo, Msg::Yes, kAccesso};
const Finestra kComeNuovoNo{kComeNuovo, Msg::No, kAccesso};
const Finestra kSalvareModifiche{"Sono stati modificati uno o più dati del corso\r\nSalvare le modifiche ?", Msg::Yes,
                                 "Corsi proposti"};
const Finestra kSedeCancellata{"La sede è stata cancellata da un'altra postazione.\r\nI dati non sono stati salvati.",
                               Msg::Ok, kAccesso};
const Finestra kDomandaCancellata{"La domanda è stata cancellata da un'altra postazione.\r\nI dati non sono stati salvati.",
                                  Msg::Ok, kAccesso};
// The same notices on a move of a card that held no change: nothing was lost.
const Finestra kSedeCancellataSenzaModifiche{"La sede è stata cancellata da un'altra postazione.\r\n"
                                             "Non c'erano dati da salvare: la finestra dei corsi viene chiusa.",
                                             Msg::Ok, kAccesso};
const Finestra kDomandaCancellataSenzaModifiche{"La domanda è stata cancellata da un'altra postazione.\r\n"
                                                "Non c'erano dati da salvare: la finestra dei corsi viene chiusa.",
                                                Msg::Ok, kAccesso};

// What a store left, when the other workstation deleted 0001 with its rows.
const char* const kSenza0001 = "0002:CORSO 0002:S;0003:CORSO 0003:S|0002;0003";
const char* const kNuovo0004 = "0002:CORSO 0002:S;0003:CORSO 0003:S;0004:MIO TITOLO:S|0002;0003";

class CorsoCancellatoAltrove : public AmbienteCorsi, public ::testing::WithParamInterface<CasoCancellato> {
protected:
    QString salvato()
    {
        return valore(QStringLiteral(
                          "SELECT IFNULL((SELECT group_concat(c, ';') FROM (SELECT Corso || ':' || DesQualif || ':' || "
                          "Partner AS c FROM CorsiProp ORDER BY Corso)), '') || '|' || IFNULL((SELECT "
                          "group_concat(Corso, ';') FROM (SELECT Corso FROM CorsiPartner ORDER BY Corso)), '')"))
            .toString();
    }

    static void strada(Corsi& c, Strada s)
    {
        switch (s) {
        case Strada::Successivo:
            c.cmdNext_Click();
            break;
        case Strada::Vai:
            c.cmdVai_Click();
            break;
        case Strada::Salva:
        case Strada::SalvaAlPassaggio:
            c.cmdSalva_Click();
            break;
        case Strada::Esci:
            c.cmdEsci_Click();
            break;
        case Strada::Elimina:
            c.cmdElimina_Click();
            break;
        case Strada::Duplica:
            c.cmdDuplica_Click();
            break;
        case Strada::Stampa:
            c.cmdStampa_Click();
            break;
        }
    }
};

// Catches a card that shows a course deleted elsewhere from the rows it read before (the next
// arrow, the neighbour of a deletion), puts the rules about the rows of a deleted course to the
// user before saying that it was deleted (partners "Sì" with no partner row: "Indicare almeno un
// soggetto partner ..."), copies or prints a course that is no longer stored, or tells a deleted
// course where its whole site or application went: the boxes come in the order of the case, the
// card shows a stored course as stored (or closed), and what is stored is what the answers say.
TEST_P(CorsoCancellatoAltrove, IsToldBeforeAnyRuleAboutItsRows)
{
    const CasoCancellato& caso = GetParam();
    for (const char* corso : {"0001", "0002", "0003"}) {
        corsoValido(QLatin1String(corso), 1, QStringLiteral("CORSO ") + QLatin1String(corso));
        esegui(QStringLiteral("INSERT INTO CorsiPartner VALUES (5, 'A', 12, 1, ?, 'CF1', 'PARTNER', 'ATTIVITA')"),
               {QLatin1String(corso)});
    }
    esegui(QStringLiteral("UPDATE CorsiProp SET Partner = 'S'"));
    Corsi& c = apri();
    ASSERT_EQ(c.lblCorso->text(), "0001");
    c.mVerificaCompleta = true;
    ASSERT_TRUE(c.VerifCorso()) << "the course passes every rule while it is stored";
    QSignalSpy chiusa(&c, &QDialog::finished);
    if (caso.modificata)
        c.txtDesQualif->setText(QStringLiteral("MIO TITOLO"));

    QStringList altrove;
    for (const char* sql : caso.altrove)
        altrove << QString::fromUtf8(sql);
    ModalScript modali;
    if (caso.strada == Strada::Vai) {
        modali.expect(QStringLiteral("EleCorsi"), [&](QDialog& d) {
            EXPECT_TRUE(otherWorkstation(gDatabase, altrove));
            auto& elenco = static_cast<EleCorsi&>(d);
            for (int i = 0; i < elenco.lstAllCorsi->count(); ++i) {
                if (elenco.lstAllCorsi->item(i)->text().startsWith(QLatin1String(caso.scelto)))
                    elenco.lstAllCorsi->setCurrentRow(i);
            }
            elenco.cmdSele2->click();
            return d.result();
        });
    } else if (caso.strada != Strada::SalvaAlPassaggio) {
        ASSERT_TRUE(otherWorkstation(gDatabase, altrove));
    }
    const QMetaObject::Connection alPassaggio
        = caso.strada == Strada::SalvaAlPassaggio
              ? allInizioDelSalvataggio(c, [&altrove] { EXPECT_TRUE(otherWorkstation(gDatabase, altrove)); })
              : QMetaObject::Connection();
    for (const Finestra& f : caso.finestre)
        boxes->expect(QString::fromUtf8(f.testo), f.risposta, QString::fromUtf8(f.titolo));

    try {
        strada(c, caso.strada);
    } catch (const platform::ProgramEnded&) {
        FAIL() << "the program ended";
    }
    QObject::disconnect(alPassaggio);
    EXPECT_EQ(boxes->pending(), 0) << "a box did not come";
    EXPECT_EQ(salvato().toStdString(), caso.salvato);
    if (expectOpenWhenShown(chiusa, caso.mostrato)) {
        EXPECT_EQ((c.lblCorso->text() + QLatin1Char(':') + c.txtDesQualif->text()).toStdString(), caso.mostrato);
        EXPECT_EQ(c.rsQryCorsi().value(QStringLiteral("Corso")).toString().toStdString(), c.lblCorso->text().toStdString());
        EXPECT_TRUE(c.CorsoNonModificato());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, CorsoCancellatoAltrove,
    ::testing::Values(
        // Arriving on a course deleted elsewhere: the card stays on the site's first course.
        CasoCancellato{"NextOntoACourseDeletedElsewhere", false, kCancella0002, Strada::Successivo, "", {kNonPiu0002},
                       "0001:CORSO 0001", "0001:CORSO 0001:S;0003:CORSO 0003:S|0001;0003"},
        CasoCancellato{"NextWithChangesOntoACourseDeletedElsewhere", true, kCancella0002, Strada::Successivo, "",
                       {kNonPiu0002}, "0001:MIO TITOLO", "0001:MIO TITOLO:S;0003:CORSO 0003:S|0001;0003"},
        CasoCancellato{"DeleteOntoANeighbourDeletedElsewhere",
                       false,
                       kCancella0002,
                       Strada::Elimina,
                       "",
                       {{"Confermi cancellazione corso?", Msg::Yes, "Corsi proposti"}, kNonPiu0002},
                       "0003:CORSO 0003",
                       "0003:CORSO 0003:S|0003"},
        // Leaving the shown course, deleted elsewhere: nothing to store, the site afresh; Esci, once
        // told, closes the card as it does on a course still stored.
        CasoCancellato{"NextFromTheShownCourseDeletedElsewhere", false, kCancella0001, Strada::Successivo, "",
                       {kNonPiu0001}, "0002:CORSO 0002", kSenza0001},
        CasoCancellato{"ExitFromTheShownCourseDeletedElsewhere", false, kCancella0001, Strada::Esci, "", {kNonPiu0001},
                       "", kSenza0001},
        CasoCancellato{"DuplicateTheShownCourseDeletedElsewhere", false, kCancella0001, Strada::Duplica, "",
                       {kNonPiu0001}, "0002:CORSO 0002", kSenza0001},
        CasoCancellato{"PrintTheShownCourseDeletedElsewhere", false, kCancella0001, Strada::Stampa, "", {kNonPiu0001},
                       "0002:CORSO 0002", kSenza0001},
        // Storing the shown course, changed, deleted elsewhere: the store's question first.
        CasoCancellato{"SaveStoredAsNew", true, kCancella0001, Strada::Salva, "", {kComeNuovoSi}, "0004:MIO TITOLO",
                       kNuovo0004},
        CasoCancellato{"SaveNotStored", true, kCancella0001, Strada::Salva, "", {kComeNuovoNo}, "0002:CORSO 0002",
                       kSenza0001},
        CasoCancellato{"SilentStoreOfAMoveStoredAsNew", true, kCancella0001, Strada::Successivo, "", {kComeNuovoSi},
                       "0004:MIO TITOLO", kNuovo0004},
        CasoCancellato{"SilentStoreOfAMoveNotStored", true, kCancella0001, Strada::Successivo, "", {kComeNuovoNo},
                       "0002:CORSO 0002", kSenza0001},
        CasoCancellato{"SilentStoreOfAJumpStoredAsNew", true, kCancella0001, Strada::Vai, "0003", {kComeNuovoSi},
                       "0003:CORSO 0003", kNuovo0004},
        CasoCancellato{"ExitsStoreStoredAsNew", true, kCancella0001, Strada::Esci, "", {kSalvareModifiche, kComeNuovoSi},
                       "", kNuovo0004},
        CasoCancellato{"ExitsStoreNotStored", true, kCancella0001, Strada::Esci, "", {kSalvareModifiche, kComeNuovoNo},
                       "0002:CORSO 0002", kSenza0001},
        CasoCancellato{"DuplicateStoredAsNewThenCopied",
                       true,
                       kCancella0001,
                       Strada::Duplica,
                       "",
                       {kComeNuovoSi, {"Verifiche OK.\r\nCorso duplicato", Msg::Ok, "Duplica Corso"}},
                       "0005:MIO TITOLO",
                       "0002:CORSO 0002:S;0003:CORSO 0003:S;0004:MIO TITOLO:S;0005:MIO TITOLO:S|0002;0003"},
        // The same, deleted once the check found the course: the store's own road.
        CasoCancellato{"SaveStoredAsNewAtItsPass", true, kCancella0001, Strada::SalvaAlPassaggio, "", {kComeNuovoSi},
                       "0004:MIO TITOLO", kNuovo0004},
        CasoCancellato{"SaveNotStoredAtItsPass", true, kCancella0001, Strada::SalvaAlPassaggio, "", {kComeNuovoNo},
                       "0002:CORSO 0002", kSenza0001},
        CasoCancellato{"UnchangedSaveStoredAsNewAtItsPass", false, kCancella0001, Strada::SalvaAlPassaggio, "",
                       {kComeNuovoSi}, "0004:CORSO 0001", "0002:CORSO 0002:S;0003:CORSO 0003:S;0004:CORSO 0001:S|0002;0003"},
        CasoCancellato{"SiteDeletedAtThePass", true, kCancellaSede, Strada::SalvaAlPassaggio, "", {kSedeCancellata}, "", "|"},
        CasoCancellato{"ApplicationDeletedAtThePass", true, kCancellaDomanda, Strada::SalvaAlPassaggio, "",
                       {kDomandaCancellata}, "", "|"},
        // The site or the application went with the course: their own notice, and the card closes;
        // a card that held no change says that nothing was lost.
        CasoCancellato{"JumpWhileTheSiteIsDeleted", false, kCancellaSede, Strada::Vai, "0003",
                       {kSedeCancellataSenzaModifiche}, "", "|"},
        CasoCancellato{"JumpWhileTheApplicationIsDeleted", false, kCancellaDomanda, Strada::Vai, "0003",
                       {kDomandaCancellataSenzaModifiche}, "", "|"},
        CasoCancellato{"SaveAfterTheApplicationIsDeleted", true, kCancellaDomanda, Strada::Salva, "",
                       {kDomandaCancellata}, "", "|"}),
    CaseName());

// A store of the card's partners or delegated sub-items once another workstation deleted the whole
// application (with its courses and their rows) after the card showed course 0001.
struct CasoSezione {
    const char* name;
    const char* prima;                   // what the section needs stored before the card opens
    // The store, with the other workstation's deletion (cancella) where it comes.
    void (*salva)(Corsi& c, ModalScript& modali, const std::function<void()>& cancella);
};

void PrintTo(const CasoSezione& caso, std::ostream* os)
{
    *os << caso.name;
}

class SezioneDiUnaDomandaCancellata : public AmbienteCorsi, public ::testing::WithParamInterface<CasoSezione> {};

// Catches a card left open on an application that no longer exists once its section's store was
// told so (every later command of it meets the deletion again), and a store of the section that
// writes anything: the notice once, and the card closes as its own store then closes it.
TEST_P(SezioneDiUnaDomandaCancellata, TheCardClosesOnceTold)
{
    const CasoSezione& caso = GetParam();
    corsoValido(QStringLiteral("0001"));
    esegui(QStringLiteral("INSERT INTO CorsiPartner VALUES (5, 'A', 12, 1, '0001', 'ABC', 'PRIMO', 'ATTIVITA')"));
    esegui(QString::fromUtf8(caso.prima));
    Corsi& c = apri();
    QSignalSpy chiusa(&c, &QDialog::finished);
    ModalScript modali;
    QStringList altrove;
    for (const char* sql : kCancellaDomanda)
        altrove << QString::fromUtf8(sql);
    altrove << QStringLiteral("DELETE FROM CorsiSottoVociSpesa WHERE NumDoma = 5");
    boxes->expect(QString::fromUtf8(kDomandaCancellata.testo), Msg::Ok, QString::fromUtf8(kAccesso));
    try {
        caso.salva(c, modali, [&altrove] { ASSERT_TRUE(otherWorkstation(gDatabase, altrove)); });
    } catch (const platform::ProgramEnded&) {
        FAIL() << "the program ended";
    }
    EXPECT_EQ(boxes->pending(), 0) << "a box did not come";
    EXPECT_EQ(chiusa.count(), 1);
    EXPECT_EQ(valore(QStringLiteral("SELECT (SELECT COUNT(*) FROM CorsiProp) + (SELECT COUNT(*) FROM CorsiPartner) + "
                                    "(SELECT COUNT(*) FROM CorsiSottoVociSpesa)"))
                  .toInt(),
              0);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, SezioneDiUnaDomandaCancellata,
    ::testing::Values(
        CasoSezione{"PartnerChanged", "UPDATE CorsiProp SET Partner = 'S'",
                    [](Corsi& c, ModalScript& modali, const std::function<void()>& cancella) {
                        c.GrdPartner->setCurrentCell(0, 0);
                        modali.expect(QStringLiteral("FrmPartner"), [&cancella](QDialog& d) {
                            auto& f = static_cast<FrmPartner&>(d);
                            f.txtDenominazione->setText(QStringLiteral("NUOVO NOME"));
                            cancella();
                            f.cmdSalva->click();
                            return d.result();
                        });
                        c.CmdModPartner->click();
                    }},
        CasoSezione{"SubItemMarked",
                    "INSERT INTO CorsiSottoVociSpesa (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, VoceSpesa, "
                    "SottoVoceSpesa) VALUES (5, 'A', 12, 1, '0001', 'a', '1')",
                    [](Corsi& c, ModalScript&, const std::function<void()>& cancella) {
                        cancella();
                        c.GrdSottoVociSpesa->setCurrentCell(0, 3);
                        c.GrdSottoVociSpesa_DblClick();
                    }}),
    CaseName());

// The same figure changed at both workstations: design costs of 1.500,50 typed here, 2.000,00 there
// with a tutoring rate of 30,00. The other workstation then deletes the course, or the file is held
// when the store reads the course again to ask about the change, at one moment of the store.
enum class Momento {
    PrimaDelSalva,          // deleted before the Salva: the card's check finds it gone
    AlPassaggio,            // deleted as the store starts: its pass finds it gone
    AllaDomanda,            // deleted while the question about the change is on screen
    RiletturaFallita,       // the file held as the store reads the course again
    RiletturaFallitaECancellato,   // the same, and deleted while the error box is on screen
};

struct CasoConflitto {
    const char* name;
    Momento momento;
    std::vector<Finestra> finestre;   // the boxes, in order, and their answers
    const char* salvato;              // each course afterwards: code, design costs, tutoring rate
    const char* mostrato;             // the card's course afterwards; "" when the program ended
};

void PrintTo(const CasoConflitto& caso, std::ostream* os)
{
    *os << caso.name;
}

class ConflittoSuUnCorsoCancellato : public AmbienteCorsi, public ::testing::WithParamInterface<CasoConflitto> {
protected:
    QString salvato()
    {
        return valore(QStringLiteral("SELECT group_concat(c, ';') FROM (SELECT Corso || ':' || ParamProgettazione || ':' "
                                     "|| ParamTA1 AS c FROM CorsiProp ORDER BY Corso)"))
            .toString();
    }

    // The stored courses whose split or hour totals are not what their stored inputs give.
    QStringList discordanti()
    {
        QStringList corsi;
        QSqlQuery q = DE().CorsiDB.exec(QStringLiteral("SELECT Corso FROM CorsiProp ORDER BY Corso"));
        while (q.next()) {
            if (!discordanze(q.value(0).toString()).isEmpty())
                corsi << q.value(0).toString();
        }
        return corsi;
    }
};

const char* const kRiprova = "scegliere riprova per ritentare l'operazione.";

// Catches the question about the change lost or asked about a course no longer stored, a "Sì" that
// then stores nothing or stores the card's figures beside a split worked out for others, a failed
// reading of the course taken for a conflict settled or for a deletion, and a card that then shows
// anything but what is stored, or asks again at its next Salva.
TEST_P(ConflittoSuUnCorsoCancellato, TheQuestionComesAndItsAnswerHolds)
{
    const CasoConflitto& caso = GetParam();
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    Corsi& c = apriMostrata();
    ASSERT_EQ(c.lblCorso->text(), "0001");
    digitaNellaScheda(c, QStringLiteral("txtProgettazione"), QStringLiteral("1500.50"));
    ASSERT_TRUE(otherWorkstation(gDatabase, {"UPDATE CorsiProp SET ParamProgettazione = 2000, ParamTA1 = 30, "
                                             "Param70 = 13690, Param71 = 34225, Param72 = 6845, Param73 = 6845, "
                                             "Param74 = 6845 WHERE Corso = '0001'"}));
    const QStringList cancella{QStringLiteral("DELETE FROM CorsiProp WHERE Corso = '0001'")};
    const auto cancellaAltrove = [&cancella] { EXPECT_TRUE(otherWorkstation(gDatabase, cancella)); };

    const bool rilettura = caso.momento == Momento::RiletturaFallita || caso.momento == Momento::RiletturaFallitaECancellato;
    ShortStoreWait breve(DE().CorsiDB);
    // Taken as the store, once its pass met the change, begins to read the course again.
    std::optional<HoldAtStatement> presa;
    const auto prendiAllaRilettura = [&presa] {
        presa.emplace(DE().CorsiDB, gDatabase, HoldAtStatement::When::Next,
                      QStringLiteral("SELECT count(*) FROM sqlite_master"));
    };
    if (caso.momento == Momento::PrimaDelSalva)
        cancellaAltrove();
    QMetaObject::Connection alPassaggio;
    if (caso.momento == Momento::AlPassaggio)
        alPassaggio = allInizioDelSalvataggio(c, cancellaAltrove);
    else if (rilettura)
        alPassaggio = allInizioDelSalvataggio(c, prendiAllaRilettura);
    for (const Finestra& f : caso.finestre) {
        ScriptedMessages& attesa = boxes->expect(QString::fromUtf8(f.testo), f.risposta, QString::fromUtf8(f.titolo));
        const bool domanda = QByteArray(f.testo) == kChangedElsewhere;
        if (domanda && caso.momento == Momento::AllaDomanda)
            attesa.whenShown(cancellaAltrove);
        if (QByteArray(f.testo) == kRiprova) {
            attesa.whenShown([&presa, &caso, &cancellaAltrove] {
                presa->release();
                if (caso.momento == Momento::RiletturaFallitaECancellato)
                    cancellaAltrove();
            });
        }
    }

    const bool termina = QByteArray(caso.mostrato).isEmpty();
    if (termina)
        EXPECT_THROW(c.cmdSalva->click(), platform::ProgramEnded);
    else
        c.cmdSalva->click();
    QObject::disconnect(alPassaggio);
    if (rilettura) {
        ASSERT_TRUE(presa && presa->taken() && presa->error().isEmpty()) << qPrintable(presa ? presa->error() : QString());
    }
    EXPECT_EQ(boxes->pending(), 0) << "a box did not come";
    EXPECT_EQ(salvato().toStdString(), caso.salvato);
    EXPECT_EQ(discordanti(), QStringList());
    if (termina)
        return;
    EXPECT_EQ(c.lblCorso->text().toStdString(), caso.mostrato);
    EXPECT_EQ(differenzeDalMemorizzato(c), QString());
    EXPECT_TRUE(c.CorsoNonModificato());
    // Stored again as it shows it: no box, nothing changed.
    c.cmdSalva->click();
    EXPECT_EQ(salvato().toStdString(), caso.salvato);
}

const Finestra kDomanda{kChangedElsewhere, Msg::Yes, kAccesso};
const Finestra kRiprovaSi{kRiprova, Msg::Retry, "AggQuery"};
const Finestra kRiprovaAnnulla{kRiprova, Msg::Cancel, "AggQuery"};
// The card's figures stored as a new course: the design costs typed here, the tutoring rate the
// card read.
const char* const kNuovo0003 = "0002:1000.0:35.0;0003:1500.5:35.0";
const char* const kSolo0002 = "0002:1000.0:35.0";

INSTANTIATE_TEST_SUITE_P(
    Casi, ConflittoSuUnCorsoCancellato,
    ::testing::Values(
        CasoConflitto{"DeletedBeforeTheSalvaStoredAsNew", Momento::PrimaDelSalva, {kComeNuovoSi}, kNuovo0003, "0003"},
        CasoConflitto{"DeletedBeforeTheSalvaNotStored", Momento::PrimaDelSalva, {kComeNuovoNo}, kSolo0002, "0002"},
        CasoConflitto{"DeletedAtThePassStoredAsNew", Momento::AlPassaggio, {kComeNuovoSi}, kNuovo0003, "0003"},
        CasoConflitto{"DeletedAtThePassNotStored", Momento::AlPassaggio, {kComeNuovoNo}, kSolo0002, "0002"},
        CasoConflitto{"DeletedAtTheQuestionStoredAsNew", Momento::AllaDomanda, {kDomanda, kComeNuovoSi}, kNuovo0003,
                      "0003"},
        CasoConflitto{"DeletedAtTheQuestionNotStored", Momento::AllaDomanda, {kDomanda, kComeNuovoNo}, kSolo0002, "0002"},
        // The failed reading is retried: the question comes then, and its "Sì" stores the design
        // costs beside the other's tutoring rate.
        CasoConflitto{"ReadAgainFailsRiprova", Momento::RiletturaFallita, {kRiprovaSi, kDomanda},
                      "0001:1500.5:30.0;0002:1000.0:35.0", "0001"},
        CasoConflitto{"ReadAgainFailsAnnulla", Momento::RiletturaFallita, {kRiprovaAnnulla},
                      "0001:2000.0:30.0;0002:1000.0:35.0", ""},
        CasoConflitto{"ReadAgainFailsThenDeletedStoredAsNew", Momento::RiletturaFallitaECancellato,
                      {kRiprovaSi, kComeNuovoSi}, kNuovo0003, "0003"}),
    CaseName());

} // namespace
