#pragma once

#include "core/SalvaRighe.h"

// "Sedi Interessate": section 2 of the current application. Shows its sites (own components and
// occasional sites) one at a time and keeps each site's contacts (telephone, fax, e-mail, reference
// person, C.A.P.); the rest of a site comes from the operator registry and is shown only. A site
// is stored into the application's row and into the registry (the component's row, or the
// occasional site's rows) in one transaction: with the checks on "Salva" and on leaving with
// changes, without them on every move and jump. A registry's row that is missing is left out of
// the store, and the user told so. Read-only once the application has been printed in final form.
// Every store meets its errors in the store's Retry/Cancel box; every read of the rows after the
// load (a move, the jump, the rows read again) in a box of its own that tells a read. The Cancel
// of either closes the window.

#include "platform/ExitOnlyDialog.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace platform {
class Recordset;
}

class Componen : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr qint16 ContestoAiuto = 4000;

    explicit Componen(QWidget* parent);
    ~Componen() override;

    // Header: the current application.
    QLabel* lblGrOpePres = nullptr;
    QLabel* lblOpePres = nullptr;
    QLabel* lblDenOpePres = nullptr;
    QLabel* lblProposta = nullptr;
    QLabel* lblProvincia = nullptr;

    QTabWidget* SSTab1 = nullptr;
    QLabel* lblComponente = nullptr;
    QComboBox* cmbTipoCompo = nullptr;
    QPlainTextEdit* txtDenominazione = nullptr;
    QLineEdit* txtComDes = nullptr;
    QLabel* lblCodComune = nullptr;
    QLabel* lblProv = nullptr;
    QLineEdit* txtCap = nullptr;
    QLabel* TxtBacino = nullptr;
    QLineEdit* txtIndirizzo = nullptr;
    QLineEdit* txtStatoEstero = nullptr;
    QLineEdit* txtCittaEstero = nullptr;
    QLineEdit* txtTel = nullptr;
    QLineEdit* txtFax = nullptr;
    QLineEdit* txtPostaElettronica = nullptr;
    QLineEdit* txtRiferimento = nullptr;

    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;
    QPushButton* cmdVai = nullptr;
    QPushButton* cmdAiuto = nullptr;
    QPushButton* cmdSalva = nullptr;
    QPushButton* cmdEsci = nullptr;

    void cmdFirst_Click() { MuoviSede(QStringLiteral("Primo")); }
    void cmdPrevious_Click() { MuoviSede(QStringLiteral("Precedente")); }
    void cmdNext_Click() { MuoviSede(QStringLiteral("Successivo")); }
    void cmdLast_Click() { MuoviSede(QStringLiteral("Ultimo")); }
    void cmdVai_Click();
    void cmdAiuto_Click();
    void cmdSalva_Click();
    void cmdEsci_Click();

    // Sets the navigation buttons for the site ExtCod among the rows the window moves over, shows
    // the current row and repaints. salvata: the site that the jump stored before, which a failed
    // read names as stored.
    void ControllaPuls(const QString& ExtCod, const QString& salvata = {});

    // True when the contact data may be stored (always, while the checks are off).
    bool VerificaSede();
    // True when no box gives another value for the column it stores than it gave when the window
    // showed the site (the C.A.P. included); also when the load could not show a site.
    bool SedeNonModificata() const;
    // The window's one mapping of its boxes to the columns of the application's site row that its
    // store writes: the store, the test for changes and what the window showed all take it.
    ValoriFinestra valori() const;
    // The rows a Salva of the shown site writes, from that mapping: the application's site row,
    // then the registry's copies, each with the columns it takes.
    QList<RigaDaAggiornare> righeDaSalvare() const;
    // The checks and, when they pass, the store; true once the checks have passed.
    bool VerificaSalvaSede();

    // How a store ended: stored; not stored and the window shows the refreshed rows (the re-insert
    // of a row deleted elsewhere was refused); the user gave up and the window is closing.
    enum class Esito { Salvato, NonSalvato, Chiuso };
    // mostraDopo false: the command that stores (a move, the jump) shows a site right after, and
    // the store leaves the showing of what it stored to it.
    Esito SalvaSede(bool mostraDopo = true);

    bool nessunaSede() const { return mNessunaSede; }
    bool solaLettura() const { return mSolaLettura; }
    bool sedeOccasionale() const { return mSedeOccasionale; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void costruisci();
    void carica();
    void CaricaTipiComponente();
    // The component types of the reference table, in its order: code and description.
    using TipiComponente = QList<std::pair<QString, QString>>;
    static TipiComponente leggiTipi();
    void mostraTipi(const TipiComponente& tipi);
    void MostraSede();
    void MuoviSede(const QString& dove);
    qint32 PrimaSede() const;
    qint32 UltimaSede() const;
    void AbilitaContatti(bool abilita);
    void ComandiAbilitati();
    void ComandiSolaLettura();
    void NavigazionePrimaSede();
    void NavigazioneUltimaSede();
    void NavigazioneSedeUnica();
    void NavigazioneSedeIntermedia();
    // The state that the current row's place among the rows gives.
    void StatoNavigazione();
    void txtComDes_Change();
    void txtEstero_Change();
    // Stores the shown site without checks (every move and the jump); false when the operation
    // that asked for it must go no further. salvata: the code of the site stored, empty when
    // nothing was (read-only, or no site shown).
    bool salvaSenzaControlli(QString& salvata);
    // What the window shows of the current site and what its store is matched on, read together.
    struct Lettura {
        CopiaLetta vista;     // the site as the rows' source gives it, with its municipality and type
        CopiaLetta sede;      // the application's site row
        CopiaLetta anagrafe;  // the registry's row of the site
        CopiaLetta utilizzo;  // the first use of an occasional site
        QVariant primoUtilizzo;  // the component of that use
        TipiComponente tipi;     // the type list as the reference table holds it
    };
    Lettura leggiSede() const;
    CopiaLetta sedeDalleRighe() const;
    static QString AnagrafeAssente(const QString& tabella);
    void mostraSalvato();
    // Runs a read of the window's rows after its load under the box of a failed read: Riprova
    // reads again, Annulla closes the window. salvata: the site that the command stored before the
    // read, which the box tells stays stored. False once the window is closed.
    bool inTrappola(const std::function<void()>& lettura, const QString& salvata = {});
    Esito rileggiSedi();
    struct Anagrafe {
        QString tabella;
        QStringList chiavi;
        QVariantList valori;
    };
    Anagrafe chiaveAnagrafe(qint32 sede, bool occasionale) const;
    Anagrafe chiaveUtilizzo(qint32 sede, const QVariant& componente) const;
    QVariant primoUtilizzo(qint32 sede) const;
    void mostraSolaLettura();
    void chiudi();
    platform::Recordset& rs() const;

    bool mSedeOccasionale = false;
    bool mNessunaSede = false;
    bool mVerificaDati = false;
    bool mSolaLettura = false;
    // The site shown as the window read it and showed it, the registry's copies read with it (the
    // site's or the occasional site's row, and the first use of an occasional site), and what the
    // boxes gave when they showed it: what a Salva computes its change against and matches each
    // row on. Moved only by MostraSede, all together.
    CopiaLetta mSedeLetta;
    CopiaLetta mAnagrafeLetta;
    CopiaLetta mUtilizzoLetto;
    QVariant mPrimoUtilizzo;
    ValoriMostrati mMostrati;
    // The types the list was built from.
    TipiComponente mTipi;
};
