#pragma once

// "Richiesta Assistenza", the assistance window: "Accedi" packs the database into a zip archive
// in the program folder and opens the support service's web form in the window, with the facts of
// the system and of the current application filled in; the user completes the form (telephone,
// contact, problem) and sends it from the page. Shown without blocking the main window.
//
// The archive is made from a consistent copy of the database taken while the connection stays
// open as it is: other workstations, and the other windows of this one, go on working meanwhile.
// It is checked before the form opens; a failure is reported and the form is not opened.
// The form's query has every value percent-encoded (Windows-1252, as the program's forms are).
// The user's address (the setting E-Mail) passes the e-mail boxes' character rule before anything
// is done: one the code page cannot carry is refused in words that say where it is corrected. The
// facts the program gathers (the operator, the system, the archive's path) go with '?' for such a
// character, told once in a box that names them.
// The web view trusts exactly the authorities the program's requests trust: the system's and the
// one of [CONNESSIONE] CERTIFICATO.

#include "platform/SystemInfo.h"

#include <QByteArray>
#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class QFrame;
class QLabel;
class QPushButton;

namespace platform {
class WebView;
}

class Browser : public QDialog {
    Q_OBJECT
public:
    static constexpr qint16 ContestoAiuto = 7100;

    explicit Browser(QWidget* parent);

    QFrame* Shape1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;            // the status line
    QPushButton* Command2 = nullptr;     // "Accedi"
    QPushButton* Command1 = nullptr;     // "Esci"
    platform::WebView* WebBrowser1 = nullptr;

    // The facts of the system, filled when the window loads.
    QString mInfoSistema;
    QString mInfoBrowser;
    // The archive of the latest request (full path) and the form's query.
    QString mFileZipAssistenza;
    QByteArray mParametriAssistenza;

    // The load: the facts, the blank page, the status line. An error is shown in its box and the
    // window opens all the same.
    void Form_Load();
    void Command1_Click();
    // The request: the archive, then the form.
    void Command2_Click();
    // Makes and checks the archive; false when it failed (reported in a box). A database that
    // another workstation holds is waited for as AttendiBaseDati tells it: Annulla there fails as
    // a database in use does, without an archive.
    bool CreaZipBaseDati();
    void PreparaParametriAssistenza();
    void ApriModuloAssistenza();

    // The form's address with the query of the latest request.
    QString IndirizzoModulo() const;

    // The system description: the kernel's family and the distribution, the kernel's release
    // (through TroncaAlNul), then on its own line the version numbers.
    static QString InfoSistema(const platform::SystemInfo::System& sistema);
    // The memory description: four lines of figures in MB (rounded, halves to even).
    static QString InfoMemoria(const platform::SystemInfo::Memory& memoria);
    static QString InfoMemoria();
    static QString VersioneBrowser();
    // The characters before the first NUL among the first 255; the text is also cut in place.
    static QString TroncaAlNul(QString& testo);
    // The archive's name (no folder): "QUORVA_dd-mm-yyyy_" group, operator, "-", the sequence
    // number right-aligned in four characters with blanks, ".zip". Throws Errore when a part taken
    // from the data could name a folder.
    static QString NomeFileZip(const QDate& data, const QString& gruppo, const QString& operatore, qint16 domanda);
    // The form's fields in their order, with the values of the request.
    struct Campi {
        QString email, versione, gruppo, operatore, denominazione, sistema, emailAssistenza, browser, memoria, archivio;
    };
    static QList<std::pair<QString, QString>> ParametriAssistenza(const Campi& campi);
    // The refusal of the stored address, naming the setting and where it is corrected; "" when
    // the form can carry it.
    static QString RifiutoEmail();
    // Gives the operator's, the system's and the archive's values '?' for each character the code
    // page lacks; the lines that tell them ("Denominazione: "Ł", "ź""), none when nothing changed.
    static QStringList SostituisciSenzaCodice(Campi& campi);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool m_inCorso = false;
};

// The main window's entry: shows the window without modality (a second call brings the open one
// to the front); it deletes itself when closed.
void MostraBrowser(QWidget* genitore);
