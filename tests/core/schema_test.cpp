// Checks the empty database that the build makes from resources/schema: every table and saved
// query the program names exists, the reference tables keep their keys leading with the right
// kinds and column counts, the application row lines up with the operator row by position, the
// views run and give the columns their readers use, and keys and column types behave as the
// program expects.
#include "core/SedeOccasionale.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace {

struct Column {
    QString name;
    QString type;
    int pk = 0;   // position in the primary key, 1-based; 0 when not part of it
};

class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString copy = dir.filePath(QStringLiteral("QUORVA.mdb"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVA_EMPTY_DB), copy))
            << "no empty database at " << QUORVA_EMPTY_DB;
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
        db.setDatabaseName(copy);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    }

    void TearDown() override
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName());
    }

    static QString connectionName() { return QStringLiteral("schema_test"); }

    // Kind of object ("table" or "view") found without regard to case; empty when none.
    QString objectType(const QString& name)
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE "
                                 "AND type IN ('table', 'view')"));
        q.addBindValue(name);
        if (!q.exec() || !q.next())
            return {};
        return q.value(0).toString();
    }

    QList<Column> columns(const QString& table)
    {
        QList<Column> out;
        QSqlQuery q(db);
        // PRAGMA takes no bound values; names here come from the test's own tables.
        if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
            return out;
        while (q.next())
            out.append({q.value(1).toString(), q.value(2).toString().toUpper(), q.value(5).toInt()});
        return out;
    }

    QStringList columnNames(const QString& tableOrView)
    {
        QStringList out;
        for (const Column& c : columns(tableOrView))
            out << c.name;
        return out;
    }

    QStringList viewColumns(const QString& view)
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT * FROM \"%1\" LIMIT 0").arg(view)))
            return {};
        QStringList out;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            out << r.fieldName(i);
        return out;
    }

    bool exec(const QString& sql, const QVariantList& values = {}, QString* error = nullptr)
    {
        QSqlQuery q(db);
        if (!q.prepare(sql)) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
        for (const QVariant& v : values)
            q.addBindValue(v);
        const bool ok = q.exec();
        if (!ok && error)
            *error = q.lastError().text();
        return ok;
    }

    QVariant scalar(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return {};
        return q.value(0);
    }

    QTemporaryDir dir;
    QSqlDatabase db;
};

bool containsNoCase(const QStringList& list, const QString& name)
{
    return list.contains(name, Qt::CaseInsensitive);
}

// A data-environment command whose table or saved query is missing would fail at its first open
// (and a reference file named after it would be refused).
TEST_F(SchemaTest, EveryDataEnvironmentCommandHasItsTableOrView)
{
    const QStringList commands = {
        "Asse", "AttEcono", "Azione", "AzioneDestin", "Bacino", "Certif", "Comparto", "Comuni",
        "Comuni_Quartieri", "CorsiCompo", "CorsiOper", "CorsiProp", "CorsiSediOcc",
        "CorsiSediOccUtil", "Destin", "Domande", "Istituti", "Misura", "Orari", "Province",
        "ProvinceLoghiIndir", "Regioni", "Settore", "StatiEsteri", "TipoCompo", "TipoOper",
        "CorsiSediInteressate", "QryCompo", "QryComuniProv", "QryCorsi", "QrySediIntCorsi",
        "QrySediInteressate", "QrySediOccUtil", "QryDomandeSedLeg", "QryDomande",
        "AzioneMassimaliDurata", "AzioneMassimaliSpesa", "AzioneSpeseAmmesse", "QryATSAtt",
        "QryCorsiSottoVociSpesa", "CorsiPartner", "CorsiPartner_App", "CorsiSottoVociSpesa",
        "CorsiSottoVociSpesa_App", "Operatori", "Componenti", "CorsiOperAtt", "SottoVociSpesa",
        "QryCompoResp", "DB_T_ATECO_2007"};
    ASSERT_EQ(commands.size(), 50);
    for (const QString& name : commands) {
        const QString expected = name.startsWith(QLatin1String("Qry")) ? QStringLiteral("view")
                                                                       : QStringLiteral("table");
        EXPECT_EQ(objectType(name), expected) << name.toStdString();
    }
}

