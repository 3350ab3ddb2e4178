#pragma once

// "Stampa": the print run. Shown modally once per printout, it fills the section templates of the
// current application (gTipoStampa "BOZZA", "ORIGINALE" or "COPIA": the whole application;
// "BOZZA CORSO": the four sheets of the course on which the data environment's rsQryCorsi stands),
// numbers their pages, and prints them, or saves them as documents under the switch
// "STAMPA_SU_FILE" (the association's sheet under "DEBUG"); then it closes itself.
//
// The run starts when the window is first shown (Form_Activate). Its "Annulla" stops it at the
// next section or step: nothing more is printed or saved. completata() tells afterwards whether
// every section was made and printed (or saved): only such a run of the original marks an
// application printed in final form.
//
//     gTipoStampa = "BOZZA";
//     ViewStam run(parent);
//     platform::Modal::exec(run);
//
// Section printers (SezioniStampa.h) fill their own fields through mdStampa_Word and read the
// run's state here: the page counter mContaPagine, Elemento and passo() (PassiSezione) for each
// step under the sections' error handling.

#include "printing/CampiSezione.h"
#include "printing/CorsaStampa.h"
#include "printing/SezioniStampa.h"

#include "platform/ExitOnlyDialog.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

class ViewStam : public platform::ExitOnlyDialog, public PassiSezione {
    Q_OBJECT
public:
    explicit ViewStam(QWidget* parent);
    ~ViewStam() override;

    QLabel* Label3 = nullptr;
    QLabel* lblPag = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* cmAnnStamp = nullptr;

    // The page the section being filled starts on.
    qint16 mContaPagine = 0;
    QString mDataStampa;
    QString mVersioneStampa;
    // Set by a section after which the whole-application run must stop.
    bool mStampaInterrotta = false;

    // The run: the printout of gTipoStampa, then the window closes. Runs once.
    void Form_Activate();
    void cmAnnStamp_Click();
    bool annullata() const { return m_annullata; }
    // The run ended with every section made and handed to the printer or saved.
    bool completata() const { return m_completata; }

    // The whole application; the course group of every course of rsQryCorsi as filtered; the
    // course group of rsQryCorsi's current course.
    void StampaDomanda(const QString& tipo);
    void StampaCorsiSede(const QString& tipo);
    void StampaBozzaCorso(const QString& tipo);

    // The common placeholders of every template and the page counter in its footer.
    void CompilaCampiComuni(platform::Docx& documento, const QString& tipo);
    // PassiSezione: the steps under the sections' error handling.
    void passo(const std::function<void()>& azione, bool saltaNull = true) override;
    void passoCorso(const std::function<void()>& azione) override;

    // The printout as far as it went: its documents, starts and pages (tests and benchmark).
    const CorsaStampa* corsa() const { return m_corsa.get(); }

    // "(ver. 1.0.2)" from the program's version "1.0.2".
    static QString TestoVersione(const QString& versione);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void stampaSezione(Sezione sezione, const QString& corso = {});
    void gruppoCorso(const QString& corso);
    bool lasciaPassare(qint16 pagina);
    void mostraPagina(qint16 pagina);
    void chiudi();
    void concludi();

    std::unique_ptr<CorsaStampa> m_corsa;
    QString m_sigProv;
    // Templates already reported as missing or unreadable: one message per template and run.
    QStringList m_modelliSegnalati;
    bool m_avviata = false;
    bool m_annullata = false;
    bool m_sezioneMancante = false;
    bool m_completata = false;
};
