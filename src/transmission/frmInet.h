#pragma once

// "Invio delle domande", the upload window: the user checks the sender's e-mail address and
// sends the current application (already printed in final form). Each press of Cmd_Send checks
// the address, runs the version check, writes the transmission file afresh and uploads it
// (InvioAllegato). A reply holding the success phrase means the authority has the application:
// the application is marked sent (DomandaTrasmessa), the user is told, the local file is deleted
// and the window closes. The application can be sent again at any time. No control box: Cmd_Esci
// (and Escape or the window manager's close, which press it) is the way out; while a request waits
// it stops the request first.
//
// The upload's address and credential are settings ([CONNESSIONE] UPLOAD, UTENTEUPLOAD and the
// scrambled PWDUPLOAD); the credential goes only as HTTP Basic authentication over https. An
// unusable address is reported before anything is asked or written; a refused credential (HTTP
// 401) is reported with the keys that hold it.
//
// CmdVENDIL would start the export of the application's courses to the outside training system
// (EsportazioneTarvoVendil.h): the window keeps it hidden, with its label, and nothing shows them.

#include "platform/ExitOnlyDialog.h"
#include "platform/Http.h"

#include <optional>

class ClientServizio;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmInet : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr qint16 ContestoAiuto = 9100;
    // What a reply must hold, exactly so, for the upload to count as received.
    static const QString FraseSuccesso;

    explicit frmInet(QWidget* parent);

    QLabel* lblMittente = nullptr;
    QLineEdit* txFrom = nullptr;
    QPushButton* Cmd_Send = nullptr;
    QLabel* lblSend = nullptr;
    QPushButton* CmdVENDIL = nullptr;
    QLabel* lblVENDIL = nullptr;
    QProgressBar* lblPercent = nullptr;   // the export's percentage, shown only while it runs
    QPushButton* CmdProxy = nullptr;
    QPushButton* cmdAiuto = nullptr;
    QPushButton* Cmd_Esci = nullptr;
    ClientServizio* Inet = nullptr;

    // The box takes the stored address and selects it whole.
    void txFrom_GotFocus();
    void Cmd_Send_Click();
    // The version check, then the export of the courses.
    void CmdVENDIL_Click();
    // The export with the proxy settings, its progress on lblPercent and its outcome in a box.
    void TrasmettiVendil();
    void CmdProxy_Click();
    void cmdAiuto_Click();
    void Cmd_Esci_Click();
    bool ControllaVersione();

    // The upload request from the settings, its body (the name line and the file's lines) still
    // to be set; none when [CONNESSIONE] UPLOAD is empty or no https address. Throws Errore when
    // the stored password cannot be read.
    static std::optional<platform::Http::Request> InvioAllegato();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void invia();
    void esitoInvio();
    void eliminaFileLocale();
    // Marks the current application sent; the text of what went wrong, empty when it is marked.
    QString segnaTrasmessa();

    bool m_inAttesa = false;   // a request is waiting for the server
    bool m_esci = false;       // the user left while it waited
};
