#include "core/DataEnvironment.h"

#include "platform/Errore.h"


namespace {

// The commands the program names, in the data environment's collection order. Every other table
// or view of the file (the reference tables the loader fills by name) follows in name order.
const char* const kOrdine[] = {
    "Asse", "AttEcono", "Azione", "AzioneDestin", "Bacino", "Certif", "Comparto", "Comuni",
    "Comuni_Quartieri", "CorsiCompo", "CorsiOper", "CorsiProp", "CorsiSediOcc", "CorsiSediOccUtil",
    "Destin", "Domande", "Istituti", "Misura", "Orari", "Province", "ProvinceLoghiIndir", "Regioni",
    "Settore", "StatiEsteri", "TipoCompo", "TipoOper", "CorsiSediInteressate", "QryCompo",
    "QryComuniProv", "QryCorsi", "QrySediIntCorsi", "QrySediInteressate", "QrySediOccUtil",
    "QryDomandeSedLeg", "QryDomande", "AzioneMassimaliDurata", "AzioneMassimaliSpesa",
    "AzioneSpeseAmmesse", "QryATSAtt", "QryCorsiSottoVociSpesa", "CorsiPartner", "CorsiPartner_App",
    "CorsiSottoVociSpesa", "CorsiSottoVociSpesa_App", "Operatori", "Componenti", "CorsiOperAtt",
    "SottoVociSpesa", "QryCompoResp", "DB_T_ATECO_2007",
};

// The objects of the open file in collection order, as they are stored.
QStringList oggettiDelFile(const platform::Database& db)
{
    QStringList tutti = db.tables() + db.views();
    tutti.removeIf([](const QString& n) { return n.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive); });
    QStringList ordinati;
    for (const char* nome : kOrdine) {
        for (const QString& n : tutti) {
            if (n.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) {
                ordinati << n;
                break;
            }
        }
    }
    QStringList altri;
    for (const QString& n : tutti) {
        if (!ordinati.contains(n, Qt::CaseInsensitive))
            altri << n;
    }
    altri.sort(Qt::CaseInsensitive);
    return ordinati + altri;
}

} // namespace

platform::Recordset* DataEnvironment::trova(const QString& command)
{
    if (m_nomi.isEmpty() && CorsiDB.isOpen())
        reimposta();
    auto it = m_perNome.find(command.toLower());
    return it == m_perNome.end() ? nullptr : it->second.get();
}

platform::Recordset& DataEnvironment::rs(const QString& command)
{
    if (platform::Recordset* r = trova(command))
        return *r;
    throw Errore(3265, QStringLiteral("Impossibile trovare l'oggetto \"%1\" nel data environment.").arg(command));
}

QStringList DataEnvironment::comandi() const
{
    return m_nomi;
}

void DataEnvironment::reimposta()
{
    // The commands follow the file's tables and views; a command that the file no longer holds
    // keeps its recordset (a routine may still hold it) but leaves the collection.
    if (CorsiDB.isOpen()) {
        const QStringList nomi = oggettiDelFile(CorsiDB);
        m_nomi = nomi;
        for (const QString& n : nomi) {
            auto& slot = m_perNome[n.toLower()];
            if (!slot)
                slot = std::make_unique<platform::Recordset>(&CorsiDB);
        }
    }
    for (const QString& n : m_nomi)
        m_perNome[n.toLower()]->setConnection(&CorsiDB);
    gRsAppoggio().setConnection(&CorsiDB);
}

void DataEnvironment::chiudiTutti()
{
    for (auto& [nome, r] : m_perNome) {
        if (r->isOpen())
            r->close();
    }
    if (gRsAppoggio().isOpen())
        gRsAppoggio().close();
}

DataEnvironment& DE()
{
    static DataEnvironment de;
    return de;
}

platform::Recordset& gRsAppoggio()
{
    static platform::Recordset rs(&DE().CorsiDB);
    return rs;
}