// The reference loader maps value i of a line to column i and, in update mode, matches the
// leading values against the primary key in key order, quoting text keys only: a table whose key
// does not lead, whose key kinds differ, or whose column count differs from its files loads
// values into the wrong columns or builds a filter the database refuses.
TEST_F(SchemaTest, ReferenceTablesKeepTheirKeysLeadingAndTheirColumnCounts)
{
    struct Ref {
        const char* table;
        int columns;
        QStringList key;   // "Name:T" text, "Name:N" number
    };
    const QList<Ref> refs = {
        {"Asse", 2, {"CodAsse:T"}},
        {"AttEcono", 2, {"AttEcono:N"}},
        {"Azione", 4, {"CodAsse:T", "CodMisura:T", "CodAzione:T"}},
        {"AzioneDestin", 4, {"CodAsse:T", "CodMisura:T", "CodAzione:T", "CodDest:N"}},
        {"Bacino", 4, {"CodBacino:N"}},
        {"Certif", 2, {"CodCert:N"}},
        {"Comparto", 5, {"CodSetto:N", "CodComp:N"}},
        {"Comuni", 7, {"CodComune:T"}},
        {"Comuni_Quartieri", 3, {"ComIstat:T", "Cod_Quartiere:N"}},
        {"Destin", 2, {"CodDest:N"}},
        {"Indiri", 3, {"CodQualif:T", "CodIndi:N"}},
        {"Istituti", 2, {"CodIsti:N"}},
        {"Macroambiti", 3, {"CodQualif:T", "SiglaProv:T"}},
        {"MacroambitiSettComp", 4, {"CodQualif:T", "SiglaProv:T", "CodSetto:N", "CodComp:N"}},
        {"Misura", 3, {"CodAsse:T", "CodMisura:T"}},
        {"Orari", 2, {"CodOra:N"}},
        {"ParamAC", 5, {"DurataTotIter:N"}},
        {"Province", 4, {"Prov:T"}},
        {"ProvinceLoghiIndir", 7, {"Prov:T"}},
        {"Qualifi", 4, {"CodQualif:T"}},
        {"Regioni", 2, {"Regione:T"}},
        {"Settore", 3, {"CodSetto:N"}},
        {"StatiEsteri", 3, {"CodStato:T"}},
        {"TipoCompo", 2, {"TipoCompo:T"}},
        {"TipoOper", 3, {"GrupOpe:T", "TipoOper:T"}},
        // Loaded by the same rules; their keys come from the catalogue.
        {"SottoVociSpesa", 4, {"VoceSpesa:T", "SottoVoceSpesa:T"}},
        {"AzioneMassimaliSpesa", 10,
         {"CodAsse:T", "CodMisura:T", "CodAzione:T", "GruppoSpesa:N", "CodiceSpesa:N"}},
        {"AzioneMassimaliDurata", 5, {"CodAsse:T", "CodMisura:T", "CodAzione:T"}},
        {"AzioneSpeseAmmesse", 5,
         {"CodAsse:T", "CodMisura:T", "CodAzione:T", "GruppoSpesa:N", "CodiceSpesa:N"}},
        {"DB_T_ATECO_2007", 3, {"ID_ATECO:N"}},
        {"Operatori", 7, {"GrupOpe:T", "Operatore:N"}},
        {"Scolari", 2, {"CodScol:N"}},
    };
    for (const Ref& ref : refs) {
        const QString table = QString::fromLatin1(ref.table);
        SCOPED_TRACE(ref.table);
        ASSERT_EQ(objectType(table), QStringLiteral("table"));
        const QList<Column> cols = columns(table);
        EXPECT_EQ(cols.size(), ref.columns);
        EXPECT_LE(cols.size(), 51);   // the loader handles at most 51 values a line
        int keyParts = 0;
        for (const Column& c : cols)
            keyParts += c.pk > 0 ? 1 : 0;
        EXPECT_EQ(keyParts, ref.key.size());
        for (int i = 0; i < ref.key.size() && i < cols.size(); ++i) {
            const QStringList nameKind = ref.key[i].split(QLatin1Char(':'));
            EXPECT_EQ(cols[i].name, nameKind[0]);
            EXPECT_EQ(cols[i].pk, i + 1) << cols[i].name.toStdString();
            const bool text = cols[i].type.startsWith(QLatin1String("TEXT"));
            EXPECT_EQ(text, nameKind[1] == QLatin1String("T")) << cols[i].name.toStdString();
        }
    }
}

// A new application copies CorsiOper column i (from the third) into Domande column i + 3: one
// column out of place there shifts every later value of the operator into the wrong field.
TEST_F(SchemaTest, DomandeOperatorBlockLinesUpWithCorsiOperByPosition)
{
    const QStringList oper = columnNames(QStringLiteral("CorsiOper"));
    const QStringList doma = columnNames(QStringLiteral("Domande"));
    ASSERT_EQ(oper.size(), 25);
    ASSERT_GE(doma.size(), oper.size() + 3);

    const QStringList expectedOper = {
        "GrupOpe", "Operatore", "Denominazione", "TipoOper", "CodFisc", "LegNome", "LegComNasc",
        "LegProvNasc", "LegGGNasc", "LegMMNasc", "LegAAAANasc", "ProvCCIAA", "CodCCIAA",
        "AnnoCCIAA", "AttEcono", "PartitaIVA", "Corrispondenza", "ContABI", "ContDesBanca",
        "ContCAB", "ContAge", "ContIndirAge", "ContNumCC", "ContIntCC", "ContCIN"};
    for (int i = 0; i < expectedOper.size(); ++i)
        EXPECT_EQ(oper[i], expectedOper[i]) << "CorsiOper column " << i;

    // The first five columns of Domande are its key part, in any order among themselves.
    const QStringList keyPart = {"NumDoma", "GrupOpe", "Operatore", "PROV", "Domanda"};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(containsNoCase(keyPart, doma[i])) << "Domande column " << i;

    for (int i = 2; i < oper.size(); ++i) {
        const QString expected = oper[i] == QLatin1String("Denominazione")
                                     ? QStringLiteral("DenominazioneOp")
                                     : oper[i];
        EXPECT_EQ(doma[i + 3].toLower(), expected.toLower())
            << "CorsiOper column " << i << " lands in Domande column " << i + 3;
    }
}

