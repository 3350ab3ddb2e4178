/*
 * Runs the assistance request: a single modeless window that archives the database into a zip and
 * then opens the support form in an embedded web view, its fields prefilled through the query
 * string. The system and browser facts are gathered when the window is created, before the user
 * can press "Accedi". That button checks the e-mail address, makes the archive, builds the
 * parameters and loads the page, in this order, because the parameters include the archive's path
 * and the address includes the parameters. A flag blocks a second request and closing while the
 * archive is being written. Any failure in making the archive is shown to the user and ends the
 * request.
 */
#include "transmission/Browser.h"

#include "core/AttesaBaseDati.h"
#include "core/ChiamataServizio.h"
#include "core/Controlli.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/Impostazioni.h"
#include "core/TestoTrasmissibile.h"
#include "maintenance/ArchivioBaseDati.h"
#include "platform/Busy.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "platform/Errore.h"
#include "platform/Http.h"
#include "platform/MessageBox.h"
#include "platform/WebView.h"
#include "platform/Zip.h"
#include "transmission/ControlloVersione.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

const QString CrLf = QStringLiteral("\r\n");
// Put in front of each line of the system, memory and browser texts.
const QString Rientro = QStringLiteral("     ");
// Used only when no address for the form is set; see IndirizzoModulo.
const QString PercorsoModulo = QStringLiteral("/cgi-bin/kr/upload/form_allegato_bin_upload.cgi");
// What the form's "fr" carries when the user has stored no address.
const QString Segnaposto = QStringLiteral("Indirizzo e-mail...");

// Bytes to whole megabytes, halves to even, without going through a double.
QString megabyte(qint64 byte)
{
    // The remainder is always below one megabyte, so doubling it cannot overflow.
    constexpr qint64 mega = 1024 * 1024;
    qint64 quoziente = byte / mega;
    const qint64 resto = byte % mega;
    // 1.5 MB leaves exactly half with an odd quotient and becomes 2; 2.5 MB leaves half with an
    // even one and stays 2.
    if (2 * resto > mega || (2 * resto == mega && quoziente % 2 != 0))
        ++quoziente;
    return QString::number(quoziente);
}

// The window while it is open (it deletes itself when closed).
QPointer<Browser>& finestraAperta()
{
    // A QPointer becomes null by itself when the window is destroyed, so a closed window is never
    // reached through it.
    static QPointer<Browser> finestra;
    return finestra;
}

} // namespace

