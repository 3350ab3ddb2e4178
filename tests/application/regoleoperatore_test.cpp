// The rules of section 1's check against their declarations: each rule reads only the columns it
// declares, so that the store's groups (made from the declarations) hold whatever a rule reads
// together.

#include "AmbienteSezione1.h"

#include "application/Operator.h"
#include "application/RegoleOperatore.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <vector>

namespace {

// What a box holds: its text (a list: its item), its tick, whether it is enabled.
struct StatoCasella {
    QString testo;
    int voce = -1;
    bool spuntata = false;
    bool abilitata = true;
};

// The boxes of the window, by the column each shows.
class Caselle {
public:
    explicit Caselle(Operator& w) : w(w)
    {
        for (const QString& colonna : DE().CorsiDB.columns(QStringLiteral("Domande"))) {
            if (w.casellaDi(colonna))
                colonne << colonna;
        }
    }

    QHash<QString, StatoCasella> leggi() const
    {
        QHash<QString, StatoCasella> stato;
        for (const QString& colonna : colonne) {
            QWidget* c = w.casellaDi(colonna);
            StatoCasella s;
            if (auto* e = qobject_cast<QLineEdit*>(c))
                s.testo = e->text();
            else if (auto* t = qobject_cast<QPlainTextEdit*>(c))
                s.testo = t->toPlainText();
            else if (auto* l = qobject_cast<QComboBox*>(c))
                s.voce = l->currentIndex();
            else if (auto* k = qobject_cast<QCheckBox*>(c))
                s.spuntata = k->isChecked();
            else
                ADD_FAILURE() << "a box of an unknown kind for " << colonna.toStdString();
            s.abilitata = c->isEnabled();
            stato.insert(colonna, s);
        }
        return stato;
    }

    // The boxes of these columns as the state holds them, in the order of the row (a birthplace
    // emptied empties its province: the province comes after it).
    void scrivi(const QHash<QString, StatoCasella>& stato, const QStringList& soltanto) const
    {
        for (const QString& colonna : colonne) {
            if (!soltanto.contains(colonna, Qt::CaseInsensitive))
                continue;
            QWidget* c = w.casellaDi(colonna);
            const StatoCasella& s = stato[colonna];
            if (auto* e = qobject_cast<QLineEdit*>(c))
                e->setText(s.testo);
            else if (auto* t = qobject_cast<QPlainTextEdit*>(c))
                t->setPlainText(s.testo);
            else if (auto* l = qobject_cast<QComboBox*>(c))
                l->setCurrentIndex(s.voce);
            else if (auto* k = qobject_cast<QCheckBox*>(c))
                k->setChecked(s.spuntata);
            c->setEnabled(s.abilitata);
        }
    }
    void scrivi(const QHash<QString, StatoCasella>& stato) const { scrivi(stato, colonne); }

