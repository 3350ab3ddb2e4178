// A stored course always opens and looking at it changes nothing: codes that left their reference
// lists, a responsible component that does not use the site.

#include "courses/AmbienteCorsi.h"

#include "platform/MessageBox.h"

#include <QLabel>

namespace Msg = platform::Msg;

namespace {

const QString kFuori = QStringLiteral("(non presente nell'elenco)");

class CorsiVisioneTest : public AmbienteCorsi {
protected:
    // The lists of the card that hold an item made for a code they do not hold.
    static QStringList listeConVociFuori(const Corsi& c)
    {
        QStringList liste;
        for (const QComboBox* lista : c.findChildren<QComboBox*>()) {
            if (lista->findText(kFuori, Qt::MatchContains) >= 0)
                liste << lista->objectName();
        }
        return liste;
    }
};

struct Mancante {
    const char* nome;
    const char* togli;        // removes the reference row the stored course names
    const char* rimetti;      // puts it back for the next case
    const char* lista;
    const char* voce;         // what the list shows
    const char* messaggio;    // the check's refusal
    int scheda;
};

// Catches a course whose code left its reference table (a table update) failing to open, offering
// its deletion or ending the program, being shown with another value than the stored one, or
// passing the check; and the item made for it staying in the list for the next course.
TEST_F(CorsiVisioneTest, CodeNoLongerInItsListOpensAndTheCheckNamesTheField)
{
    const Mancante casi[] = {
        {"azione", "DELETE FROM Azione WHERE CodAsse = 'A' AND CodMisura = '1' AND CodAzione = '01'",
         "INSERT INTO Azione VALUES ('A', '1', '01', 'AZIONE A101')", "cmbAzione", "01  (non presente nell'elenco)",
         "Il codice 01 dell'AZIONE non è più presente nell'elenco: selezionarne uno valido.", 0},
        {"destinatario", "DELETE FROM AzioneDestin WHERE CodAzione = '01' AND CodDest = 3",
         "INSERT INTO AzioneDestin VALUES ('A', '1', '01', 3)", "cmbDest", "3  (non presente nell'elenco)",
         "Il codice 3 del destinatario PREVALENTE non è più presente nell'elenco: selezionarne uno valido.", 0},
        {"settore", "DELETE FROM Settore WHERE CodSetto = 1", "INSERT INTO Settore VALUES (1, 'AGRICOLTURA', '2007')",
         "cmbSetto", "1  (non presente nell'elenco)",
         "Il codice 1 del SETTORE non è più presente nell'elenco: selezionarne uno valido.", 0},
        {"certificazione", "DELETE FROM Certif WHERE CodCert = 2", "INSERT INTO Certif VALUES (2, 'QUALIFICA')",
         "cmbCert", "2  (non presente nell'elenco)",
         "Il codice 2 della CERTIFICAZIONE non è più presente nell'elenco: selezionarne uno valido.", 1},
    };
    corsoValido(QStringLiteral("0001"));
    for (const Mancante& m : casi) {
        SCOPED_TRACE(m.nome);
        esegui(QString::fromUtf8(m.togli));
        const QString prima = istantanea();
        Corsi& c = apri();
        ASSERT_EQ(c.lblCorso->text(), "0001");
        EXPECT_EQ(barra(c), "11111");
        auto* lista = c.findChild<QComboBox*>(QLatin1String(m.lista));
        EXPECT_EQ(lista->currentText(), QString::fromUtf8(m.voce));
        EXPECT_TRUE(lista->isEnabled());
        EXPECT_TRUE(c.CorsoNonModificato());

        boxes->expect(QString::fromUtf8(m.messaggio), Msg::Ok, QStringLiteral("Verifica dati"), Msg::Critical);
        EXPECT_FALSE(c.VerifCorso());
        EXPECT_EQ(c.SSTab1->currentIndex(), m.scheda);

        // A new course starts from lists that hold only what their tables hold.
        c.cmdInserisci_Click();
        EXPECT_EQ(listeConVociFuori(c), QStringList());
        EXPECT_EQ(istantanea(), prima);
        scheda.reset();
        esegui(QString::fromUtf8(m.rimetti));
    }
}

// Catches a course whose responsible component does not use its occasional site (as the
// reassignment between two occasional sites used to leave it) failing to open or showing another
// component, the check letting it through, and the component picked instead not being stored.
// Then a course without any component: it shows none, not the one of the course shown before.
TEST_F(CorsiVisioneTest, ComponentNotUsingTheSiteOpensAndIsAskedFor)
{
    // Component 2 lies in another province: the list offers component 1 alone.
    corsoValido(QStringLiteral("0001"), 1001);
    corsoValido(QStringLiteral("0002"), 1001);
    esegui(QStringLiteral("UPDATE CorsiProp SET CompoResp = NULL WHERE Corso = '0002'"));
    Corsi& c = apri(1001);
    ASSERT_EQ(c.lblCorso->text(), "0001");
    EXPECT_EQ(c.cmbCompoResp->currentText(), "2   - " + kFuori);
    EXPECT_TRUE(c.cmbCompoResp->isEnabled());
    EXPECT_TRUE(c.CorsoNonModificato());
    boxes->expect(QStringLiteral("Il componente responsabile 2 non è tra quelli che utilizzano la sede occasionale: "
                                 "selezionarne uno dall'elenco."),
                  Msg::Ok, QStringLiteral("Verifica dati"), Msg::Critical);
    c.cmdNext_Click();
    EXPECT_EQ(c.lblCorso->text(), "0001");

    platform::selectIndex(c.cmbCompoResp, c.cmbCompoResp->findText(QStringLiteral("1   - "), Qt::MatchStartsWith));
    c.cmdNext_Click();
    EXPECT_EQ(valore(QStringLiteral("SELECT CompoResp FROM CorsiProp WHERE Corso = '0001'")).toInt(), 1);
    ASSERT_EQ(c.lblCorso->text(), "0002");
    EXPECT_EQ(c.cmbCompoResp->currentIndex(), -1);
    EXPECT_EQ(c.cmbCompoResp->count(), 1);
    EXPECT_TRUE(c.cmbCompoResp->isEnabled());
    boxes->expect(QStringLiteral("obbligatorio specificare il componente responsabile"), Msg::Ok);
    EXPECT_FALSE(c.VerifCorso());
}

// Catches the list of an occasional site that several components of the application's province
// use leaving out those of other provinces (a course naming one of them could not be shown).
TEST_F(CorsiVisioneTest, ComponentOfAnotherProvinceIsListed)
{
    esegui(QStringLiteral("UPDATE CorsiSediInteressate SET CodComune = '001002' WHERE SedeInteressata = 2"));
    esegui(QStringLiteral("INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, "
                          "Denominazione, CodComune, Indirizzo) VALUES (5, 3, 'A', 12, 'UL', 'SEDE TRE', '002001', 'VIA TRE')"));
    esegui(QStringLiteral("INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc) VALUES ('A', 12, 3, 1001)"));
    corsoValido(QStringLiteral("0001"), 1001);
    esegui(QStringLiteral("UPDATE CorsiProp SET CompoResp = 3"));
    Corsi& c = apri(1001);
    QStringList voci;
    for (int i = 0; i < c.cmbCompoResp->count(); ++i)
        voci << c.cmbCompoResp->itemText(i);
    EXPECT_EQ(voci, QStringList({"", "1   - OPERATORE UNO SEDE LEGALE - SL - VIA ROMA 1", "2   - SEDE DUE - UL - VIA DUE",
                                 "3   - SEDE TRE - UL - VIA TRE"}));
    EXPECT_EQ(c.cmbCompoResp->currentIndex(), 3);
    EXPECT_TRUE(c.VerifCorso());
}

} // namespace
