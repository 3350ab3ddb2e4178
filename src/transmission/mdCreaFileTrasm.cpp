#include "transmission/mdCreaFileTrasm.h"

#include "core/Contesto.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Switch.h"
#include "core/Numeri.h"
#include "platform/Busy.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/ReplacementFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

// The original platform's texts of its errors, for the boxes users know.
Errore overflow() { return Errore(Errore::Overflow, QStringLiteral("Overflow")); }
Errore tipoNonCorrispondente() { return Errore(Errore::TipoNonCorrispondente, QStringLiteral("Tipo non corrispondente")); }
Errore usoNull() { return Errore(Errore::UsoNonValidoNull, QStringLiteral("Utilizzo non valido di Null")); }

const QString SchedaOperatore = QStringLiteral("Scheda Operatore");
const QString SchedaSedeLegale = QStringLiteral("Scheda Sede Legale");
const QString SchedaSedeInteressata = QStringLiteral("Scheda Sede Interessata");
const QString SchedaCorso = QStringLiteral("Scheda Corso");
const QString SchedaPartner = QStringLiteral("Scheda Partner");
const QString ComposizioneATS = QStringLiteral("Composizione ATS/Accordo");
const QString Mittente = QStringLiteral("INDIRIZZO E-MAIL DEL MITTENTE");

// The lines reach the file in pieces of about this many bytes: one write for many lines.
constexpr qsizetype PezzoFile = 64 * 1024;

// Under "DEBUG" a failing course line is shown and tried again; a step that keeps failing gives up
// after this many tries instead of asking forever.
constexpr int TentativiDebug = 3;

const QString Titolo = QStringLiteral("Creazione file di trasmissione - ");
const QString TitoloCaratteriSostituiti = QStringLiteral("File di trasmissione");
// The values the box of the characters written as '?' lists by name; the others it counts.
constexpr int ElencoSostituiti = 8;

// What one run keeps between its writers.
struct Stato {
    QString fisso46;          // positions 3 and 4 of every record
    QString fisso2010;
    QString data;             // creation date, the same on every line
    QString grupOpe;          // of the Domande row, for record Z
    qint32 operatore = 0;
    QString tipoRapporto;     // kept by record A for record E
    platform::ReplacementFile* file = nullptr;
    QByteArray pezzo;         // the lines not yet handed to the file
    QString riga;             // the line being built
    qint32 numeroDomanda = 0; // the application number as the lines write it
    QString testoDomanda;
    // The writers read and check every value but write nothing and show nothing: the
    // completeness check's run.
    bool verifica = false;
    // The read of the application that the file is written from, while it lasts.
    platform::Database::ReadTransaction* lettura = nullptr;
    // The application is printed in final form (its stored mark, read with its rows): it can no
    // longer be corrected, so a character of its data without a Windows-1252 code is written as
    // '?' and told afterwards (sostituiti), rather than refused.
    bool stampata = false;
    QList<ValoreNonTrasmissibile> sostituiti;
};

Stato& stato()
{
    static Stato s;
    return s;
}

// A box ends the read of the application first: the writing stops there, and no other
// workstation must wait for the user to answer.
void fineLettura()
{
    if (stato().lettura)
        stato().lettura->end();
}

void boxErrore(const QString& routine, const Errore& e)
{
    fineLettura();
    // The number with its sign position, as the original's Str() gave it.
    QString numero = e.numeroTesto();
    if (!numero.startsWith(QLatin1Char('-')))
        numero.prepend(QLatin1Char(' '));
    MsgBox(QStringLiteral("Errore ") + numero + QStringLiteral(" --> ") + e.descrizione() + QStringLiteral("\n\r")
               + QStringLiteral("durante la creazione del file di trasmissione con i dati della domanda"),
           Msg::Critical, Titolo + routine);
}

void anomalia(const QString& routine, const QString& testo)
{
    if (stato().verifica)
        return;
    fineLettura();
    MsgBox(testo, Msg::Critical, Titolo + routine);
}

void anomalia(const QString& routine, const ValoreNonTrasmissibile& valore)
{
    anomalia(routine, QStringLiteral("ANOMALIA: ") + valore.descrizione() + QStringLiteral(" Impossibile continuare"));
}

// Runs one routine of the module: an unexpected error shows the module's box titled with the
// routine's name and gives false; so does a value that would break its record, in its own box.
// The completeness check's run shows nothing and hands both on: the value to the check's message,
// the error to the check's trap.
template <typename Corpo>
bool protetto(const char* routine, Corpo corpo)
{
    try {
        return corpo();
    } catch (const Errore& e) {
        if (stato().verifica)
            throw;
        boxErrore(QLatin1String(routine), e);
        return false;
    } catch (const ValoreNonTrasmissibile& valore) {
        if (stato().verifica)
            throw;
        anomalia(QLatin1String(routine), valore);
        return false;
    }
}

QString etichetta(const QString& colonna);

// Where the values of a line come from: the window where they are corrected and the record. The
// record's words are made only when a message names one of its values: a file of thousands of
// lines names none.
struct Origine {
    QString scheda;
    QString record;                                     // words that do not depend on the row
    QString (*dallaRiga)(const QSqlQuery&) = nullptr;   // or the words made from the row
    const QSqlQuery* riga = nullptr;

    QString nomeRecord() const { return dallaRiga && riga ? dallaRiga(*riga) : record; }
};

// The field of a value, named only when a message needs it: a column of the query's row, a
// column named, or the field's words.
struct Campo {
    const QSqlQuery* riga = nullptr;
    int indice = -1;
    const char* colonna = nullptr;
    QString testo;

    static Campo della(const QSqlQuery& q, int i) { return {&q, i, nullptr, {}}; }
    static Campo diColonna(const char* colonna) { return {nullptr, -1, colonna, {}}; }
    static Campo detto(const QString& testo) { return {nullptr, -1, nullptr, testo}; }