// The same alignment exercised the way the application chooser uses it: every value of an
// operator row copied by position must arrive in the same-named column of the application.
TEST_F(SchemaTest, PositionalCopyOfAnOperatorRowFillsTheSameNamedColumns)
{
    const QList<Column> oper = columns(QStringLiteral("CorsiOper"));
    QVariantList values;
    QStringList marks;
    for (const Column& c : oper) {
        if (c.type.startsWith(QLatin1String("INTEGER")))
            values << QVariant(int(values.size()) + 100);
        else
            values << QVariant(QStringLiteral("v%1").arg(values.size()));
    }
    values[0] = QStringLiteral("A");
    for (int i = 0; i < oper.size(); ++i)
        marks << QStringLiteral("?");
    QString error;
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO CorsiOper VALUES (%1)").arg(marks.join(',')), values,
                     &error))
        << error.toStdString();

    const QStringList doma = columnNames(QStringLiteral("Domande"));
    QStringList setters;
    QVariantList copied;
    for (int i = 2; i < oper.size(); ++i) {
        setters << QStringLiteral("\"%1\" = ?").arg(doma[i + 3]);
        copied << values[i];
    }
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda) "
                                    "VALUES (7, 'A', 100, '001', 1)")));
    copied << 7;
    ASSERT_TRUE(exec(QStringLiteral("UPDATE Domande SET %1 WHERE NumDoma = ?").arg(setters.join(", ")),
                     copied, &error))
        << error.toStdString();

    for (int i = 2; i < oper.size(); ++i) {
        const QString target = oper[i].name == QLatin1String("Denominazione") ? QStringLiteral("DenominazioneOp")
                                                                         : oper[i].name;
        EXPECT_EQ(scalar(QStringLiteral("SELECT \"%1\" FROM Domande WHERE NumDoma = 7").arg(target)),
                  values[i])
            << target.toStdString();
    }
}

// A view that names a missing table or column fails only when it is read; every view must run.
TEST_F(SchemaTest, EveryViewCanBeRead)
{
    QSqlQuery list(db);
    ASSERT_TRUE(list.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'")));
    int views = 0;
    while (list.next()) {
        const QString view = list.value(0).toString();
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(view)))
            << view.toStdString() << ": " << q.lastError().text().toStdString();
        ++views;
    }
    EXPECT_GT(views, 0);
}

