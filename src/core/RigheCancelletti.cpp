#include "core/RigheCancelletti.h"

#include "core/Globali.h"
#include "platform/Cp1252.h"
#include "platform/Errore.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

void SeparaCampiViste(QStringView riga, CampiRiga& campi)
{
    campi.fill(QStringView());
    const qsizetype n = riga.size();
    qsizetype pos = 1;      // 0-based: the first character is taken as the opening '#'
    size_t indice = 0;
    while (pos < n) {
        const qsizetype fine = riga.indexOf(QLatin1Char('#'), pos);
        const qsizetype stop = fine < 0 ? n : fine;
        if (stop > pos) {
            if (indice >= campi.size())
                throw Errore(9, QStringLiteral("Indice non compreso nell'intervallo (più di %1 valori nella riga)")
                                    .arg(campi.size()));
            campi[indice] = riga.sliced(pos, stop - pos);
        }
        pos = stop + 3;   // closing '#', separator, next opening '#'
        ++indice;
    }
}

void SeparaCampi(const QString& riga)
{
    CampiRiga campi;
    const auto copia = [&] {
        for (size_t i = 0; i < campi.size(); ++i)
            gCampiRiga[i] = campi[i].toString();
    };
    try {
        SeparaCampiViste(riga, campi);
    } catch (const Errore&) {
        copia();
        throw;
    }
    copia();
}

namespace {

// Lines of a file without their line ends (LF or CR LF), as bytes.
QList<QByteArray> righe(const QByteArray& contenuto)
{
    QList<QByteArray> out = contenuto.split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    for (QByteArray& r : out) {
        if (r.endsWith('\r'))
            r.chop(1);
    }
    return out;
}

} // namespace

EsitoSeparazione SeparaFileRisposta(const QString& nomeRisposta, const QStringList& nomiAttesi)
{
    EsitoSeparazione esito;
    QFile risposta(platform::ProgramFolder::file(nomeRisposta));
    if (!platform::ProgramFolder::isBareName(nomeRisposta) || !risposta.open(QIODevice::ReadOnly)) {
        esito.problemi << QStringLiteral("Impossibile leggere la risposta %1").arg(nomeRisposta);
        return esito;
    }
    const QList<QByteArray> linee = righe(risposta.readAll());
    risposta.close();

    std::unique_ptr<QSaveFile> corrente;   // the file being written, under a temporary name
    QString nomeCorrente;
    bool scartaRecord = false;             // records of a refused name go nowhere

    auto chiudiCorrente = [&]() {
        if (!corrente)
            return;
        if (corrente->commit())
            esito.creati << QFileInfo(corrente->fileName()).fileName();
        else
            esito.problemi << QStringLiteral("Errore di scrittura del file %1: %2").arg(nomeCorrente, corrente->errorString());
        corrente.reset();
        nomeCorrente.clear();
    };

    for (const QByteArray& linea : linee) {
        const QString testo = platform::Cp1252::decode(linea);
        const QString pulito = testo.trimmed();
        if (pulito.isEmpty() || pulito == QLatin1String("EOF")) {
            chiudiCorrente();
            scartaRecord = false;
            continue;
        }
        if (linea.startsWith('#')) {
            if (corrente && !scartaRecord) {
                if (corrente->write(linea) < 0 || corrente->write("\r\n", 2) < 0) {
                    esito.problemi << QStringLiteral("Errore di scrittura del file %1: %2").arg(nomeCorrente, corrente->errorString());
                    corrente->cancelWriting();
                    corrente.reset();
                    scartaRecord = true;
                }
            }
            continue;
        }
        // A name line. While a file is open its records go on into it; the stray name is reported.
        if (corrente || scartaRecord) {
            esito.problemi << QStringLiteral("Nome di file %1 prima della fine del file precedente").arg(testo);
            continue;
        }
        const bool atteso = platform::ProgramFolder::isBareName(testo)
                            && nomiAttesi.contains(testo, Qt::CaseInsensitive);
        if (!atteso) {
            esito.problemi << QStringLiteral("Nome di file non atteso nella risposta: %1").arg(testo);
            scartaRecord = true;
            continue;
        }
        auto file = std::make_unique<QSaveFile>(platform::ProgramFolder::file(testo));
        if (!file->open(QIODevice::WriteOnly)) {
            esito.problemi << QStringLiteral("Impossibile creare il file %1: %2").arg(testo, file->errorString());
            scartaRecord = true;
            continue;
        }
        corrente = std::move(file);
        nomeCorrente = testo;
    }
    if (corrente) {
        // The server ends every file with "EOF": a file without it is a cut reply.
        esito.problemi << QStringLiteral("File %1 incompleto: manca la riga EOF").arg(nomeCorrente);
        corrente->cancelWriting();
        corrente.reset();
    }
    return esito;
}

qint16 ContaOccorrenze(QString& testo, const QString& cosa, bool binario)
{
    QString cercato = cosa;
    if (!binario) {
        testo = testo.toUpper();
        cercato = cercato.toUpper();
    }
    if (cercato.isEmpty())
        return 0;
    qint16 conta = 0;
    const int lunghezza = testo.size();
    int pos = 0;
    while (pos < lunghezza) {
        const int trovato = testo.indexOf(cercato, pos);
        if (trovato < 0)
            break;
        ++conta;
        pos = trovato + cercato.size();
    }
    return conta;
}

bool FileVuoto(const QString& percorso)
{
    QFileInfo info(percorso);
    if (!info.exists())
        return true;
    return info.size() == 0;
}

bool FileConRighe(const QString& percorso)
{
    QFile file(percorso);
    if (!file.exists())
        throw Errore(Errore::FileNonTrovato, QStringLiteral("File non trovato: ") + percorso);
    if (!file.open(QIODevice::ReadOnly))
        throw Errore(Errore::PermessoNegato, QStringLiteral("Impossibile aprire ") + percorso + QStringLiteral(": ")
                                                 + file.errorString());
    return !file.atEnd();
}