    QString nome() const
    {
        if (riga)
            return etichetta(riga->record().fieldName(indice));
        if (colonna)
            return etichetta(QLatin1String(colonna));
        return testo;
    }
};

// What the writer and the completeness check refuse: a value that would break its record, and
// one with a character that would reach the file as '?' (the authority would read another text
// than the one typed and printed). Only a character without a code in the data of a printed
// application, which can no longer be corrected, is let through: the file carries it as one '?',
// what the code page gives it, and the user is told once the file is whole.
void controlla(const QString& valore, const Origine& origine, const Campo& campo, bool testoLungo, bool dellaDomanda)
{
    const DifettoTesto difetto = DifettoTrasmissione(valore, testoLungo);
    if (!difetto)
        return;
    const Stato& s = stato();
    const bool sostituibile = difetto.tipo == DifettoTesto::SenzaCodice && dellaDomanda && s.stampata && !s.verifica;
    ValoreNonTrasmissibile non{origine.scheda, origine.nomeRecord(), campo.nome(), difetto, {},
                               sostituibile ? CaratteriSenzaCodice(valore) : QString()};
    if (!sostituibile)
        throw non;
    stato().sostituiti.append(std::move(non));
}

// Runs one of the writer's conversions of a value of the data. The writer stops at its failure
// (Errore 6 or 13) with the module's box; the completeness check's run names the value, its field
// and its window instead, so that what passes the check can be written.
template <typename Conversione>
auto convertito(const QVariant& valore, const Origine& origine, const Campo& campo, Conversione conversione)
{
    try {
        return conversione(valore);
    } catch (const Errore& e) {
        if (!stato().verifica)
            throw;
        const QString visibile = TestoVisibile(FormaComeMemorizzato(valore));
        throw ValoreNonTrasmissibile{
            origine.scheda, origine.nomeRecord(), campo.nome(), {},
            e.numero() == Errore::Overflow
                ? QStringLiteral("vale ") + visibile + QStringLiteral(", un numero che il file di trasmissione non può contenere.")
                : QStringLiteral("contiene \"") + visibile + QStringLiteral("\", che non è un numero."),
            {}};
    }
}

// The field of a column as its window shows it, for the messages.
QString etichetta(const QString& colonna)
{
    static const QHash<QString, QString> etichette = [] {
        const std::pair<const char*, const char*> coppie[] = {
            {"GrupOpe", "GRUPPO OPERATORE"},
            {"Operatore", "CODICE OPERATORE"},
            {"TipoOper", "TIPO OPERATORE"},
            {"CodFisc", "CODICE FISCALE"},
            {"LegNome", "LEGALE RAPPRESENTANTE O PROCURATORE FIRMATARIO DELLA CONVENZIONE"},
            {"LegComNasc", "LUOGO DI NASCITA DEL LEGALE RAPPRESENTANTE"},
            {"LegProvNasc", "PROVINCIA DI NASCITA DEL LEGALE RAPPRESENTANTE"},
            {"ContDesBanca", "BANCA"},
            {"ContIban", "CODICE IBAN"},
            {"ContAge", "AGENZIA"},
            {"ContIndirAge", "INDIRIZZO DELL'AGENZIA"},
            {"ContNumCC", "NUMERO DI CONTO CORRENTE"},
            {"ContIntCC", "INTESTATARIO DEL CONTO"},
            {"DenominazioneOP", "DENOMINAZIONE DELL'OPERATORE"},
            {"ProvCCIAA", "PROVINCIA CCIAA"},
            {"CodCCIAA", "NUMERO CCIAA"},
            {"AnnoCCIAA", "ANNO DI ISCRIZIONE CCIAA"},
            {"SedeInteressata", "CODICE DELLA SEDE"},
            {"TipoCompo", "TIPO DI SEDE"},
            {"CorsiSediInteressate.Denominazione", "DENOMINAZIONE"},
            {"CodComune", "COMUNE"},
            {"Cap", "CAP"},
            {"CorsiSediInteressate.Cap", "CAP"},
            {"CodBacino", "BACINO FORMATIVO"},
            {"Indirizzo", "INDIRIZZO"},
            {"StatoEstero", "STATO ESTERO"},
            {"CittaEstero", "CITTÀ ESTERA"},
            {"Tel", "NUMERO DI TELEFONO"},
            {"Fax", "FAX"},
            {"Email", "INDIRIZZO DI POSTA ELETTRONICA"},
            {"Riferimento", "PERSONA DI RIFERIMENTO"},
            {"CompoResp", "COMPONENTE RESPONSABILE"},
            {"DesQualif", "DENOMINAZIONE DEL CORSO"},
            {"Corso", "CODICE DEL CORSO"},
            {"CodAsse", "ASSE"},
            {"CodMisura", "ATTIVITÀ"},
            {"CodAzione", "AZIONE"},
            {"CodDest", "DESTINATARI"},
            {"CodScol", "SCOLARITÀ"},
            {"CodSetto", "SETTORE"},
            {"CodComp", "COMPARTO"},
            {"CodOra", "ORARIO"},
            {"CodCert", "CERTIFICAZIONE"},
            {"NumAll", "NUMERO DI ALLIEVI PREVISTI"},
            {"DelegaDescrizione", "DESCRIZIONE DETTAGLIATA DELL'ATTIVITÀ DELEGATA"},
            {"DelegaMotivazioni", "MOTIVAZIONI DELLA DELEGA"},
            {"OreStage", "ORE DI PROJECT WORK E FORMAZIONE D'IMPRESA"},
            {"OreFI", "ORE DI AUTO APPRENDIMENTO"},
            {"CodFiscale", "CODICE FISCALE"},
            {"Denominazione", "DENOMINAZIONE"},
            {"VoceSpesa", "VOCE DI SPESA"},
            {"SottoVoceSpesa", "SOTTO VOCE DI SPESA"},
            {"Componente", "COMPONENTE"},
            {"Corrispondenza", "COMPONENTE RESPONSABILE DELLA CORRISPONDENZA"},
            {"AttEcono", "ATTIVITÀ ECONOMICA (ISTAT)"},
            {"TotOreIter", "DURATA COMPLESSIVA ORE"},
            {"OreFF", "ORE DI IMPEGNO PRESSO L'ISTITUZIONE FORMATIVA"},
            {"ParamOre", "NUM. ORE DELLA FORMAZIONE C/O L'ISTITUZIONE FORMATIVA"},
            {"ParamA1", "EURO DELLA FORMAZIONE C/O L'ISTITUZIONE FORMATIVA"},
            {"ParamC1", "ALLIEVI DELLA FORMAZIONE C/O L'ISTITUZIONE FORMATIVA"},
            {"ParamTA1", "EURO DEL TUTORING INDIVIDUALIZZATO"},
            {"ParamTOre", "NUM. ORE DEL TUTORING INDIVIDUALIZZATO"},
            {"ParamTC1", "ALLIEVI DEL TUTORING INDIVIDUALIZZATO"},
            {"ParamProgettazione", "PROGETTAZIONE"},
            {"Param70", "PREPARAZIONE"},
            {"Param71", "REALIZZAZIONE"},
            {"Param72", "DIFFUSIONE RISULTATI"},
            {"Param73", "DIREZIONE E CONTROLLO"},
            {"Param74", "INDIRETTI"},
            {"Param70P", "PERCENTUALE DI PREPARAZIONE"},
            {"Param71P", "PERCENTUALE DI REALIZZAZIONE"},
            {"Param72P", "PERCENTUALE DI DIFFUSIONE RISULTATI"},
            {"Param73P", "PERCENTUALE DI DIREZIONE E CONTROLLO"},
            {"Param74P", "PERCENTUALE DI INDIRETTI"},
        };
        QHash<QString, QString> h;
        for (const auto& [nome, testo] : coppie)
            h.insert(QString::fromLatin1(nome).toLower(), QString::fromUtf8(testo));
        return h;
    }();
    return etichette.value(colonna.toLower(), colonna.toUpper());
}