    Operator& w;
    QStringList colonne;
};

// What a rule did: its answer and the boxes it showed.
struct Esito {
    bool passa = false;
    QStringList messaggi;
    bool operator==(const Esito&) const = default;
};

class RegoleOperatoreTest : public AmbienteSezione1 {};

// Catches a rule that reads a column it does not declare: through the check's reading (refused as
// a fault of the program), or straight from a box of the window, which the declarations and the
// store's groups then miss. Each rule runs with its own boxes in each state of a table (empty, a
// whole valid row, the failing state of every rule) while every other box holds, in turn, each
// state of the table: the rule gives the same answer and the same message whatever the others hold.
TEST_F(RegoleOperatoreTest, EveryRuleReadsOnlyWhatItDeclares)
{
    Operator w(nullptr);
    const Caselle caselle(w);
    // The states, each from a whole valid row.
    const auto completa = [](Operator& o) {
        o.txtDenomi->setPlainText(QStringLiteral("OPERATORE UNO"));
        o.cmbCorrispondenza->setCurrentIndex(1);
        o.txtLegNome->setText(QStringLiteral("ROSSI MARIO"));
        o.txtcomleg->setText(QStringLiteral("ALBA"));
        o.txtProvLeg->setText(QStringLiteral("AA"));
        o.txtProvLeg->setEnabled(true);
        o.txtGGLeg->setText(QStringLiteral("01"));
        o.txtMMLeg->setText(QStringLiteral("02"));
        o.txtAAAALeg->setText(QStringLiteral("1960"));
        o.txtProvCC->setText(QStringLiteral("AA"));
        o.txtCodCC->setText(QStringLiteral("1234567"));
        o.txtAnnCC->setText(QStringLiteral("1990"));
        o.txtDomPrece->setText(QStringLiteral("123"));
        o.txtGGPrece->setText(QStringLiteral("30"));
        o.txtMMPrece->setText(QStringLiteral("01"));
        o.txtAAAAPrece->setText(QStringLiteral("2020"));
        o.cmbDomProv->setCurrentIndex(1);
        o.txtDirettiva->setText(QStringLiteral("DIRETTIVA"));
        o.txtAnnoDirettiva->setText(QStringLiteral("2019"));
        o.ckATI->setChecked(false);
    };
    const std::vector<std::pair<const char*, std::function<void(Operator&)>>> casi{
        {"whole", [](Operator&) {}},
        {"empty",
         [](Operator& o) {
             for (QLineEdit* e : o.findChildren<QLineEdit*>())
                 e->clear();
             o.txtDenomi->clear();
             for (QComboBox* l : o.findChildren<QComboBox*>())
                 l->setCurrentIndex(0);
         }},
        {"foreign birthplace",
         [](Operator& o) {
             o.txtcomleg->setText(QStringLiteral("FRANCIA"));
             o.txtProvLeg->clear();
             o.txtProvLeg->setEnabled(false);
         }},
        {"no name", [](Operator& o) { o.txtDenomi->clear(); }},
        {"no correspondence", [](Operator& o) { o.cmbCorrispondenza->setCurrentIndex(0); }},
        {"no representative", [](Operator& o) { o.txtLegNome->clear(); }},
        {"no birth province", [](Operator& o) { o.txtProvLeg->clear(); }},
        {"no birthplace",
         [](Operator& o) {
             o.txtcomleg->clear();
             o.txtProvLeg->setText(QStringLiteral("AA"));
         }},
        {"chamber of commerce in part", [](Operator& o) { o.txtCodCC->clear(); }},
        {"birth date wrong", [](Operator& o) { o.txtGGLeg->setText(QStringLiteral("31")); }},
        {"birth date in part", [](Operator& o) { o.txtAAAALeg->clear(); }},
        {"earlier date wrong",
         [](Operator& o) {
             o.txtGGPrece->setText(QStringLiteral("31"));
             o.txtMMPrece->setText(QStringLiteral("02"));
         }},
        {"earlier year", [](Operator& o) { o.txtAAAAPrece->setText(QStringLiteral("1900")); }},
        {"earlier application in part", [](Operator& o) { o.txtDirettiva->clear(); }},
        {"directive year", [](Operator& o) { o.txtAnnoDirettiva->setText(QStringLiteral("1900")); }},
        {"association without members", [](Operator& o) { o.ckATI->setChecked(true); }},
    };
    std::vector<QHash<QString, StatoCasella>> stati;
    for (const auto& [nome, prepara] : casi) {
        completa(w);
        prepara(w);
        stati.push_back(caselle.leggi());
    }

    const platform::MessageBox::Handler script = platform::MessageBox::handler();
    QStringList mostrati;
    platform::MessageBox::setHandler([&mostrati](const QString& testo, int, const QString& titolo) {
        mostrati << titolo + QLatin1Char(':') + testo;
        return platform::Msg::Ok;
    });
    const auto casella = [&w](const QString& colonna) { return w.casellaDi(colonna); };
    const QStringList domande = DE().CorsiDB.columns(QStringLiteral("Domande"));
    for (const RegoleOperatore::Regola& regola : RegoleOperatore::Regole()) {
        SCOPED_TRACE(regola.colonne.join(QLatin1Char(',')).toStdString());
        for (const QString& colonna : regola.colonne)
            EXPECT_TRUE(domande.contains(colonna, Qt::CaseInsensitive)) << colonna.toStdString() << " is no column of the row";
        QStringList difetti;
        const auto esegui = [&](const char* caso) {
            mostrati.clear();
            Esito esito;
            try {
                esito.passa = regola.verifica(w, LetturaRegola(regola.colonne, casella));
            } catch (const RegolaNonDichiarata& e) {
                difetti << QString::fromLatin1(caso) + QStringLiteral(": ") + QString::fromStdString(e.what());
            }
            esito.messaggi = mostrati;
            return esito;
        };
        bool passata = false;
        bool rifiutata = false;
        for (std::size_t s = 0; s < stati.size(); ++s) {
            caselle.scrivi(stati[s]);
            const Esito proprio = esegui(casi[s].first);
            (proprio.passa ? passata : rifiutata) = true;
            for (std::size_t altro = 0; altro < stati.size(); ++altro) {
                caselle.scrivi(stati[altro]);
                caselle.scrivi(stati[s], regola.colonne);
                const std::string caso = std::string(casi[s].first) + " beside " + casi[altro].first;
                const Esito esito = esegui(caso.c_str());
                if (esito != proprio) {
                    difetti << QString::fromStdString(caso) + QStringLiteral(": ")
                                   + (esito.passa ? QStringLiteral("passes") : QStringLiteral("refuses"))
                                   + QStringLiteral(" with ") + esito.messaggi.join(QLatin1Char('/'));
                }
            }
        }
        EXPECT_TRUE(difetti.isEmpty()) << difetti.size() << " runs, the first: "
                                       << difetti.mid(0, 3).join(QLatin1Char('\n')).toStdString();
        // The table reaches both answers of every rule.
        EXPECT_TRUE(passata);
        EXPECT_TRUE(rifiutata);
    }
    platform::MessageBox::setHandler(script);
}

} // namespace