// The views tell an occasional site by its code as SedeOccasionale does, but as a number written in
// their SQL: a boundary changed on one side and not the other lists a site as the operator's own
// in one place and as occasional in another. Every comparison of a site code with a number in
// the views must draw PrimaSedeOccasionale's boundary; the views known to hold the rule must
// still be found holding it, so that a rule reworded out of the search fails here too.
TEST_F(SchemaTest, ViewsTellAnOccasionalSiteByTheProgramsBoundary)
{
    static const QRegularExpression comparison(QStringLiteral("\\bSedeInteressata\\s*(<=|>=|<|>)\\s*(\\d+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    QSqlQuery list(db);
    ASSERT_TRUE(list.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view' ORDER BY name")));
    QStringList holdingTheRule;
    while (list.next()) {
        const QString view = list.value(0).toString();
        for (const QRegularExpressionMatch& m : comparison.globalMatch(list.value(1).toString())) {
            const QString op = m.captured(1);
            // The first code of an occasional site, whether the comparison is strict or not.
            const qint64 first = m.captured(2).toLongLong() + (op == QLatin1String("<=") || op == QLatin1String(">") ? 1 : 0);
            EXPECT_EQ(first, PrimaSedeOccasionale) << view.toStdString() << ": " << m.captured(0).toStdString();
            holdingTheRule << view;
        }
    }
    holdingTheRule.removeDuplicates();
    EXPECT_EQ(holdingTheRule, (QStringList{QStringLiteral("QryCompoResp"), QStringLiteral("QrySediIntCorsi")}));
}

// The readers address view columns by these names (qualified ones included); a name that the
// view spells otherwise is a field that is not found at run time.
TEST_F(SchemaTest, ViewsGiveTheColumnsTheirReadersUse)
{
    struct Case {
        const char* view;
        QStringList columns;
    };
    const QList<Case> cases = {
        {"QryComuniProv", {"CodComune", "Denominazione", "Cap", "SigProv", "Descrizione"}},
        {"QryCompo",
         {"GrupOpe", "Operatore", "Componente", "TipoCompo", "CorsiCompo.Denominazione", "CodComune",
          "Cap", "CodBacino", "Indirizzo", "Pref", "Tel", "PrefFax", "Fax", "StatoEstero",
          "CittaEstero", "Email", "Riferimento", "Prov"}},
        {"QrySediOccUtil",
         {"CorsiSediOccUtil.SedeOcc", "CorsiSediOcc.SedeOcc", "GrupOpe", "Operatore", "TipoCompo",
          "CorsiSediOcc.Denominazione", "CodComune", "Cap", "CodBacino", "Indirizzo", "Pref", "Tel",
          "PrefFax", "Fax", "Email", "Riferimento", "Prov"}},
        {"QryDomande",
         {"NumDoma", "Domanda", "DomandaStampata", "DomandaTrasmessa", "ContIBAN", "Descrizione",
          "Denominazione", "TipoCompo", "QryCompo.Indirizzo", "COD_GRUPPO", "DESCR_GRUPPO"}},
        {"QryDomandeSedLeg",
         {"GrupOpe", "Operatore", "NumDoma", "SedeInteressata", "CorsiOper.Denominazione",
          "CodComune", "QryComuniProv.Denominazione", "SigProv", "Cap", "Indirizzo", "Pref", "Tel",
          "PrefFax", "Fax", "StatoEstero", "CittaEstero", "Riferimento", "Email", "Componente",
          "ProvCCIAA", "CodCCIAA", "AnnoCCIAA", "ATIATS", "DESCR_GRUPPO", "COD_GRUPPO"}},
        {"QrySediInteressate",
         {"GrupOpe", "Operatore", "NumDoma", "SedeInteressata", "TipoCompo",
          "CorsiSediInteressate.Denominazione", "QrySediInteressate.TipoCompo.Descrizione",
          "CodComune", "QryComuniProv.Denominazione", "SigProv", "QryComuniProv.Cap",
          "CorsiSediInteressate.Cap", "QryComuniProv.Descrizione", "Indirizzo", "Tel", "Fax",
          "StatoEstero", "CittaEstero", "Riferimento", "Email", "DataAccreditamento", "MA_nCert",
          "MFO_Data"}},
        {"QryATSAtt", {"NumDoma", "GrupOpe", "Operatore", "Denominazione", "Capofila", "Componente"}},
        {"QryCompoResp",
         {"SedeInteressata", "CorsiSediInteressate.Denominazione", "TipoCompo", "Indirizzo",
          "GrupOpe", "Operatore", "NumDoma", "SedeOcc", "Prov"}},
        {"QryCorsi",
         {"Guid", "NumDoma", "GrupOpe", "Operatore", "SedeInteressata", "Corso", "CompoResp",
          "DesQualif", "Param74P", "Delega2", "CodInd6", "DesAsse", "DesMisura", "DesAzione",
          "DesDest", "DesScol", "DesSetto", "DesComp", "DesOra", "DesCert", "TipoCompo"}},
        {"QrySediIntCorsi",
         {"NumDoma", "GrupOpe", "Operatore", "SedeInteressata", "Componente", "TipoCompo",
          "CorsiSediInteressate.Denominazione", "CorsiCompo.Denominazione",
          "QryComuniProv.Denominazione", "CodComune", "Cap", "CodBacino", "Descrizione", "Indirizzo",
          "Tel", "Fax", "Email", "Riferimento", "CompoResp"}},
        {"QryCorsiSottoVociSpesa",
         {"NumDoma", "GrupOpe", "Operatore", "SedeInteressata", "Corso", "VoceSpesa",
          "SottoVoceSpesa", "Descrizione", "Delega", "Selezionato"}},
    };
    for (const Case& c : cases) {
        const QStringList have = viewColumns(QString::fromLatin1(c.view));
        for (const QString& col : c.columns)
            EXPECT_TRUE(containsNoCase(have, col)) << c.view << " lacks " << col.toStdString();
    }
}

// Keys must refuse a second row with the same key, and text keys must compare without regard
// to case ("a" and "A" are the same operator group).
TEST_F(SchemaTest, KeysRefuseDuplicatesIgnoringCaseOfText)
{
    struct Case {
        const char* name;
        const char* first;
        const char* second;
    };
    const QList<Case> cases = {
        {"application number", "INSERT INTO Domande (NumDoma) VALUES (5)",
         "INSERT INTO Domande (NumDoma) VALUES (5)"},
        {"operator, group in other case", "INSERT INTO CorsiOper (GrupOpe, Operatore) VALUES ('a', 1)",
         "INSERT INTO CorsiOper (GrupOpe, Operatore) VALUES ('A', 1)"},
        {"site of an application",
         "INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata) VALUES (5, 1000)",
         "INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata) VALUES (5, 1000)"},
        {"ATS member with the same component",
         "INSERT INTO CorsiOperAtt (NumDoma, GrupOpe, Operatore, Componente) VALUES (5, 'B', 2, 3)",
         "INSERT INTO CorsiOperAtt (NumDoma, GrupOpe, Operatore, Componente) VALUES (5, 'b', 2, 3)"},
        {"municipality code in other case", "INSERT INTO Comuni (CodComune) VALUES ('a001')",
         "INSERT INTO Comuni (CodComune) VALUES ('A001')"},
        {"partner of a course with the same fiscal code",
         "INSERT INTO CorsiPartner (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, CodFiscale) "
         "VALUES (5, 'A', 1, 1, '0001', 'rssmra80a01l219x')",
         "INSERT INTO CorsiPartner (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, CodFiscale) "
         "VALUES (5, 'A', 1, 1, '0001', 'RSSMRA80A01L219X')"},
        {"course code within a site",
         "INSERT INTO CorsiProp (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso) VALUES (5, 'A', 1, 1, '0001')",
         "INSERT INTO CorsiProp (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso) VALUES (5, 'A', 1, 1, '0001')"},
        {"component of an operator",
         "INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente) VALUES ('A', 1, 1)",
         "INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente) VALUES ('A', 1, 1)"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_TRUE(exec(QString::fromLatin1(c.first), {}, &error)) << c.name << ": " << error.toStdString();
        EXPECT_FALSE(exec(QString::fromLatin1(c.second))) << c.name;
    }
    // One operator may stand twice in an ATS with two different accredited components.
    EXPECT_TRUE(exec(QStringLiteral(
        "INSERT INTO CorsiOperAtt (NumDoma, GrupOpe, Operatore, Componente) VALUES (5, 'B', 2, 4)")));
    // Text comparisons on codes ignore case in conditions too.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CorsiOper WHERE GrupOpe = ?"), {"A"}).toInt(), 1);
}

// Whole-number columns take a number given as text (the loaders hand fields over as text) but
// refuse an empty or non-numeric value; otherwise a blank registry
// line would store a row with empty codes instead of failing its load.
TEST_F(SchemaTest, NumericColumnsConvertNumbersGivenAsTextAndRefuseOthers)
{
    QString error;
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc) "
                                    "VALUES (?, ?, ?, ?)"),
                     {"A", "12", " 3", "1001"}, &error))
        << error.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(Operatore) || typeof(Componente) || typeof(SedeOcc) "
                                    "FROM CorsiSediOccUtil")).toString(),
              QStringLiteral("integerintegerinteger"));

    const QList<QVariantList> refused = {
        {"A", "", "1", "1002"},
        {"A", "12", "x", "1003"},
        {"A", "12", "1", QVariant()},
    };
    for (const QVariantList& row : refused)
        EXPECT_FALSE(exec(QStringLiteral("INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc) "
                                         "VALUES (?, ?, ?, ?)"),
                          row))
            << row[1].toString().toStdString() << "/" << row[2].toString().toStdString();

    // A single whole-number key must not make up a value for a Null.
    EXPECT_FALSE(exec(QStringLiteral("INSERT INTO CorsiSediOcc (SedeOcc) VALUES (?)"), {QVariant()}));
    EXPECT_FALSE(exec(QStringLiteral("INSERT INTO Domande (NumDoma) VALUES (NULL)")));
}