// "A 57 - 2": a site as the completeness check's lists name it, from the first three columns of
// its row (group, operator, site).
QString nomeSede(const QSqlQuery& q)
{
    return TestoVisibile(FormaComeMemorizzato(q.value(0))) + QLatin1Char(' ') + FormaComeMemorizzato(q.value(1))
           + QStringLiteral(" - ") + FormaComeMemorizzato(q.value(2));
}

// "corso 0001 della sede A 57 - 1", from the first three columns of its row and the course's.
QString nomeCorso(const QSqlQuery& q, int colonnaCorso = 3)
{
    return QStringLiteral("corso ") + TestoVisibile(FormaComeMemorizzato(q.value(colonnaCorso)))
           + QStringLiteral(" della sede ") + nomeSede(q);
}

// The shared command of a source is left closed with its filter cleared, whatever it held: the
// course window finds it so and opens it afresh.
void rilasciaComando(const QString& comando)
{
    if (platform::Recordset* rs = DE().trova(comando)) {
        if (rs->isOpen())
            rs->close();
        rs->clearFilter();
    }
}

// The condition that leaves out the rows of the table named (partners, sub-items) whose course
// answers with the value bound (its "No") in the column named, both names from the schema: a
// course that answers "No" sends none of them, whatever rows it still has. The answer is compared
// as the card and the printout read it, letter case included (the columns themselves compare
// without it).
QString senzaRispostaNo(const QString& tabella, const QString& colonna)
{
    return QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM CorsiProp P WHERE P.NumDoma = %1.NumDoma "
                          "AND P.GrupOpe = %1.GrupOpe AND P.Operatore = %1.Operatore "
                          "AND P.SedeInteressata = %1.SedeInteressata AND P.Corso = %1.Corso "
                          "AND P.%2 = ? COLLATE BINARY)")
        .arg(tabella, colonna);
}

QSqlQuery righe(const QString& select, qint32 numDoma, const QVariantList& altri = {})
{
    QVariantList valori{numDoma};
    valori += altri;
    return DE().CorsiDB.execForward(select, valori);
}

// One record line: every value between '#', values separated by ','. The values that come from
// the data are checked as they are added, and named after their field if the file cannot carry
// them.
class Riga {
public:
    // One line at a time: each is built in the same memory, which the lines before it have grown.
    Riga(QLatin1String tipo, Origine origine) : m_testo(stato().riga), m_origine(std::move(origine))
    {
        m_testo.resize(0);
        m_testo += QLatin1Char('#');
        m_testo += tipo;
        m_testo += QLatin1Char('#');
    }
    // The common head of every record but Z: type, application, the two fixed values, the group
    // and operator code of the row the line comes from (its first two columns).
    Riga(QLatin1String tipo, qint32 numDoma, const QSqlQuery& q, Origine origine) : Riga(tipo, std::move(origine))
    {
        Stato& s = stato();
        if (s.numeroDomanda != numDoma || s.testoDomanda.isEmpty()) {
            s.numeroDomanda = numDoma;
            s.testoDomanda = QString::number(numDoma);
        }
        *this << s.testoDomanda << s.fisso46 << s.fisso2010;
        colonne(q, 0, 1);
    }
    Riga(const Riga&) = delete;
    Riga& operator=(const Riga&) = delete;

