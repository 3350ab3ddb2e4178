#pragma once

#include "application/ArchivioOperatore.h"
#include "core/SalvaRighe.h"

// "Sezione 1 - Operatore": section 1 of the current application (the presenting operator's codes,
// legal representative, bank account, chamber-of-commerce registration, economic activity and the
// ATS choice), shown from the application's QryDomande row and stored into its Domande row; a save
// also copies the operator's own data into its CorsiOper master row, from which later applications
// start (ArchivioOperatore: the two rows, the window's snapshot of them, their store).
//
// Four lists are built from other tables (the operator types, the registry's components, the
// economic activities, the provinces), which a store may change behind the window: the legal
// seat's Salva names its registry component after the operator, another workstation renames a
// component or reloads a table. They are read again with the rows whenever the window shows what
// is stored, and after a window it opens; each shows the item of the code the row stores (the
// province of the earlier application stores its name), never the item of a name read before.
// A stored value that a list does not hold leaves it on its empty item and the user is told what
// the Salva does with it: keeps it, or asks for an item (the correspondent; the province, where
// the check wants the earlier application whole).

#include "platform/ExitOnlyDialog.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace platform {
class Recordset;
}

class Operator : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr qint16 ContestoAiuto = 2000;

    explicit Operator(QWidget* parent);
    // The application row is held only while the window lives: a later opening reads it afresh.
    ~Operator() override;

    QTabWidget* SSTab1 = nullptr;
    QLabel* lblGrOpe = nullptr;
    QLabel* lblOpe = nullptr;
    QLabel* lblCodFisc = nullptr;
    QComboBox* cmbTOper = nullptr;
    QPlainTextEdit* txtDenomi = nullptr;
    QComboBox* cmbCorrispondenza = nullptr;
    QLineEdit* txtLegNome = nullptr;
    QPushButton* cmdComuNasc = nullptr;
    QPushButton* cmdStatoEstero = nullptr;
    QLineEdit* txtcomleg = nullptr;
    QLineEdit* txtProvLeg = nullptr;
    QLineEdit* txtGGLeg = nullptr;
    QLineEdit* txtMMLeg = nullptr;
    QLineEdit* txtAAAALeg = nullptr;
    QLineEdit* txtIntCC = nullptr;
    QLineEdit* txtDesBanca = nullptr;
    QLineEdit* txtContAge = nullptr;
    QLineEdit* txtNumCC = nullptr;
    QLineEdit* txtIndirAge = nullptr;
    QLineEdit* txtContIBAN = nullptr;
    QLineEdit* txtContABI = nullptr;
    QLineEdit* txtContCAB = nullptr;
    QLineEdit* txtContCIN = nullptr;
    QLineEdit* txtProvCC = nullptr;
    QLineEdit* txtCodCC = nullptr;
    QLineEdit* txtAnnCC = nullptr;
    QComboBox* cmbAEco = nullptr;
    QGroupBox* fraPrecedente = nullptr;
    QLineEdit* txtDomPrece = nullptr;
    QLineEdit* txtGGPrece = nullptr;
    QLineEdit* txtMMPrece = nullptr;
    QLineEdit* txtAAAAPrece = nullptr;
    QComboBox* cmbDomProv = nullptr;
    QLineEdit* txtDirettiva = nullptr;
    QLineEdit* txtAnnoDirettiva = nullptr;
    QCheckBox* ckATI = nullptr;
    QPushButton* cmdAiuto = nullptr;
    QPushButton* CmdATS = nullptr;
    QPushButton* cmdSedeLeg = nullptr;
    QPushButton* cmdSalva = nullptr;
    QPushButton* cmdEsci = nullptr;

    // Builds the four lists again from their tables as stored now, after a window this one opened,
    // each on the item of the code it shows, the user's choice or the stored value: the boxes keep
    // what the user typed and what the window counts as changed. A stored value that no item holds
    // now leaves its list on the empty item, told as at load (the Salva keeps the stored value
    // where it can); a stored value it could not show stays so. A choice of the user's that no
    // item holds now is lost, and told so: the list shows the stored value again, or, where no
    // item holds that either, its empty item (the stored value kept as above). A read that fails
    // throws its Errore and leaves the lists as they were.
    void CaricaComboOperatore();
    // Reads the application row, the master row and the four lists again, in one read of the
    // file, and shows them, and takes the rows as the window's snapshot with what it showed
    // (ArchivioOperatore::prendi); a list that cannot show its stored value is told to the user,
    // but for those already told (their objectNames). False when the application row is gone. A
    // read that fails throws its Errore and leaves the window as it was: its boxes and lists, its
    // snapshot, what it counts as unchanged.
    bool MostraOperatore(const QSet<QString>& giaDetti = {});
    // The window's one mapping of its boxes to the columns its store writes, under the
    // application row's names: the operator block, then the application row's own columns. A list
    // that cannot show its stored value and still shows its empty item is left out, so that the
    // stored value stays.
    ValoriFinestra valori() const;
    // Whether the boxes give what they showed for the row read: the Esci question's test, and the
    // store's notion of the user's change.
    bool OperatoreNonModificato() const;
    void AbilitaControlli(bool abilita);
    void PulsantiModifica();
    void PulsantiDomandaStampata();
    static QString FormattaDueCifre(const QString& testo);
    static QString TestoCampo(const QVariant& valore);

    // The checks and, when they pass, the save. True only when the save completed: a failed check,
    // a save abandoned in its error box and a deleted row not re-inserted all give false. An error
    // of the check's reads comes in a Retry/Cancel box that tells it as a read: Retry runs the
    // check and the store again, Cancel closes the window.
    bool VerificaSalvaOperatore();
    bool VerificaOperatore();
    // Whether the box is a list that could not show its stored value and still shows its empty
    // item: the Salva keeps that value, so a rule counts it as given.
    bool mantieneMemorizzato(const QWidget* casella) const;
    // The box that shows a column of the application row; nullptr for a column the window does
    // not show. The check's rules read the row through it (RegoleOperatore).
    QWidget* casellaDi(const QString& colonna) const;
    // What a rule of the check does when it refuses: the message (critical icon, titolo), then
    // its tab (scheda, -1 for none) to the front and its box (fuoco, or none) the focus; false.
    bool rifiuta(const QString& messaggio, const QString& titolo, QWidget* fuoco, int scheda);
    // The rule of a box on the first tab that must not be empty (ControllaObbligatorio): when it
    // is, the tab comes to the front and the box takes the focus; false.
    bool richiedi(QWidget* casella, const QString& messaggio);
    // Stores the window (ArchivioOperatore): the application row and the operator's master row in
    // one transaction, with at most one question; true when they were stored (the master row
    // deleted elsewhere: put back, or left out at the user's choice). Cancel in its error box
    // closes the window, its boxes as they were, and gives false; the other workstation's values
    // taken give false.
    bool SalvaOperatore();
    // Leaving the birth-place box: the place looked up in the municipalities, with its province,
    // then in the foreign states. The place is settled only once every read it needs went
    // through: an error of the database leaves the place and its province as they were and is
    // thrown to the caller (the box's leaving tells it and marks the place to be looked up again;
    // the Salva's check looks it up in its Retry/Cancel box).
    void VerificaLuogoNascita();
    // The check's look at the birthplace: a place that no lookup settled (its lookup failed when
    // the box was left, or the user refused a place found in neither list) is looked up now, so
    // that the province stored is the one taken with it. False when the user refuses it again:
    // its box takes the focus, on its tab. An error of the lookup is thrown to the check.
    bool LuogoVerificato();

    qint16 EsisteCapofila() const;
    qint16 ContaComponentiATS() const;
    bool InserisciCapofila();

    // The window's commands: none lets an error of the database leave it. The Salva (and the
    // Esci's Yes) has its Retry/Cancel box; the load and the ATS button their own boxes; every
    // other command tells the error in the window's box named after it and ends, the window as
    // it was.
    void cmdEsci_Click();
    void cmdSalva_Click();
    void cmdSedeLeg_Click();
    void CmdATS_Click();
    void cmdComuNasc_Click();
    void cmdStatoEstero_Click();
    void ckATI_Click();
    void cmdAiuto_Click();

    // The row was missing at load: the window closes itself as soon as it is shown.
    bool chiudiForm() const { return mChiudiForm; }
    // The birthplace in its box was not settled by a lookup: leaving the box, and the Salva's
    // check, look it up again.
    bool luogoDaVerificare() const { return mLuogoDaVerificare; }
    // The lists whose stored value could not be shown (their objectNames).
    QSet<QString> valoriNonMostrati() const { return mNonMostrati; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void costruisci();
    void caricaFinestra();
    void chiudi();
    bool domandaCancellata();
    platform::Recordset& rsDomande() const;
    using Valori = ArchivioOperatore::Valori;
    Valori valoriBloccoOperatore() const;
    Valori valoriSoloDomanda() const;
    // An item of a list built from another table: the value the application row stores for it
    // and its text.
    struct Voce {
        QVariant codice;
        QString testo;
    };
    struct Liste {
        QList<Voce> tipi;
        QList<Voce> componenti;
        QList<Voce> attivita;
        QList<Voce> province;
    };
    Liste leggiListe() const;
    void riempiListe(const Liste& liste);
    struct Righe {
        CopiaLetta domanda;
        CopiaLetta master;
        Liste liste;
    };
    std::optional<Righe> leggiRighe();
    QVariant codiceMemorizzato(const QComboBox* lista, const CopiaLetta& riga) const;
    bool mostraCodice(QComboBox* lista, const QVariant& codice);
    // One box: the lines of the items the user chose that their lists lost (scelteperse,
    // rigaSceltaPersa), then the lists that cannot show their stored value (liste).
    void avvisaNonMostrati(const QList<const QComboBox*>& liste, const QStringList& scelteperse = {});
    QString rigaNonMostrato(const QComboBox* lista) const;
    QString rigaSceltaPersa(const QComboBox* lista, const QString& voce) const;
    QString nomeLista(const QComboBox* lista) const;
    // What the Salva does with a stored value that the list cannot show.
    QString salvaNonMostrato(const QComboBox* lista) const;
    void mostraSalvato();
    void mostraStampata();
    bool daConservare(const QComboBox* lista) const;
    void aggiornaPulsanteATS();

    bool mChiudiForm = false;
    qint16 mContestoAiuto = ContestoAiuto;
    bool mLuogoDaVerificare = false;
    QString mLuogoIniziale;
    QSet<QString> mNonMostrati;
    ArchivioOperatore mArchivio;   // the two rows, the window's snapshot of them and what it showed
};