// A fresh application (Corrispondenza 0, no activity group) must still be listed by QryDomande,
// with Nulls in the looked-up columns; an inner join would hide it from the chooser.
TEST_F(SchemaTest, QryDomandeListsANewApplicationWithNullLookups)
{
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo, "
                                    "Denominazione, Indirizzo) VALUES ('A', 1, 1, 'SL', 'Sede', 'Via 1')")));
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, "
                                    "Corrispondenza, AttEcono) VALUES (10, 'A', 1, '001', 1, 0, 0)")));
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, "
                                    "Corrispondenza, AttEcono) VALUES (11, 'A', 1, '001', 2, 1, 0)")));
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT NumDoma, Denominazione, TipoCompo, \"QryCompo.Indirizzo\", "
                                      "DomandaStampata FROM QryDomande ORDER BY NumDoma")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 10);
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_TRUE(q.value(2).isNull());
    EXPECT_TRUE(q.value(3).isNull());
    EXPECT_EQ(q.value(4).toInt(), 0);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 11);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Sede"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("SL"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("Via 1"));
    EXPECT_FALSE(q.next());
}

// The site copy of a new application reads QrySediOccUtil: a site used by two components of the
// operator must stand twice (the insert then fails on the key and the refresh keeps one row),
// with the site's province for the refresh's province filter.
TEST_F(SchemaTest, QrySediOccUtilListsOneRowPerUseWithTheSiteProvince)
{
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO Comuni (CodComune, Denominazione, Prov) VALUES ('001001', 'X', '001')")));
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO CorsiSediOcc (SedeOcc, Denominazione, CodComune) "
                                    "VALUES (1000, 'Occ', '001001')")));
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc) "
                                    "VALUES ('A', 1, 1, 1000), ('A', 1, 2, 1000)")));
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT \"CorsiSediOcc.SedeOcc\", TipoCompo, Prov FROM QrySediOccUtil "
                                      "WHERE GrupOpe = 'a' AND Operatore = 1")));
    int rows = 0;
    while (q.next()) {
        ++rows;
        EXPECT_EQ(q.value(0).toInt(), 1000);
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("UO"));   // default for sites loaded without a type
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("001"));
    }
    EXPECT_EQ(rows, 2);
}