    // A value of the program's own making: a letter, a flag, a number or amount it formatted, the
    // date.
    Riga& operator<<(QStringView valore)
    {
        m_testo += QStringView(u",#");
        m_testo += valore;
        m_testo += QLatin1Char('#');
        return *this;
    }

    // A value from the data, shown in its window as campo.
    Riga& valore(const QString& testo, const Campo& campo, bool testoLungo = false)
    {
        controlla(testo, m_origine, campo, testoLungo, true);
        return *this << testo;
    }

    // The columns da..a of the query's row, each as stored.
    Riga& colonne(const QSqlQuery& q, int da, int a)
    {
        for (int i = da; i <= a; ++i)
            valore(FormaComeMemorizzato(q.value(i)), Campo::della(q, i));
        return *this;
    }

    // Column i of the query's row through one of the writer's conversions (see convertito).
    template <typename Conversione>
    Riga& numero(const QSqlQuery& q, int i, Conversione conversione)
    {
        return *this << convertito(q.value(i), m_origine, Campo::della(q, i), conversione);
    }
    const Origine& origine() const { return m_origine; }

    // The values added next come from another window.
    Riga& da(Origine origine)
    {
        m_origine = std::move(origine);
        return *this;
    }

    // The sender's address: typed when the file is written, so the completeness check's run
    // leaves it out.
    Riga& mittente()
    {
        if (stato().verifica)
            return *this << QString();
        controlla(gEmailMittente, {}, Campo::detto(Mittente), false, false);
        return *this << gEmailMittente;
    }

    // Ends the line with the creation date and appends it to the file.
    void scrivi()
    {
        *this << stato().data;
        scriviTesto(m_testo);
    }

    // Appends a line to the file: the lines gather in pieces, each handed to the file in one write.
    static void scriviTesto(const QString& testo)
    {
        Stato& s = stato();
        if (s.verifica)
            return;
        if (!s.file)
            throw Errore(Errore::NomeFileNonValido, QStringLiteral("Nome o numero di file non valido"));
        platform::Cp1252::encodeAppend(testo, s.pezzo);
        s.pezzo += "\r\n";
        if (s.pezzo.size() >= PezzoFile)
            svuota();
    }

    // Hands the lines gathered so far to the file.
    static void svuota()
    {
        Stato& s = stato();
        if (s.pezzo.isEmpty())
            return;
        if (!s.file->write(s.pezzo))
            throw Errore(Errore::ErroreIO, QStringLiteral("Errore di I/O della periferica (") + s.file->errorString()
                                               + QLatin1Char(')'));
        s.pezzo.resize(0);
    }

private:
    QString& m_testo;
    Origine m_origine;
};

// One line per row of the query, headed by the row's own group and operator code (its first two
// columns), with what resto adds after them; the number of lines written. The row's values are
// named in scheda, for the record that record makes of the row.
template <typename Resto>
int unaRigaPerRiga(const char* tipo, qint32 numDoma, QSqlQuery& q, const QString& scheda,
                   QString (*record)(const QSqlQuery&), Resto resto)
{
    int scritte = 0;
    for (; q.next(); ++scritte) {
        Riga riga(QLatin1String(tipo), numDoma, q, Origine{scheda, {}, record, &q});
        resto(riga, q);
        riga.scrivi();
    }
    return scritte;
}

// The three long texts: their line breaks become one blank each, a CR LF pair one blank. A lone
// CR stays, inside its line (the file's lines end with CR LF, and the upload reads them so); a
// lone LF would end the line in the upload's body and cut the record in two.
QString testoLungo(const QVariant& valore)
{
    return FormaComeMemorizzato(valore)
        .replace(QLatin1String("\r\n"), QLatin1String(" "))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// An amount in whole cents, rounded half away from zero on its decimal digits; nothing for Null.
std::optional<qint64> centesimiImporto(const QVariant& valore)
{
    if (!valore.isValid() || valore.isNull())
        return std::nullopt;
    const std::optional<double> numero = Numeri::NumeroColonna(valore);
    if (!numero)
        throw tipoNonCorrispondente();
    const std::optional<qint64> centesimi = Numeri::CentesimiDa(*numero);
    if (!centesimi)
        throw overflow();
    return centesimi;
}

// The amount form: what the mask "###########0.00" gives (every integer digit, at least one, two
// decimals after the Italian ",", a "-" before a negative amount), with the "," turned into "." as
// the authority reads it. Made from the digits directly: a file writes nine amounts a course.
QString importo(qint64 centesimi)
{
    const bool negativo = centesimi < 0;
    // The magnitude of the 64-bit minimum does not fit a qint64: go through unsigned.
    const quint64 modulo = negativo ? quint64(0) - static_cast<quint64>(centesimi) : static_cast<quint64>(centesimi);
    const quint64 frazione = modulo % 100;
    QString testo;
    testo.reserve(24);
    if (negativo)
        testo += QLatin1Char('-');
    testo += QString::number(modulo / 100);
    testo += QLatin1Char('.');
    testo += QLatin1Char(char('0' + frazione / 10));
    testo += QLatin1Char(char('0' + frazione % 10));
    return testo;
}

// A whole number of 16 bits from a column that must hold one: Null is no number here.
qint16 intero16(const QVariant& valore)
{
    if (!valore.isValid() || valore.isNull() || NonNull_Str(valore).trimmed().isEmpty())
        throw tipoNonCorrispondente();
    return NonNull_Num(valore);
}

// Hours as the file gives them: a whole number of 16 bits, Null as 0.
QString ore(const QVariant& valore)
{
    return QString::number(NonNull_Num(valore));
}

// The course line of one QryCorsi row (the columns in the order of the SELECT below).
void rigaCorso(const QSqlQuery& q, qint32 numDoma)
{
    Riga riga(QLatin1String("E"), numDoma, q,
              Origine{SchedaCorso, {}, [](const QSqlQuery& r) { return QStringLiteral("per il ") + nomeCorso(r, 5); }, &q});
    riga.colonne(q, 2, 15);   // site, responsible component, title, course, the codes, NumAll
    riga.numero(q, 16, ore).numero(q, 17, ore);         // TotOreIter, OreFF
    riga.colonne(q, 18, 19);                             // OreStage, OreFI
    riga.numero(q, 20, FormaImporto);                    // ParamA1
    riga.colonne(q, 21, 21);                             // ParamC1
    riga.numero(q, 22, FormaImporto);                    // ParamTA1
    riga.colonne(q, 23, 24);                             // ParamTOre, ParamTC1
    riga.numero(q, 25, FormaImporto);                    // ParamProgettazione
    // The split amounts, each with its percentage, and their sum: added in cents, so that the
    // sum always equals the written parts (a Null part, written empty, adds nothing).
    qint64 somma = 0;
    for (int i = 26; i <= 34; i += 2) {
        const std::optional<qint64> parte = convertito(q.value(i), riga.origine(), Campo::della(q, i), centesimiImporto);
        somma += parte.value_or(0);
        riga << (parte ? importo(*parte) : QString());
        riga.colonne(q, i + 1, i + 1);
    }
    // The relationship was checked when record A read it.
    riga << importo(somma) << stato().tipoRapporto;
    riga.scrivi();
}

// A part of the file name that comes from data must not lead out of the program folder.
bool parteDiNomeSicura(const QString& parte)
{
    return !parte.contains(QLatin1Char('/')) && !parte.contains(QLatin1Char('\\'))
           && !parte.contains(QLatin1String("..")) && !parte.contains(QChar(0));
}

} // namespace

