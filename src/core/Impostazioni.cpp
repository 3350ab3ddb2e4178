/*
 * Carries out the reads and writes of the settings that the header declares as constants.
 * Configuration-file reads first select the section on the file object, then ask for the key with
 * a default. Writes gather section, key and value into entries and hand them over in one call, so
 * they don't select a section. Per-user values go straight to the user store. Secrets join two
 * settings: the scrambled text and the one-byte key that unscrambles it.
 */
#include "core/Impostazioni.h"

#include "core/clsFileINI.h"
#include "platform/UserSettings.h"

namespace {
const QString kApp = QStringLiteral("KR");
const QString kSezioneUtente = QStringLiteral("QUORVA");

// The original's Val on a setting's text: leading blanks skipped, digits with an optional sign,
// 0 when there is no number.
long long valIntero(const QString& testo)
{
    int i = 0;
    while (i < testo.size() && (testo.at(i) == QLatin1Char(' ') || testo.at(i) == QLatin1Char('\t')))
        ++i;
    bool negativo = false;
    if (i < testo.size() && (testo.at(i) == QLatin1Char('-') || testo.at(i) == QLatin1Char('+'))) {
        negativo = testo.at(i) == QLatin1Char('-');
        ++i;
    }
    long long n = 0;
    bool decimali = false;
    bool frazioneNonZero = false;
    for (; i < testo.size(); ++i) {
        const QChar c = testo.at(i);
        if (c == QLatin1Char('.') && !decimali) {
            decimali = true;
            continue;
        }
        // isDigit() also accepts the digits of other scripts, which the subtraction of '0' below
        // would turn into wrong values; the second test ends the number there.
        if (!c.isDigit() || c.unicode() > '9')
            break;
        if (decimali)
            frazioneNonZero = frazioneNonZero || c != QLatin1Char('0');
        else if (n < 1000000000000LL)
            n = n * 10 + (c.unicode() - '0');
    }
    // "0.5" is a number other than zero: the flag is on.
    if (n == 0 && frazioneNonZero)
        n = 1;
    return negativo ? -n : n;
}
} // namespace

namespace Impostazioni {

QString VoceIni::leggi() const
{
    return leggi(gFileINI());
}

QString VoceIni::leggi(const QString& altroPredefinito) const
{
    // The section is state of the shared file object, so it is set before each read, whatever the
    // previous access left there.
    clsFileINI& file = gFileINI();
    file.setSezione(QString::fromLatin1(sezione));
    return file.Leggi(QString::fromLatin1(chiave), altroPredefinito);
}

qint32 VoceIni::scrivi(const QString& valore) const
{
    return scrivi(gFileINI(), valore);
}

QString VoceIni::leggi(clsFileINI& file) const
{
    file.setSezione(QString::fromLatin1(sezione));
    return file.Leggi(QString::fromLatin1(chiave), QString::fromUtf8(predefinito));
}

qint32 VoceIni::scrivi(clsFileINI& file, const QString& valore) const
{
    return scriviInsieme(file, {{*this, valore}});
}

qint32 scriviInsieme(std::initializer_list<ValoreIni> valori)
{
    return scriviInsieme(gFileINI(), valori);
}

qint32 scriviInsieme(clsFileINI& file, std::initializer_list<ValoreIni> valori)
{
    // Each entry owns copies of its texts, since a ValoreIni only refers to its setting.
    QList<platform::IniFile::Entry> chiavi;
    for (const ValoreIni& v : valori)
        chiavi.append({QString::fromLatin1(v.voce.sezione), QString::fromLatin1(v.voce.chiave), v.valore});
    return file.ScriviInsieme(chiavi);
}

namespace {
// The group is trimmed so that "A" and "A " lead to the same key.
QString nomeOperatore(const char* chiave, const QString& grupOpe, qint32 operatore)
{
    return QString::fromLatin1(chiave) + QLatin1Char('_') + grupOpe.trimmed() + QLatin1Char('_')
        + QString::number(operatore);
}
} // namespace

QString VoceIniOperatore::leggi(const QString& grupOpe, qint32 operatore) const
{
    clsFileINI& file = gFileINI();
    file.setSezione(QString::fromLatin1(sezione));
    return file.Leggi(nomeOperatore(chiave, grupOpe, operatore), QString::fromUtf8(predefinito));
}

qint32 VoceIniOperatore::scrivi(const QString& grupOpe, qint32 operatore, const QString& valore) const
{
    return gFileINI().ScriviInsieme(
        {{QString::fromLatin1(sezione), nomeOperatore(chiave, grupOpe, operatore), valore}});
}

QString VoceUtente::leggi() const
{
    return leggi(QString::fromUtf8(predefinito));
}

QString VoceUtente::leggi(const QString& altroPredefinito) const
{
    return platform::UserSettings::read(kApp, kSezioneUtente, QString::fromLatin1(nome), altroPredefinito);
}

void VoceUtente::scrivi(const QString& valore) const
{
    platform::UserSettings::write(kApp, kSezioneUtente, QString::fromLatin1(nome), valore);
}

// "1", "-1" and "0.5" are on; "0", "" and "abc" are off.
bool VoceUtente::attiva() const
{
    return valIntero(leggi()) != 0;
}

// Blanks around the number are accepted: " 31 " gives 31, while "", "-1" and "256" give false and
// leave chiave untouched.
bool chiaveCredenziale(quint8& chiave)
{
    bool ok = false;
    const uint n = CHIAVE.leggi().trimmed().toUInt(&ok);
    if (!ok || n > 255)
        return false;
    chiave = static_cast<quint8>(n);
    return true;
}

} // namespace Impostazioni

#include "core/Inizializza.h"
#include "platform/Errore.h"

namespace Impostazioni {

QString leggiSegreto(const VoceIni& voce)
{
    const QString scritto = voce.leggi();
    // Tested before the key is read, so an installation with no secret stored needs no CHIAVE.
    if (scritto.isEmpty())
        return QString();
    quint8 chiave = 0;
    if (!chiaveCredenziale(chiave))
        throw Errore(Errore::Fallimento,
                     QStringLiteral("Chiave della credenziale mancante o non valida ([CONNESSIONE] CHIAVE)."));
    return Decripta(scritto, chiave);
}

// Decripta XORs each byte with the key: with key 1, "A" (65) becomes "@" (64), and a second pass
// gives "A" again.
QString scrambleCredential(const QString& plain, quint8 key)
{
    // The scrambling is its own inverse.
    return Decripta(plain, key);
}

} // namespace Impostazioni