// The course window takes the first and last rows of a site as its first and last course, the
// print and the transmission walk the sites in the query's order, and the delegation grid lists
// sub-items by number ("2" before "10"): the views must deliver these orders, one site row per
// site whatever the number of its courses.
TEST_F(SchemaTest, CourseViewsDeliverTheirRowsInTheOrderTheirReadersWalk)
{
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, "
                                    "TipoCompo, Denominazione) VALUES (5, 1000, 'A', 1, 'UO', 'Occ'), "
                                    "(5, 2, 'A', 1, 'UL', 'Due'), (5, 1, 'A', 1, 'SL', 'Uno'), (5, 3, 'A', 1, 'UL', 'Tre')")));
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, Denominazione) "
                                    "VALUES ('A', 1, 1, 'Reg uno'), ('A', 1, 2, 'Reg due')")));
    QString error;
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO CorsiProp (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, CompoResp) "
                                    "VALUES (5, 'A', 1, 1000, '0002', 2), (5, 'A', 1, 1000, '0001', 2), "
                                    "(5, 'A', 1, 1, '0010', NULL), (5, 'A', 1, 1, '0002', NULL), "
                                    "(5, 'A', 1, 7, '0001', NULL)"),
                     {}, &error))
        << error.toStdString();

    QStringList courses;
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT SedeInteressata, Corso, TipoCompo FROM QryCorsi WHERE NumDoma = 5")));
    while (q.next())
        courses << q.value(0).toString() + '/' + q.value(1).toString() + '/' + q.value(2).toString();
    EXPECT_EQ(courses, QStringList({"1/0002/SL", "1/0010/SL", "7/0001/", "1000/0001/UO", "1000/0002/UO"}));

    QStringList sites;
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT SedeInteressata, Componente, \"CorsiCompo.Denominazione\", CompoResp "
                                      "FROM QrySediIntCorsi WHERE NumDoma = 5")));
    while (q.next())
        sites << QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).isNull() ? QStringLiteral("null") : q.value(3).toString()})
                     .join('/');
    // Sites 2 and 3 have no course; the occasional site shows its responsible component; the
    // courses of site 7, whose site row is missing, still give their site a row (the print and the
    // transmission would otherwise leave them out).
    EXPECT_EQ(sites, QStringList({"1/1/Reg uno/null", "7///null", "1000/2/Reg due/2"}));

    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO SottoVociSpesa VALUES ('a', '10', 'Dieci', 'S'), ('a', '2', 'Due', 'N')")));
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO CorsiSottoVociSpesa (NumDoma, GrupOpe, Operatore, SedeInteressata, "
                                    "Corso, VoceSpesa, SottoVoceSpesa) VALUES (5, 'A', 1, 1, '0002', 'a', '10'), "
                                    "(5, 'A', 1, 1, '0002', 'a', '2'), (5, 'A', 1, 1, '0002', 'a', '7')")));
    QStringList subItems;
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT SottoVoceSpesa, Descrizione FROM QryCorsiSottoVociSpesa")));
    while (q.next())
        subItems << q.value(0).toString() + '=' + (q.value(1).isNull() ? QStringLiteral("null") : q.value(1).toString());
    // Sub-item 7 is no longer in the catalogue and is still listed.
    EXPECT_EQ(subItems, QStringList({"2=Due", "7=null", "10=Dieci"}));
}