bool CreaFile(qint32 numDoma)
{
    gNomeFileTrasm.clear();
    protetto("CreaFile", [&] {
        gNomeFileTrasm = Nomina_e_Crea(numDoma);
        return true;
    });
    if (gNomeFileTrasm.isEmpty())
        return false;
    // Told once the file is whole and the read of the application has ended: the box only informs.
    if (!stato().sostituiti.isEmpty()) {
        const bool occupato = platform::Busy::isSet();
        platform::Busy::clear();
        MsgBox(AvvisoCaratteriSostituiti(stato().sostituiti), Msg::Information, TitoloCaratteriSostituiti);
        if (occupato)
            platform::Busy::set();
    }
    return true;
}

QString AvvisoCaratteriSostituiti(const QList<ValoreNonTrasmissibile>& valori)
{
    QString testo = QStringLiteral("La domanda è stampata in forma definitiva e non può più essere modificata, ma alcuni "
                                   "dati contengono caratteri che il file di trasmissione non può contenere: il file "
                                   "riporta la domanda così com'è, con \"?\" al posto di ciascuno di questi caratteri.")
                    + QStringLiteral("\r\n");
    const qsizetype mostrati = qMin(valori.size(), qsizetype(ElencoSostituiti));
    for (qsizetype i = 0; i < mostrati; ++i)
        testo += QStringLiteral("\r\n- ") + valori.at(i).dove() + QStringLiteral(": ") + valori.at(i).caratteri;
    if (valori.size() > mostrati)
        testo += QStringLiteral("\r\n- e altri %1 campi.").arg(valori.size() - mostrati);
    return testo;
}

QString Nomina_e_Crea(qint32 numDoma)
{
    Stato& s = stato();
    // Every record from one state of the application: a change stored at another workstation
    // meanwhile (a course copied, deleted) is in the whole file or in none of it.
    platform::Database::ReadTransaction lettura(DE().CorsiDB);
    s.lettura = &lettura;
    struct Fine {
        ~Fine() { stato().lettura = nullptr; }
    } fine;
    s.sostituiti.clear();
    const QString nome = NomeFile(numDoma);
    if (nome.isEmpty())
        return {};

    s.fisso46 = QStringLiteral("46");
    s.fisso2010 = QStringLiteral("2010");
    s.data = FormaData(platform::Clock::today());
    s.tipoRapporto.clear();

    const QString percorso = gPercorsoApp + nome;
    // Written beside its name and put in place only whole, readable by the user alone.
    platform::ReplacementFile file(percorso, QLatin1Char('.') + nome + QLatin1Char('-'));
    bool completo = false;
    try {
        if (!file.isValid())
            throw Errore(Errore::AccessoPercorso, QStringLiteral("Errore di accesso al percorso/file (")
                                                      + file.errorString() + QLatin1Char(')'));
        s.file = &file;
        // Kept from one file to the next: a file's pieces take no new memory.
        s.pezzo.resize(0);
        s.pezzo.reserve(PezzoFile + 4 * 1024);
        completo = ScriviRec_Z(numDoma) && ScriviRec_A(numDoma) && ScriviRec_B(numDoma) && ScriviRec_C(numDoma)
                   && ScriviRec_E(numDoma) && ScriviRec_G(numDoma) && ScriviRec_P(numDoma) && ScriviRec_Q(numDoma)
                   && ScriviRec_T(numDoma);
        if (completo) {
            Riga::scriviTesto(QStringLiteral("#Z#,#EOF#"));
            Riga::svuota();
            if (file.commit() != platform::ReplacementFile::Failure::None)
                throw Errore(Errore::AccessoPercorso, QStringLiteral("Errore di accesso al percorso/file (")
                                                          + file.errorString() + QLatin1Char(')'));
        }
    } catch (const Errore& e) {
        completo = false;
        boxErrore(QStringLiteral("Nomina_e_Crea"), e);
    }
    s.file = nullptr;
    if (completo)
        return nome;

    // The temporary file goes with its object; an older file under the real name goes too, so
    // that no file of this name can be taken for the one that failed.
    if (QFileInfo(percorso).isFile())
        QFile::remove(percorso);
    return {};
}