Browser::Browser(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Browser"));
    setWindowTitle(QStringLiteral("Richiesta Assistenza"));
    setModal(false);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAutoFillBackground(true);
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { background-color: #dde6f2; }"));

    Image1 = new QLabel(Shape1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(Immagini::immagine(QStringLiteral("imgIntestazione")));
    Image1->setScaledContents(true);
    Image1->setFrameShape(QFrame::Box);
    Image1->setFixedHeight(78);

    Command2 = new QPushButton(QStringLiteral("Accedi"), Shape1);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("Esci"), Shape1);
    Command1->setObjectName(QStringLiteral("Command1"));
    // In a QDialog, Enter presses an autoDefault button; with this off, Enter cannot start a
    // request or close the window by accident.
    for (QPushButton* b : {Command2, Command1}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
    }
    // On the light strip beside the buttons: over the dark banner the dark red text would not read.
    Label1 = new QLabel(Shape1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: #8b0000; font-weight: bold; background: transparent;"));
    Label1->setWordWrap(true);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(Command2);
    pulsanti->addWidget(Command1);
    pulsanti->addSpacing(12);
    pulsanti->addWidget(Label1, 1);
    auto* striscia = new QVBoxLayout(Shape1);
    striscia->setContentsMargins(3, 0, 3, 6);
    striscia->addWidget(Image1);
    striscia->addLayout(pulsanti);

    WebBrowser1 = new platform::WebView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // The additional certificate is fetched at each check, not when the window is made, so a
    // change to it counts without reopening the window.
    WebBrowser1->setCertificateCheck([](const QList<QSslCertificate>& catena, const QString& host) {
        return platform::Http::chainTrusted(catena, host, CertificatoAggiuntivo());
    });

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    v->addWidget(Shape1);
    v->addWidget(WebBrowser1, 1);
    setFixedSize(694, 567);

    connect(Command1, &QPushButton::clicked, this, &Browser::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Browser::Command2_Click);
}

void Browser::Form_Load()
{
    // A failure here is only reported: MostraBrowser still shows the window, with whatever facts
    // were gathered before it.
    try {
        mInfoSistema = InfoSistema(platform::SystemInfo::system());
        mInfoBrowser = VersioneBrowser();
        WebBrowser1->setUrl(QUrl(QStringLiteral("about:blank")));
        Label1->setText(QStringLiteral("Verifica che la connessione a internet sia attiva e premi il pulsante LogIn"));
    } catch (const Errore& e) {
        MsgBox(e.testoBox(), Msg::Critical, QStringLiteral("Errore durante l'invio della posta"));
    }
}

void Browser::Command1_Click()
{
    close();
}

void Browser::Command2_Click()
{
    // Catches a click that arrives while an earlier request is still making its archive.
    if (m_inCorso)
        return;
    // The reply address is a setting the user corrects in a moment: refused before the archive
    // is made, and the window stays for "Accedi" again.
    if (const QString rifiuto = RifiutoEmail(); !rifiuto.isEmpty()) {
        MsgBox(rifiuto, Msg::Information, QStringLiteral("Indirizzo e-mail"));
        return;
    }
    // While the archive is made the windows keep painting: the window must not start a second
    // request nor close under it.
    m_inCorso = true;
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    Label1->setText(QStringLiteral("Creazione Backup base dati in corso........"));
    const bool archivio = CreaZipBaseDati();
    // Cleared before the close() below, which closeEvent would refuse while the flag is set.
    m_inCorso = false;
    Command1->setEnabled(true);
    Command2->setEnabled(true);
    // CreaZipBaseDati has already told the user why, so the window closes without another message.
    if (!archivio) {
        close();
        return;
    }
    Label1->setText(QStringLiteral("Collegamento in corso........"));
    PreparaParametriAssistenza();
    ApriModuloAssistenza();
}

bool Browser::CreaZipBaseDati()
{
    try {
        // An unacceptable name throws here, inside the try, so it is reported like a failure of
        // the archive itself. The path is kept in the member because the form's parameters need it
        // later.
        mFileZipAssistenza = gPercorsoApp + NomeFileZip(platform::Clock::today(), gGrupOpe, gOperatore, gDomanda);
        const QString database = Impostazioni::Database.leggi();
        platform::Busy::set();
        // A database another workstation holds is waited for in words, and the user may give it
        // up: the request then stops as for a database in use, without an archive.
        AttendiBaseDati(this, [&](const platform::ReportProgress& avanza, platform::WaitWatch& attesa) {
            ScriviArchivioBaseDati(database, mFileZipAssistenza, avanza, &attesa);
        });
        QStringList voci;
        QString motivo;
        // The finished zip is read back and must hold exactly one entry, named after the database;
        // an unreadable archive, a missing entry or an extra one stops the request before the form
        // is opened.
        if (!platform::Zip::entryNames(mFileZipAssistenza, voci, &motivo)
            || voci != QStringList{NomeInArchivio(database)})
            throw Errore(Errore::FormatoNonValido,
                         QStringLiteral("L'archivio %1 non contiene la base dati come previsto. %2")
                             .arg(mFileZipAssistenza, motivo));
        platform::Busy::clear();
        return true;
    } catch (const Errore& e) {
        // The busy pointer is removed before the message box, so that the user does not answer it
        // under an hourglass.
        platform::Busy::clear();
        MsgBox(e.testoBox(), Msg::Critical, QStringLiteral("Errore"));
        return false;
    }
}

QList<std::pair<QString, QString>> Browser::ParametriAssistenza(const Campi& c)
{
    // The keys are the names of the form's fields and must match what the form expects. "cp",
    // "tel", "rif" and "prb" are sent without a value.
    return {
        {QStringLiteral("fr"), c.email},         {QStringLiteral("su"), c.versione},
        {QStringLiteral("g"), c.gruppo},         {QStringLiteral("c"), c.operatore},
        {QStringLiteral("d"), c.denominazione},  {QStringLiteral("cp"), QString()},
        {QStringLiteral("so"), c.sistema},       {QStringLiteral("h"), c.emailAssistenza},
        {QStringLiteral("ie"), c.browser},       {QStringLiteral("mem"), c.memoria},
        {QStringLiteral("tel"), QString()},      {QStringLiteral("rif"), QString()},
        {QStringLiteral("prb"), QString()},      {QStringLiteral("ap"), QStringLiteral("QUORVA")},
        {QStringLiteral("file"), c.archivio},
    };
}

QString Browser::RifiutoEmail()
{
    // Read with the same default as in PreparaParametriAssistenza, so the text tested here is the
    // one that will be sent.
    const QString difetto = DifettoEmailTrasmissibile(Impostazioni::EMail.leggi(Segnaposto));
    if (difetto.isEmpty())
        return {};
    return difetto + CrLf + CrLf
           + QStringLiteral("È l'indirizzo impostato nella casella \"E-mail\" della finestra \"Opzioni\" (pulsante "
                            "\"Opzioni\" della finestra principale): correggerlo lì, poi premere di nuovo \"Accedi\".");
}

QStringList Browser::SostituisciSenzaCodice(Campi& campi)
{
    // Pointers into campi, so that the replacement below changes the caller's fields directly. The
    // e-mail address is not in the table: RifiutoEmail checks it and refuses it instead of
    // altering it.
    const std::pair<const char*, QString*> fatti[] = {
        {"Gruppo operatore", &campi.gruppo},     {"Codice operatore", &campi.operatore},
        {"Denominazione", &campi.denominazione}, {"Sistema operativo", &campi.sistema},
        {"Browser", &campi.browser},             {"Archivio della base dati", &campi.archivio},
    };
    QStringList sostituiti;
    for (const auto& [nome, valore] : fatti) {
        // Only a field with characters missing from the code page is touched. The round trip
        // through Cp1252 puts "?" for each of them: "Łódź" becomes "?ód?", since "ó" has a code
        // there but "Ł" and "ź" do not. The returned line names the field and the characters lost.
        const QString caratteri = CaratteriSenzaCodice(*valore);
        if (caratteri.isEmpty())
            continue;
        sostituiti << QString::fromUtf8(nome) + QStringLiteral(": ") + caratteri;
        *valore = platform::Cp1252::decode(platform::Cp1252::encode(*valore));
    }
    return sostituiti;
}

void Browser::PreparaParametriAssistenza()
{
    Campi c;
    c.email = Impostazioni::EMail.leggi(Segnaposto);
    c.versione = QStringLiteral("QUORVA (ver. ") + ControlloVersione::TestoVersione() + u')';
    c.gruppo = gGrupOpe;
    c.operatore = gOperatore;
    c.denominazione = gDenominazioneOp;
    c.sistema = mInfoSistema;
    c.emailAssistenza = Impostazioni::EMAILASSISTENZA.leggi();
    c.browser = mInfoBrowser;
    // Memory is measured at each request, unlike the system and browser texts, because the free
    // amounts change while the window is open.
    c.memoria = InfoMemoria();
    // A copy: if characters are replaced below, only the text shown in the form changes, while
    // mFileZipAssistenza still names the file on disk.
    c.archivio = mFileZipAssistenza;
    // What the program gathers, the application's operator and the system's facts, goes as the
    // code page carries it, and the user is told once what the page shows with '?'.
    if (const QStringList sostituiti = SostituisciSenzaCodice(c); !sostituiti.isEmpty()) {
        MsgBox(QStringLiteral("Alcuni dati della richiesta di assistenza contengono caratteri che il modulo non può "
                              "contenere: nella pagina compaiono con \"?\" al posto di ciascuno di essi.")
                   + CrLf + CrLf + QStringLiteral("- ") + sostituiti.join(CrLf + QStringLiteral("- ")),
               Msg::Information, QStringLiteral("Richiesta Assistenza"));
    }
    // Encoded last, once the replacements are made, so that the page receives the same text the
    // message described.
    mParametriAssistenza = platform::Http::formBody(ParametriAssistenza(c));
}

QString Browser::IndirizzoModulo() const
{
    // The ASSISTENZA setting wins when it is filled in. It must carry no query of its own, because
    // "?" and the parameters are always appended.
    QString base = Impostazioni::ASSISTENZA.leggi().trimmed();
    if (base.isEmpty()) {
        // Otherwise the form is looked for on the upload server: only the authority part of that
        // address is kept, with https and the fixed path in place of its own scheme and path.
        const QUrl upload(Impostazioni::UPLOAD.leggi().trimmed());
        if (!upload.authority().isEmpty())
            base = QStringLiteral("https://") + upload.authority() + PercorsoModulo;
    }
    return base + u'?' + QString::fromLatin1(mParametriAssistenza);
}

// The parameters are already percent-encoded by formBody, so the address is parsed as encoded
// text; PreparaParametriAssistenza must have run before.
void Browser::ApriModuloAssistenza()
{
    // An address that does not load shows the web view's own error page.
    WebBrowser1->setUrl(QUrl::fromEncoded(IndirizzoModulo().toLatin1()));
    Label1->setText(QStringLiteral("Collegamento effettuato"));
}

QString Browser::InfoSistema(const platform::SystemInfo::System& s)
{
    // Copied because TroncaAlNul shortens its argument in place and s is const. The result has two
    // indented lines: family, name and release, then the version, as in "Versione: 10.0.19045".
    QString rilascio = s.release;
    return Rientro + s.family + u' ' + s.name + QStringLiteral("   ") + TroncaAlNul(rilascio) + CrLf + Rientro
        + QStringLiteral("Versione: %1.%2.%3").arg(s.major).arg(s.minor).arg(s.build);
}

QString Browser::InfoMemoria(const platform::SystemInfo::Memory& m)
{
    // Four indented lines with no line break after the last. 8589934592 bytes of total memory read
    // "Total RAM = 8192MB".
    return Rientro + QStringLiteral("Total RAM = ") + megabyte(m.totalPhysical) + QStringLiteral("MB") + CrLf + Rientro
        + QStringLiteral("Available RAM = ") + megabyte(m.availablePhysical) + QStringLiteral("MB") + CrLf + Rientro
        + QStringLiteral("Total Virtual Memory = ") + megabyte(m.totalVirtual) + QStringLiteral("MB") + CrLf + Rientro
        + QStringLiteral("Available Virtual Memory = ") + megabyte(m.availableVirtual) + QStringLiteral("MB");
}

QString Browser::InfoMemoria()
{
    return InfoMemoria(platform::SystemInfo::memory());
}

QString Browser::VersioneBrowser()
{
    QString versione = platform::SystemInfo::webEngineVersion().trimmed();
    // Cut before the test for emptiness, so a text that starts with a NUL also counts as not
    // found.
    TroncaAlNul(versione);
    return versione.isEmpty() ? Rientro + QStringLiteral("Qt WebEngine non trovato") : Rientro + versione;
}

QString Browser::TroncaAlNul(QString& testo)
{
    // Only the first 255 characters are searched. A NUL further on is left alone, and a text
    // without one is not shortened, however long it is. The caller's string is changed as well as
    // returned.
    const qsizetype nul = testo.left(255).indexOf(QChar(u'\0'));
    if (nul >= 0)
        testo.truncate(nul);
    return testo;
}

QString Browser::NomeFileZip(const QDate& data, const QString& gruppo, const QString& operatore, qint16 domanda)
{
    // The application number is padded with blanks to four places: 7 gives "-   7.zip" and 1234
    // gives "-1234.zip". A longer number is kept whole.
    const QString nome = QStringLiteral("QUORVA_") + data.toString(QStringLiteral("dd-MM-yyyy")) + u'_' + gruppo
        + operatore + u'-' + QString::number(domanda).rightJustified(4, u' ') + QStringLiteral(".zip");
    // Group and operator come from the registry the server sends: the name must stay a bare file
    // name of the program folder.
    if (nome.contains(u'/') || nome.contains(u'\\') || nome.contains(QChar(u'\0')))
        throw Errore(Errore::Fallimento, QStringLiteral("Nome dell'archivio non valido: ") + nome);
    return nome;
}

void Browser::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        MostraAiuto(ContestoAiuto);
        return;
    }
    // Escape typed in the form must not close the window and lose what was typed.
    if (e->key() == Qt::Key_Escape)
        return;
    // Other keys keep the dialog's normal handling.
    QDialog::keyPressEvent(e);
}

void Browser::closeEvent(QCloseEvent* e)
{
    // Disabling "Esci" does not disable the title bar's close button, so closing is refused here
    // as well.
    if (m_inCorso) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void MostraBrowser(QWidget* genitore)
{
    // A reference to the shared pointer, so the window assigned below is found again by the next
    // call.
    QPointer<Browser>& aperta = finestraAperta();
    if (!aperta) {
        aperta = new Browser(genitore);
        // Closing destroys the window, which empties the shared pointer; the next call then builds
        // a new one with freshly gathered facts.
        aperta->setAttribute(Qt::WA_DeleteOnClose);
        aperta->Form_Load();
    }
    // A window already open is only brought to the front. Form_Load is not repeated, since it
    // would replace the loaded form, and what was typed in it, with a blank page.
    aperta->show();
    aperta->raise();
    aperta->activateWindow();
}