// QryCorsi takes each description by the course's code; the certification code is stored as text
// while the reference table keys it as a number, and a join that missed either kind would leave
// the course card and the prints without descriptions.
TEST_F(SchemaTest, QryCorsiTakesEveryDescriptionByCode)
{
    const QStringList reference = {
        "INSERT INTO Asse VALUES ('A', 'asse')",
        "INSERT INTO Misura VALUES ('A', '1', 'misura')",
        "INSERT INTO Azione VALUES ('A', '1', '01', 'azione')",
        "INSERT INTO Destin VALUES (3, 'destin')",
        "INSERT INTO Scolari VALUES (4, 'scol')",
        "INSERT INTO Settore VALUES (2, 'settore', '2007')",
        "INSERT INTO Comparto VALUES (2, 5, 'comparto', '2007', '')",
        "INSERT INTO Orari VALUES (1, 'orario')",
        "INSERT INTO Certif VALUES (6, 'certif')",
    };
    for (const QString& sql : reference)
        ASSERT_TRUE(exec(sql)) << sql.toStdString();
    // Codes handed over as text, the way the course window stores them.
    QString error;
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO CorsiProp (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, CodAsse, "
                                    "CodMisura, CodAzione, CodDest, CodScol, CodSetto, CodComp, CodOra, CodCert) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {"9", "A", "1", "1", "0001", "A", "1", "01", "3", "4", "2", "5", "1", "6"}, &error))
        << error.toStdString();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT DesAsse, DesMisura, DesAzione, DesDest, DesScol, DesSetto, DesComp, "
                                      "DesOra, DesCert FROM QryCorsi WHERE NumDoma = 9")));
    ASSERT_TRUE(q.next());
    QStringList got;
    for (int i = 0; i < 9; ++i)
        got << q.value(i).toString();
    EXPECT_EQ(got, QStringList({"asse", "misura", "azione", "destin", "scol", "settore", "comparto", "orario", "certif"}));
}

// The site windows show the municipality's name, province and training area beside each site,
// and the legal-seat window expects exactly one row per application with the operator's
// registered name: a wrong join or a missing legal-seat condition shows the wrong data or makes
// the window end the program ("più sedi legali").
TEST_F(SchemaTest, SiteViewsLookUpTheMunicipalityAndTheLegalSeat)
{
    const QStringList rows = {
        "INSERT INTO Province VALUES ('001', 'TO', 'TORINO', '00')",
        "INSERT INTO Bacino VALUES (1, 'AREA METROPOLITANA', '005', '')",
        "INSERT INTO Comuni (CodComune, Denominazione, Prov, Cap, CodBacino) VALUES ('001272', 'TORINO', '001', '10121', 1)",
        "INSERT INTO TipoCompo VALUES ('SL', 'SEDE LEGALE'), ('UL', 'ALTRA SEDE')",
        "INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione) VALUES ('A', 12, 'ENTE REGISTRATO')",
        "INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo) VALUES ('A', 12, 1, 'SL')",
        "INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, ATIATS, AttEcono) VALUES (20, 'A', 12, '001', 1, 'N', 0)",
        "INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, Denominazione, "
        "CodComune, Cap) VALUES (20, 1, 'A', 12, 'SL', 'SEDE', '001272', '10100'), "
        "(20, 2, 'A', 12, 'UL', 'ALTRA', '001272', NULL)",
    };
    for (const QString& sql : rows)
        ASSERT_TRUE(exec(sql)) << sql.toStdString();

    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT SedeInteressata, \"QryComuniProv.Denominazione\", SigProv, "
                                      "\"QryComuniProv.Cap\", \"CorsiSediInteressate.Cap\", \"QryComuniProv.Descrizione\", "
                                      "\"QrySediInteressate.TipoCompo.Descrizione\" FROM QrySediInteressate "
                                      "WHERE NumDoma = 20 ORDER BY SedeInteressata")));
    ASSERT_TRUE(q.next());
    QStringList first;
    for (int i = 0; i < 7; ++i)
        first << q.value(i).toString();
    EXPECT_EQ(first, QStringList({"1", "TORINO", "TO", "10121", "10100", "AREA METROPOLITANA", "SEDE LEGALE"}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("ALTRA SEDE"));
    EXPECT_FALSE(q.next());

    ASSERT_TRUE(q.exec(QStringLiteral("SELECT SedeInteressata, Componente, \"CorsiOper.Denominazione\", "
                                      "\"QryComuniProv.Denominazione\", SigProv, ATIATS FROM QryDomandeSedLeg "
                                      "WHERE GrupOpe = 'A' AND Operatore = 12 AND NumDoma = 20")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("ENTE REGISTRATO"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("TORINO"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("TO"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("N"));
    EXPECT_FALSE(q.next());
}

// The ATS grid and print show each member's name; a member that only the presenting operators'
// registry holds (the leader, before a company download) must still show its name, and a member
// row must never vanish from the list for want of a name.
TEST_F(SchemaTest, QryATSAttListsEveryMemberWithItsName)
{
    const QStringList rows = {
        "INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione) VALUES ('A', 12, 'CAPOFILA')",
        "INSERT INTO Operatori (GrupOpe, Operatore, Denominazione) VALUES ('B', 3, 'SOCIO')",
        "INSERT INTO CorsiOperAtt (NumDoma, GrupOpe, Operatore, Capofila, Componente) VALUES "
        "(30, 'A', 12, 1, 1), (30, 'B', 3, 0, 0), (30, 'C', 9, 0, 0)",
    };
    for (const QString& sql : rows)
        ASSERT_TRUE(exec(sql)) << sql.toStdString();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT GrupOpe, Denominazione FROM QryATSAtt WHERE NumDoma = 30 "
                                      "ORDER BY Capofila DESC, GrupOpe, Operatore, Componente")));
    QStringList got;
    while (q.next())
        got << q.value(0).toString() + '=' + (q.value(1).isNull() ? QStringLiteral("null") : q.value(1).toString());
    EXPECT_EQ(got, QStringList({"A=CAPOFILA", "B=SOCIO", "C=null"}));
}

} // namespace