QString NomeFile(qint32 numDoma)
{
    Stato& s = stato();
    try {
        rilasciaComando(QStringLiteral("Domande"));
        QSqlQuery q = righe(QStringLiteral("SELECT GrupOpe, Operatore, DomandaStampata FROM Domande WHERE NumDoma = ?"),
                            numDoma);
        s.stampata = false;
        if (!q.next()) {
            s.grupOpe.clear();
            s.operatore = 0;
            anomalia(QStringLiteral("NomeFile"),
                     QStringLiteral("ANOMALIA: domanda non trovata nella tavola delle domande. Impossibile continuare"));
            return {};
        }
        if (q.value(0).isNull() || q.value(1).isNull())
            throw usoNull();
        s.grupOpe = q.value(0).toString();
        s.operatore = NonNull_Lng(q.value(1));
        // The mark as stored, read with the rows the file is written from.
        s.stampata = !q.value(2).isNull() && q.value(2).toLongLong() != 0;
        // Part of the file's name too: refused even in a printed application, whose name must be
        // the one the authority files it under.
        controlla(s.grupOpe, {SchedaOperatore, {}}, Campo::diColonna("GrupOpe"), false, false);

        const QString sigProv = LeggiSigProv(gProv);
        if (!parteDiNomeSicura(sigProv) || !parteDiNomeSicura(s.grupOpe))
            throw Errore(Errore::NomeFileNonValido, QStringLiteral("Nome o numero di file non valido"));
        const QString nome = QStringLiteral("QUORVA_") + sigProv + QLatin1Char('_') + QString::number(numDoma)
                             + QLatin1Char('.') + s.grupOpe + QString::number(s.operatore);
        if (Switch::Debug()) {
            MsgBox(QStringLiteral("Il nome dell'allegato è modificato in modo che non venga acquisito"), Msg::OkOnly);
            return QStringLiteral("DEBUG_") + nome;
        }
        return nome;
    } catch (const Errore& e) {
        boxErrore(QStringLiteral("NomeFile"), e);
        return {};
    } catch (const ValoreNonTrasmissibile& valore) {
        anomalia(QStringLiteral("NomeFile"), valore);
        return {};
    }
}

bool ScriviRec_Z(qint32 numDoma)
{
    return protetto("ScriviRec_Z", [&] {
        const Stato& s = stato();
        Riga riga(QLatin1String("Z"), {SchedaOperatore, {}});
        riga << QStringLiteral("ZET_ALLEGATO_VELMORA_ARDENTIA_2010_50") << s.fisso46 << s.fisso2010;
        riga.valore(s.grupOpe, Campo::diColonna("GrupOpe")) << QString::number(s.operatore);
        riga.mittente() << QString::number(numDoma);
        riga.scrivi();
        return true;
    });
}

bool ScriviRec_A(qint32 numDoma)
{
    return protetto("ScriviRec_A", [&] {
        rilasciaComando(QStringLiteral("Domande"));
        QSqlQuery q = righe(QStringLiteral(
                                "SELECT GrupOpe, Operatore, TipoOper, CodFisc, Corrispondenza, LegNome, LegComNasc, "
                                "LegProvNasc, LegGGNasc, LegMMNasc, LegAAAANasc, ContDesBanca, ContIban, ContAge, "
                                "ContIndirAge, ContNumCC, ContIntCC, TipoRapporto FROM Domande WHERE NumDoma = ?"),
                            numDoma);
        if (!q.next()) {
            anomalia(QStringLiteral("ScriviRec_A"),
                     QStringLiteral("ANOMALIA: Operatore Presentatore della Domanda non trovato. Impossibile continuare"));
            return false;
        }
        stato().tipoRapporto = NonNull_Str(q.value(17));
        controlla(stato().tipoRapporto, {SchedaOperatore, {}}, Campo::detto(QStringLiteral("TIPO DI RAPPORTO")), false,
                  true);

        // The birth date keeps the parts as stored; all three empty give "", never "--".
        const QString gg = FormaComeMemorizzato(q.value(8));
        const QString mm = FormaComeMemorizzato(q.value(9));
        const QString aaaa = FormaComeMemorizzato(q.value(10));
        const QString nascita = gg.isEmpty() && mm.isEmpty() && aaaa.isEmpty()
                                    ? QString()
                                    : gg + QLatin1Char('-') + mm + QLatin1Char('-') + aaaa;

        Riga riga(QLatin1String("A"), numDoma, q, {SchedaOperatore, {}});
        riga.colonne(q, 2, 3).mittente().numero(q, 4, [](const QVariant& v) { return QString::number(intero16(v)); });
        riga.colonne(q, 5, 7).valore(nascita, Campo::detto(QStringLiteral("DATA DI NASCITA DEL LEGALE RAPPRESENTANTE")));
        riga.colonne(q, 11, 16).scrivi();   // the bank details
        return true;
    });
}

bool ScriviRec_B(qint32 numDoma)
{
    return protetto("ScriviRec_B", [&] {
        rilasciaComando(QStringLiteral("Domande"));
        rilasciaComando(QStringLiteral("QrySediInteressate"));
        QSqlQuery domanda = righe(QStringLiteral("SELECT DenominazioneOP, ProvCCIAA, CodCCIAA, AnnoCCIAA, AttEcono "
                                                 "FROM Domande WHERE NumDoma = ?"),
                                  numDoma);
        QSqlQuery sede = righe(QStringLiteral(
                                   "SELECT GrupOpe, Operatore, SedeInteressata, CodComune, \"CorsiSediInteressate.Cap\", "
                                   "Indirizzo, StatoEstero, CittaEstero, Tel, Fax, Email, Riferimento "
                                   "FROM QrySediInteressate WHERE NumDoma = ? AND TipoCompo = ? ORDER BY SedeInteressata"),
                               numDoma, {QStringLiteral("SL")});
        if (!sede.next()) {
            anomalia(QStringLiteral("ScriviRec_B"),
                     QStringLiteral("ANOMALIA: Sede Legale dell'Operatore Presentatore non trovata. Impossibile continuare"));
            return false;
        }
        if (!domanda.next())
            throw Errore(Errore::NessunRecordCorrente,
                         QStringLiteral("BOF o EOF è True oppure il record corrente è stato eliminato."));

        const Origine sedeLegale{SchedaSedeLegale, {}};
        const Origine operatore{SchedaOperatore, {}};
        Riga riga(QLatin1String("B"), numDoma, sede, sedeLegale);
        riga.colonne(sede, 2, 2).da(operatore).colonne(domanda, 0, 0);
        // The place, then the chamber of commerce.
        riga.da(sedeLegale).colonne(sede, 3, 7).da(operatore).colonne(domanda, 1, 3);
        // A Null activity is written as 0, its value for none: a printed application, which can no
        // longer be edited, must stay sendable.
        riga.numero(domanda, 4, [](const QVariant& v) { return QString::number(NonNull_Lng(v)); });
        riga.da(sedeLegale).colonne(sede, 8, 11).scrivi();   // the contacts
        return true;
    });
}

bool ScriviRec_C(qint32 numDoma)
{
    return protetto("ScriviRec_C", [&] {
        rilasciaComando(QStringLiteral("QrySediIntCorsi"));
        // The saved query's own order (by site), spelt out so that SQLite keeps it.
        QSqlQuery q = righe(QStringLiteral(
                                "SELECT GrupOpe, Operatore, SedeInteressata, TipoCompo, "
                                "\"CorsiSediInteressate.Denominazione\", CodComune, Cap, CodBacino, Indirizzo, Tel, Fax, "
                                "Email, Riferimento FROM QrySediIntCorsi WHERE NumDoma = ? ORDER BY SedeInteressata"),
                            numDoma);
        const int scritte = unaRigaPerRiga(
            "C", numDoma, q, SchedaSedeInteressata,
            [](const QSqlQuery& r) { return QStringLiteral("per la sede ") + nomeSede(r); },
            [](Riga& riga, const QSqlQuery& r) { riga.colonne(r, 2, 12); });
        if (scritte == 0) {
            anomalia(QStringLiteral("ScriviRec_C"),
                     QStringLiteral("ANOMALIA: nessuna sede interessata trovata. Impossibile continuare"));
            return false;
        }
        return true;
    });
}

bool ScriviRec_E(qint32 numDoma)
{
    return protetto("ScriviRec_E", [&] {
        rilasciaComando(QStringLiteral("QryCorsi"));
        // The saved query's own order, spelt out so that SQLite keeps it.
        QSqlQuery q = righe(QStringLiteral(
                                "SELECT GrupOpe, Operatore, SedeInteressata, CompoResp, DesQualif, Corso, CodAsse, "
                                "CodMisura, CodAzione, CodDest, CodScol, CodSetto, CodComp, CodOra, CodCert, NumAll, "
                                "TotOreIter, OreFF, OreStage, OreFI, ParamA1, ParamC1, ParamTA1, ParamTOre, ParamTC1, "
                                "ParamProgettazione, Param70, Param70P, Param71, Param71P, Param72, Param72P, Param73, "
                                "Param73P, Param74, Param74P FROM QryCorsi WHERE NumDoma = ? "
                                "ORDER BY GrupOpe, Operatore, SedeInteressata, Corso"),
                            numDoma);
        int scritte = 0;
        for (; q.next(); ++scritte) {
            const qsizetype sostituitiPrima = stato().sostituiti.size();
            for (int tentativo = 1;; ++tentativo) {
                try {
                    // A line tried again tells its values once.
                    stato().sostituiti.resize(sostituitiPrima);
                    rigaCorso(q, numDoma);
                    break;
                } catch (const Errore& e) {
                    if (stato().verifica || !Switch::Debug() || tentativo >= TentativiDebug)
                        throw;
                    MsgBox(e.descrizione(), Msg::OkOnly);
                }
            }
        }
        if (scritte == 0) {
            anomalia(QStringLiteral("ScriviRec_E"), QStringLiteral("ANOMALIA: nessun corso trovato. Impossibile continuare"));
            return false;
        }
        return true;
    });
}

bool ScriviRec_G(qint32 numDoma)
{
    return protetto("ScriviRec_G", [&] {
        // The courses that delegate: "S" as the card and the printout read it, letter case included.
        QSqlQuery q = righe(QStringLiteral(
                                "SELECT GrupOpe, Operatore, SedeInteressata, Corso, DelegaDescrizione, DelegaMotivazioni "
                                "FROM QryCorsi WHERE NumDoma = ? AND Delega = ? COLLATE BINARY "
                                "ORDER BY GrupOpe, Operatore, SedeInteressata, Corso"),
                            numDoma, {QStringLiteral("S")});
        unaRigaPerRiga(
            "G", numDoma, q, SchedaCorso, [](const QSqlQuery& r) { return QStringLiteral("per il ") + nomeCorso(r); },
            [](Riga& riga, const QSqlQuery& r) {
                riga.colonne(r, 2, 3)
                    .valore(testoLungo(r.value(4)), Campo::della(r, 4), true)
                    .valore(testoLungo(r.value(5)), Campo::della(r, 5), true);
            });
        return true;
    });
}