namespace {

// Catches a view whose rows come in another order once a recordset's filter reaches it as a WHERE
// (the filter's index gives key order) than when it is read whole (the stored order): the rows are
// stored out of key order, and the filtered reading must keep the order of the whole one.
TEST_F(SchemaTest, FilteredViewsKeepTheOrderOfTheWholeView)
{
    const QStringList righe = {
        "INSERT INTO Comuni (CodComune, Denominazione, Prov) VALUES ('001001', 'X', '001')",
        "INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, CodComune) VALUES ('A', 1, 3, '001001'), "
        "('B', 9, 1, '001001'), ('A', 1, 1, '001001'), ('A', 1, 2, '001001')",
        "INSERT INTO CorsiSediOcc (SedeOcc, CodComune) VALUES (1001, '001001'), (1002, '001001'), (1003, '001001')",
        "INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc) VALUES ('A', 1, 2, 1003), "
        "('A', 1, 1, 1002), ('B', 9, 1, 1001), ('A', 1, 1, 1001)",
        "INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, CodComune) "
        "VALUES (5, 3, 'A', 1, 'SL', '001001'), (6, 1, 'A', 1, 'SL', '001001'), (5, 1, 'A', 1, 'SL', '001001'), "
        "(5, 2, 'A', 1, 'UL', '001001')",
        "INSERT INTO CorsiOperAtt (NumDoma, GrupOpe, Operatore, Capofila, Componente) VALUES (5, 'C', 3, 0, 1), "
        "(6, 'A', 1, 1, 1), (5, 'A', 1, 1, 1), (5, 'B', 2, 0, 0)",
    };
    for (const QString& r : righe) {
        QString error;
        ASSERT_TRUE(exec(r, {}, &error)) << error.toStdString();
    }
    struct Caso {
        const char* vista;
        const char* chiave;     // the column that tells the rows apart
        const char* condizione;
        QVariantList valori;
        QStringList attesi;
    };
    const Caso casi[] = {
        {"QryCompo", "Componente", "GrupOpe = ? AND Operatore = ?", {"a", 1}, {"3", "1", "2"}},
        {"QrySediOccUtil", "\"CorsiSediOcc.SedeOcc\"", "GrupOpe = ? AND Operatore = ?", {"A", 1}, {"1003", "1002", "1001"}},
        {"QrySediInteressate", "SedeInteressata", "NumDoma = ?", {5}, {"3", "1", "2"}},
        {"QryDomandeSedLeg", "SedeInteressata", "NumDoma = ?", {5}, {"3", "1"}},
        {"QryATSAtt", "GrupOpe", "NumDoma = ?", {5}, {"C", "A", "B"}},
        {"QryCompoResp", "SedeOcc", "NumDoma = ?", {5}, {"1001", "1002", "1003"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.vista);
        QStringList interi;
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(QStringLiteral("SELECT %1, CASE WHEN %2 THEN 1 ELSE 0 END FROM %3")
                                  .arg(QLatin1String(c.chiave), QLatin1String(c.condizione), QLatin1String(c.vista))));
        for (const QVariant& v : c.valori)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        while (q.next()) {
            if (q.value(1).toInt() == 1)
                interi << q.value(0).toString();
        }
        QStringList filtrati;
        ASSERT_TRUE(q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                  .arg(QLatin1String(c.chiave), QLatin1String(c.vista), QLatin1String(c.condizione))));
        for (const QVariant& v : c.valori)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        while (q.next())
            filtrati << q.value(0).toString();
        EXPECT_EQ(interi, c.attesi);
        EXPECT_EQ(filtrati, c.attesi);
    }
}

} // namespace