bool ScriviRec_P(qint32 numDoma)
{
    return protetto("ScriviRec_P", [&] {
        QSqlQuery q = righe(QStringLiteral("SELECT GrupOpe, Operatore, SedeInteressata, Corso, CodFiscale, Denominazione, "
                                           "AttivitaSvolta FROM CorsiPartner WHERE NumDoma = ?")
                                + senzaRispostaNo(QStringLiteral("CorsiPartner"), QStringLiteral("Partner"))
                                + QStringLiteral(" ORDER BY GrupOpe, Operatore, SedeInteressata, Corso, CodFiscale"),
                            numDoma, {QStringLiteral("N")});
        unaRigaPerRiga(
            "P", numDoma, q, SchedaPartner,
            [](const QSqlQuery& r) {
                return QStringLiteral("per il partner ") + TestoVisibile(FormaComeMemorizzato(r.value(4)))
                       + QStringLiteral(" del ") + nomeCorso(r);
            },
            [](Riga& riga, const QSqlQuery& r) {
                riga.colonne(r, 2, 5).valore(testoLungo(r.value(6)), Campo::detto(QStringLiteral("ATTIVITÀ SVOLTA")), true);
            });
        return true;
    });
}

bool ScriviRec_Q(qint32 numDoma)
{
    return protetto("ScriviRec_Q", [&] {
        QSqlQuery q = righe(QStringLiteral("SELECT GrupOpe, Operatore, SedeInteressata, Corso, VoceSpesa, SottoVoceSpesa "
                                           "FROM QryCorsiSottoVociSpesa WHERE NumDoma = ? AND Selezionato <> 0")
                                + senzaRispostaNo(QStringLiteral("QryCorsiSottoVociSpesa"), QStringLiteral("Delega"))
                                + QStringLiteral(" ORDER BY GrupOpe, Operatore, SedeInteressata, Corso, VoceSpesa, "
                                                 "SottoVoceSpesa"),
                            numDoma, {QStringLiteral("N")});
        unaRigaPerRiga(
            "Q", numDoma, q, SchedaCorso, [](const QSqlQuery& r) { return QStringLiteral("per il ") + nomeCorso(r); },
            [](Riga& riga, const QSqlQuery& r) { riga.colonne(r, 2, 5); });
        return true;
    });
}

bool ScriviRec_T(qint32 numDoma)
{
    return protetto("ScriviRec_T", [&] {
        QSqlQuery q = righe(QStringLiteral("SELECT GrupOpe, Operatore, Capofila, Componente FROM CorsiOperAtt "
                                           "WHERE NumDoma = ? ORDER BY GrupOpe, Operatore, Componente"),
                            numDoma);
        unaRigaPerRiga(
            "T", numDoma, q, ComposizioneATS,
            [](const QSqlQuery& r) {
                return QStringLiteral("per l'ente ") + TestoVisibile(FormaComeMemorizzato(r.value(0))) + QLatin1Char(' ')
                       + FormaComeMemorizzato(r.value(1));
            },
            [](Riga& riga, const QSqlQuery& r) {
                QString componente = FormaComeMemorizzato(r.value(3));
                if (componente == QLatin1String("0"))
                    componente.clear();
                const bool capofila = !r.value(2).isNull() && r.value(2).toLongLong() != 0;
                riga << BoolSN(capofila ? -1 : 0) << BoolSN(componente.isEmpty() ? 0 : -1);
                riga.valore(componente, Campo::della(r, 3));
            });
        return true;
    });
}

QString PuntoDecimale(const QString& testo)
{
    const qsizetype virgola = testo.left(testo.size() - 1).indexOf(QLatin1Char(','));
    if (virgola < 0)
        return testo;
    QString risultato = testo;
    risultato[virgola] = QLatin1Char('.');
    return risultato;
}

QString BoolSN(qint16 flag)
{
    return flag != 0 ? QStringLiteral("S") : QStringLiteral("N");
}

QString FormaComeMemorizzato(const QVariant& valore)
{
    return Numeri::TestoColonna(valore);
}

QString FormaImporto(const QVariant& valore)
{
    const std::optional<qint64> centesimi = centesimiImporto(valore);
    return centesimi ? importo(*centesimi) : QString();
}

QString NomeCorso(const QSqlQuery& riga, int colonnaCorso)
{
    return nomeCorso(riga, colonnaCorso);
}

QString EtichettaCampo(const QString& colonna)
{
    return etichetta(colonna);
}

QString ValoreNonTrasmissibile::dove() const
{
    if (scheda.isEmpty())
        return QStringLiteral("Il campo ") + campo;
    return QStringLiteral("Nella ") + scheda + (record.isEmpty() ? QString() : QStringLiteral(", ") + record)
           + QStringLiteral(", il campo ") + campo;
}

QString ValoreNonTrasmissibile::descrizione() const
{
    return dove() + QLatin1Char(' ') + (difetto ? difetto.descrizione() : numero);
}

std::optional<ValoreNonTrasmissibile> VerificaContenutoFile(qint32 numDoma)
{
    Stato& s = stato();
    s.fisso46 = QStringLiteral("46");
    s.fisso2010 = QStringLiteral("2010");
    s.data = FormaData(platform::Clock::today());
    s.tipoRapporto.clear();
    s.file = nullptr;
    s.verifica = true;
    s.stampata = false;
    struct Fine {
        ~Fine() { stato().verifica = false; }
    } fine;
    // Every writer, whatever the one before it found: a missing row ends only its own part.
    // Record Z holds nothing of the data that record A does not.
    try {
        for (bool (*scrivi)(qint32) : {ScriviRec_A, ScriviRec_B, ScriviRec_C, ScriviRec_E, ScriviRec_G, ScriviRec_P,
                                       ScriviRec_Q, ScriviRec_T})
            scrivi(numDoma);
    } catch (const ValoreNonTrasmissibile& valore) {
        return valore;
    }
    return std::nullopt;
}

QString FormaData(const QDate& data)
{
    return data.toString(QStringLiteral("yyyyMMdd"));
}
