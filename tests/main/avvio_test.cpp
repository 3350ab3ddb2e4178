#include "main/Avvio.h"
#include "core/AttesaBaseDati.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "main/MDI_Main.h"
#include "main/Main.h"
#include "main/SplashScreen.h"
#include "core/clsFileINI.h"
#include "platform/Busy.h"
#include "platform/Database.h"
#include "platform/DatabaseLock.h"
#include "platform/EndProgram.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"

#include "main/ChiusuraAvvio.h"
#include "support/BackgroundOpen.h"
#include "support/FileLimits.h"
#include "support/HeldDatabase.h"
#include "support/HeldUntilWaitWindow.h"
#include "support/ModalScript.h"
#include "support/OtherUser.h"
#include "support/PermissionBits.h"
#include "support/SampleRegistry.h"
#include "support/SymbolicLinks.h"
#include "support/ScriptedMessages.h"
#include "support/TempProgramFolder.h"
#include "support/UnwritableDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <optional>

namespace Msg = platform::Msg;

namespace {

QString iniAvvio(const QString& tipo, const QString& versione, const QString& database, const QString& numDoma = "0",
                 const QString& provider = "QSQLITE")
{
    return QStringLiteral("[Installazione]\nTipo=%1\nVersione=%2\nPROVIDER=%3\n"
                          "[BaseDati]\nDatabase=%4\nNFileDB=QUORVA.mdb\nNumDoma=%5\n"
                          "[CONNESSIONE]\nNREG=https://127.0.0.1:1/servizi/nreg\n"
                          "[Help]\nFILEHELP=aiuto.html\n")
        .arg(tipo, versione, provider, database, numDoma);
}

// A database file that already holds an operator registry (so no first-run load runs) and the
// given applications.
void preparaDatabase(const QString& file, const QList<qint32>& domande)
{
    writeSampleRegistry(file, domande);
}

struct Caso {
    const char* nome;
    std::optional<QString> ini;                            // nullopt: no QUORVA.INI
    std::function<void(TempProgramFolder&)> prepara;
    std::function<void(TempProgramFolder&, ScriptedMessages&, ModalScript&)> attese;
    bool termina;                                          // the start-up ends the program
    std::function<void(TempProgramFolder&)> verifica;
};

void PrintTo(const Caso& caso, std::ostream* os)
{
    *os << caso.nome;
}

class AvvioTest : public ::testing::TestWithParam<Caso> {
protected:
    void TearDown() override { chiudiAvvio(); }
};

QString leggi(TempProgramFolder& f, const char* sezione, const char* chiave)
{
    return platform::IniFile::read(f.iniPath(), QLatin1String(sezione), QLatin1String(chiave), QStringLiteral("<missing>"));
}

// Catches a start-up step out of order, a branch that goes on where it must end the program (or
// ends it where it must go on), settings written at the wrong moment, and the wrong application
// made current.
TEST_P(AvvioTest, StartUpPaths)
{
    const Caso& caso = GetParam();
    TempProgramFolder folder(caso.ini);
    folder.writeFile(QStringLiteral("aiuto.html"), "<html></html>");
    if (caso.prepara)
        caso.prepara(folder);

    {
        ScriptedMessages boxes;
        ModalScript modals;
        if (caso.attese)
            caso.attese(folder, boxes, modals);
        bool terminato = false;
        try {
            Avvio::avvia();
        } catch (const platform::ProgramEnded&) {
            terminato = true;
        }
        EXPECT_EQ(terminato, caso.termina);
    }

    if (!caso.termina) {
        // A normal start ends with the start-up window unloaded and the frame shown; the frame's
        // activation closes the splash window and shows the main window.
        EXPECT_EQ(Avvio::esistente(), nullptr);
        ASSERT_NE(MDI_Main::esistente(), nullptr);
        EXPECT_TRUE(MDI_Main::esistente()->isVisible());
        EXPECT_TRUE(DE().CorsiDB.isOpen());
        MDI_Main::istanza().Form_Activate();
        EXPECT_EQ(SplashScreen::aperta(), nullptr);
        ASSERT_NE(Main::esistente(), nullptr);
        EXPECT_TRUE(Main::esistente()->isVisible());
    } else {
        EXPECT_EQ(MDI_Main::esistente(), nullptr);
    }
    if (caso.verifica)
        caso.verifica(folder);
}

// After a first run that chose "Locale" and the folder's database (holding application 10): the
// choice is in the file and the start went on with it.
void sceltaLocaleInVigore(TempProgramFolder& f)
{
    EXPECT_EQ(leggi(f, "Installazione", "Tipo"), QStringLiteral("StandAlone"));
    EXPECT_EQ(leggi(f, "BaseDati", "Database"), f.databasePath());
    EXPECT_EQ(gNumDoma, 10);
}

// The configuration file refuses the first run's choice (a full disk: the file may reach limite
// bytes): told once, the settings dialog comes again (the start cannot go on without the choice;
// it went on and reported the database as removed) and nothing of the choice is in the file; once
// the file takes it, the start goes on.
Caso primoAvvioRifiutato(const char* nome, std::function<rlim_t(const TempProgramFolder&)> limite)
{
    return {nome, iniAvvio("", "SERVER", ""), [](TempProgramFolder& f) { preparaDatabase(f.databasePath(), {10}); },
            [limite](TempProgramFolder& f, ScriptedMessages& b, ModalScript& m) {
                auto discoPieno = std::make_shared<std::unique_ptr<FileSizeLimit>>();
                b.expect(QStringLiteral("Impossibile salvare le impostazioni nel file di configurazione ") + f.iniPath(),
                         Msg::Ok, QStringLiteral("File di configurazione"), Msg::Exclamation | Msg::OkOnly);
                m.expect(QStringLiteral("Frm_Impostazioni"), [&f, &m, discoPieno, limite](QDialog& d) {
                    QCoreApplication::processEvents();
                    m.expect(QStringLiteral("cmdlg_Percorso"), ModalScript::chooseFile(f.databasePath()));
                    d.findChild<QPushButton*>(QStringLiteral("cmdSfoglia"))->click();
                    d.findChild<QPushButton*>(QStringLiteral("Cmd_Ok"))->click();
                    m.expect(QStringLiteral("Frm_Impostazioni"), [&f, discoPieno](QDialog& again) {
                        discoPieno->reset();
                        // Nothing of the refused choice is in the file; the dialog still holds it.
                        EXPECT_EQ(leggi(f, "Installazione", "Tipo"), QString());
                        EXPECT_EQ(leggi(f, "BaseDati", "Database"), QString());
                        again.findChild<QPushButton*>(QStringLiteral("Cmd_Ok"))->click();
                        return again.result();
                    });
                    // From here to the dialog's next showing the program writes nothing but the file.
                    *discoPieno = std::make_unique<FileSizeLimit>(limite(f));
                    return d.result();
                });
            },
            false,
            sceltaLocaleInVigore};
}

const Caso casi[] = {
    {"NoIniFile", std::nullopt, nullptr,
     [](TempProgramFolder&, ScriptedMessages& b, ModalScript&) {
         b.expect(QStringLiteral("Impossibile trovare il file QUORVA.INI.\r\nLa procedura verrà terminata."), Msg::Ok,
                  QStringLiteral("Errore di inizializzazione"), Msg::Critical);
     },
     true,
     [](TempProgramFolder&) {
         EXPECT_FALSE(DE().CorsiDB.isOpen());
         EXPECT_EQ(Main::esistente(), nullptr);
     }},

    {"FirstRunLocale", iniAvvio("", "SERVER", ""), [](TempProgramFolder& f) { preparaDatabase(f.databasePath(), {10}); },
     [](TempProgramFolder& f, ScriptedMessages&, ModalScript& m) {
         m.expect(QStringLiteral("Frm_Impostazioni"), [&f, &m](QDialog& d) {
             // The splash window must not stand in front of the first-run dialog.
             EXPECT_EQ(SplashScreen::aperta(), nullptr);
             QCoreApplication::processEvents();   // activation: the version is set, nothing asked
             m.expect(QStringLiteral("cmdlg_Percorso"), ModalScript::chooseFile(f.databasePath()));
             d.findChild<QPushButton*>(QStringLiteral("cmdSfoglia"))->click();
             // Nothing is written before the dialog has closed with a valid choice.
             EXPECT_EQ(leggi(f, "Installazione", "Tipo"), QString());
             d.findChild<QPushButton*>(QStringLiteral("Cmd_Ok"))->click();
             return d.result();
         });
     },
     false,
     [](TempProgramFolder& f) {
         EXPECT_EQ(leggi(f, "Installazione", "Tipo"), QStringLiteral("StandAlone"));
         EXPECT_EQ(leggi(f, "BaseDati", "Database"), f.databasePath());
         EXPECT_EQ(leggi(f, "BaseDati", "NFileDB"), QStringLiteral("QUORVA.mdb"));
         EXPECT_EQ(DE().CorsiDB.mode(), platform::Database::Mode::Exclusive);
         EXPECT_TRUE(Main::esistente()->windowTitle().endsWith(QStringLiteral(" ***SERVER***")));
         EXPECT_EQ(gNumDoma, 10);
     }},

    primoAvvioRifiutato("FirstRunRefusedByTheFile", [](const TempProgramFolder&) { return rlim_t(16); }),
    // The database's path alone would fit, the type after it would not: the database was written
    // while the box said that the file stayed as it was.
    primoAvvioRifiutato("FirstRunRefusedAfterTheFirstKey",
                        [](const TempProgramFolder& f) {
                            return rlim_t(f.readFile(QStringLiteral("QUORVA.INI")).size() + f.databasePath().size());
                        }),

    // A file named .mdb that is no database of the program is refused with a box naming it as soon
    // as it is chosen, and nothing is written; the dialog stays until a database of the program is
    // chosen.
    {"FirstRunRefusesAFileThatIsNoDatabase", iniAvvio("", "SERVER", ""),
     [](TempProgramFolder& f) {
         preparaDatabase(f.databasePath(), {10});
         f.writeFile(QStringLiteral("testo.mdb"), "non sono una base dati\r\n");
     },
     [](TempProgramFolder& f, ScriptedMessages& b, ModalScript& m) {
         b.expect(QStringLiteral("Il file ") + f.file(QStringLiteral("testo.mdb")) + QStringLiteral(" non è una base dati."),
                  Msg::Ok, QStringLiteral("Controllo dati"), Msg::Critical);
         m.expect(QStringLiteral("Frm_Impostazioni"), [&f, &m](QDialog& d) {
             QCoreApplication::processEvents();
             m.expect(QStringLiteral("cmdlg_Percorso"), ModalScript::chooseFile(f.file(QStringLiteral("testo.mdb"))));
             d.findChild<QPushButton*>(QStringLiteral("cmdSfoglia"))->click();
             EXPECT_TRUE(d.findChild<QLineEdit*>(QStringLiteral("txtDatabase"))->text().isEmpty());
             EXPECT_NE(d.result(), QDialog::Accepted);
             EXPECT_EQ(leggi(f, "Installazione", "Tipo"), QString());
             EXPECT_EQ(leggi(f, "BaseDati", "Database"), QString());
             m.expect(QStringLiteral("cmdlg_Percorso"), ModalScript::chooseFile(f.databasePath()));
             d.findChild<QPushButton*>(QStringLiteral("cmdSfoglia"))->click();
             d.findChild<QPushButton*>(QStringLiteral("Cmd_Ok"))->click();
             return d.result();
         });
     },
     false, sceltaLocaleInVigore},

    {"FirstRunInReteAsClient", iniAvvio("", "", ""),
     [](TempProgramFolder& f) {
         QDir().mkpath(f.file(QStringLiteral("rete")));
         ASSERT_TRUE(QFile::copy(f.databasePath(), f.file(QStringLiteral("rete/QUORVA.mdb"))));
         preparaDatabase(f.file(QStringLiteral("rete/QUORVA.mdb")), {10, 20});
         f.writeFile(QStringLiteral("oper.tx1"), "#A#,#12#");
     },
     [](TempProgramFolder& f, ScriptedMessages&, ModalScript& m) {
         m.expect(QStringLiteral("Frm_Impostazioni"), [&f, &m](QDialog& d) {
             m.expect(QStringLiteral("frmServerClient"), [](QDialog& v) {
                 v.findChild<QPushButton*>(QStringLiteral("optClient"))->click();
                 v.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
                 return v.result();
             });
             QCoreApplication::processEvents();   // activation: the version is asked first
             EXPECT_EQ(m.pending(), 0);
             m.expect(QStringLiteral("cmdlg_Percorso"), ModalScript::chooseFile(f.file(QStringLiteral("rete/QUORVA.mdb"))));
             d.findChild<QPushButton*>(QStringLiteral("cmdSfoglia"))->click();
             d.findChild<QRadioButton*>(QStringLiteral("opt_InRete"))->click();
             d.findChild<QPushButton*>(QStringLiteral("Cmd_Ok"))->click();
             return d.result();
         });
     },
     false,
     [](TempProgramFolder& f) {
         EXPECT_EQ(leggi(f, "Installazione", "Tipo"), QStringLiteral("Multiutenza"));
         EXPECT_EQ(leggi(f, "Installazione", "Versione"), QStringLiteral("CLIENT"));
         EXPECT_EQ(leggi(f, "BaseDati", "Database"), f.file(QStringLiteral("rete/QUORVA.mdb")));
         EXPECT_TRUE(QFile::exists(f.file(QStringLiteral("QUORVA.cli"))));
         EXPECT_FALSE(QFile::exists(f.databasePath()));
         EXPECT_TRUE(QFile::exists(f.file(QStringLiteral("oper.cli"))));
         EXPECT_EQ(DE().CorsiDB.mode(), platform::Database::Mode::Shared);
         EXPECT_TRUE(Main::esistente()->windowTitle().endsWith(QStringLiteral(" ___CLIENT___")));
         EXPECT_EQ(gNumDoma, 0);   // two applications, none remembered: the chooser decides
     }},

    {"BadTipo", iniAvvio("standalone", "SERVER", "x.mdb"), nullptr,
     [](TempProgramFolder&, ScriptedMessages& b, ModalScript&) {
         b.expect(QStringLiteral("Le impostazioni di QUORVA.INI non sono valide."), Msg::Ok,
                  QStringLiteral("Errore di inizializzazione"), Msg::Critical);
     },
     true,
     [](TempProgramFolder& f) {
         EXPECT_EQ(leggi(f, "Installazione", "Tipo"), QString());
         EXPECT_EQ(leggi(f, "BaseDati", "Database"), QString());
         EXPECT_EQ(leggi(f, "BaseDati", "NFileDB"), QString());
         EXPECT_EQ(leggi(f, "Installazione", "Versione"), QStringLiteral("SERVER"));
         EXPECT_FALSE(DE().CorsiDB.isOpen());
     }},

    {"MissingDatabase", iniAvvio("StandAlone", "SERVER", "/nessuna/cartella/QUORVA.mdb"), nullptr,
     [](TempProgramFolder&, ScriptedMessages& b, ModalScript&) {
         b.expect(QStringLiteral("File base dati non presente./nessuna/cartella/QUORVA.mdb\r\n"), Msg::Yes,
                  QStringLiteral("Imposta base dati"), Msg::YesNo + Msg::Critical);
     },
     true,
     [](TempProgramFolder& f) {
         EXPECT_EQ(leggi(f, "Installazione", "Tipo"), QString());
         EXPECT_EQ(leggi(f, "BaseDati", "Database"), QString());
     }},

    {"UnknownProvider", std::nullopt, [](TempProgramFolder& f) {
         f.writeIni(iniAvvio("StandAlone", "SERVER", f.databasePath(), "0", "Microsoft.Jet.OLEDB.4.0"));
     },
     [](TempProgramFolder&, ScriptedMessages& b, ModalScript&) {
         b.expect(QStringLiteral("Errore "), Msg::Ok, QStringLiteral("Errore di inizializzazione"), Msg::Critical);
     },
     true,
     [](TempProgramFolder& f) {
         EXPECT_FALSE(DE().CorsiDB.isOpen());
         EXPECT_EQ(leggi(f, "Installazione", "Tipo"), QStringLiteral("StandAlone"));
     }},

    {"RememberedApplication", std::nullopt, [](TempProgramFolder& f) {
         f.writeIni(iniAvvio("Multiutenza", "SERVER", f.databasePath(), "20"));
         preparaDatabase(f.databasePath(), {10, 20, 30});
     },
     nullptr, false,
     [](TempProgramFolder& f) {
         EXPECT_EQ(gNumDoma, 20);
         EXPECT_EQ(gDenominazioneOp, QStringLiteral("Ente Alfa 20"));
         EXPECT_EQ(leggi(f, "BaseDati", "NumDoma"), QStringLiteral("20"));
     }},

    // An editor saved the file as UTF-8 with its byte-order mark, readable by everyone: the
    // installation stays installed (the mark once hid the first section and made it a first run),
    // and the file, which holds the credential, becomes the owner's alone.
    {"IniWithByteOrderMark", std::nullopt, [](TempProgramFolder& f) {
         f.writeIni(iniAvvio("Multiutenza", "SERVER", f.databasePath(), "20"));
         f.writeFile(QStringLiteral("QUORVA.INI"), "\xEF\xBB\xBF" + f.readFile(QStringLiteral("QUORVA.INI")));
         QFile::setPermissions(f.iniPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
         preparaDatabase(f.databasePath(), {10, 20, 30});
     },
     nullptr, false,
     [](TempProgramFolder& f) {
         EXPECT_EQ(gTipoInstallazione, QStringLiteral("Multiutenza"));
         EXPECT_EQ(gNumDoma, 20);
         EXPECT_TRUE(f.readFile(QStringLiteral("QUORVA.INI")).startsWith("\xEF\xBB\xBF[Installazione]\r\n"));
         EXPECT_EQ(QFile::permissions(f.iniPath()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                   QFile::Permissions());
     }},

    // A download killed half-way left its hidden staging folder in the program folder.
    {"LeftoverReplyFolder", std::nullopt, [](TempProgramFolder& f) {
         f.writeIni(iniAvvio("Multiutenza", "SERVER", f.databasePath(), "10"));
         preparaDatabase(f.databasePath(), {10});
         f.writeFile(QStringLiteral(".risposta-AbCdEf/OPER.TX1"), "#A#,#12#\r\n");
     },
     nullptr, false,
     [](TempProgramFolder& f) {
         EXPECT_FALSE(QFileInfo::exists(f.file(QStringLiteral(".risposta-AbCdEf"))));
         EXPECT_EQ(gNumDoma, 10);
     }},

    {"OnlyApplication", std::nullopt, [](TempProgramFolder& f) {
         f.writeIni(iniAvvio("Multiutenza", "SERVER", f.databasePath(), "77"));
         preparaDatabase(f.databasePath(), {10});
     },
     nullptr, false,
     [](TempProgramFolder& f) {
         EXPECT_EQ(gNumDoma, 10);
         EXPECT_EQ(leggi(f, "BaseDati", "NumDoma"), QStringLiteral("10"));
         // The main window's first activation finds the application current and shows its bars.
         Main& principale = *Main::esistente();
         principale.Form_Activate();
         EXPECT_TRUE(principale.windowTitle().endsWith(QStringLiteral(" ***SERVER***")));
         EXPECT_EQ(principale.lblGrOpe->text(), QStringLiteral("A"));
         EXPECT_EQ(principale.lblCodOpe->text(), QStringLiteral("12"));
         EXPECT_EQ(principale.LblNumDoma->text(), QStringLiteral("10"));
         EXPECT_FALSE(MDI_Main::istanza().isEnabled());
     }},

    {"NoApplication", std::nullopt, [](TempProgramFolder& f) {
         f.writeIni(iniAvvio("Multiutenza", "CLIENT", f.databasePath(), "5"));
         preparaDatabase(f.databasePath(), {});
     },
     nullptr, false,
     [](TempProgramFolder& f) {
         EXPECT_EQ(gNumDoma, 0);
         EXPECT_EQ(gOperatore, QStringLiteral("0"));
         EXPECT_TRUE(gDenominazioneOp.isEmpty());
         EXPECT_EQ(leggi(f, "BaseDati", "NumDoma"), QStringLiteral("0"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Avvio, AvvioTest, ::testing::ValuesIn(casi),
                         [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

enum class TipoBaseDati { Testo, AltroProgramma, Tenuta, Bloccata, InScrittura, Chiusa, Interrotta };
struct CasoBaseDati {
    const char* nome;
    TipoBaseDati tipo;   // what the setting names: a text file, another program's database, the
                         // database held by another workstation (its lock, or its connection's
                         // transaction), the database in the middle of another workstation's
                         // write, with its journal of that workstation's user beside it, a
                         // database this user may not read, one that a workstation
                         // left mid-update when it died and this user may not write
    int risposta;
    bool azzerata;       // the installation is cleared for the next start
};

// Catches a start on a database that cannot be opened ending on the engine's sentence alone ("Il
// file non è un database del programma o è danneggiato..."), which names neither the file nor the
// setting: every start ended so until QUORVA.INI was edited by hand. The box names the file and
// [BaseDati] Database of QUORVA.INI and says what to do: a file that is no database of the program
// is chosen again at the next start on 'Sì' (on 'No' the file stays as it is), a file that is no
// database at all on 'No' (its 'Sì' offers a backup archive in its place, and 'Annulla' leaves it
// as it is); a database of the
// program that another workstation holds leaves the installation alone. Another program's database
// opens, but the start ended later on a box about a missing table that named nothing: it is told
// at once, as a file that is no database of the program. A database that another workstation's
// connection held (a long update) was called damaged and offered for the reset, whose 'Sì' forgot
// a database that was fine, and so was one the user may not read, and one that a workstation left
// in the middle of an update when it died, which this one may not write to roll the update back:
// each is told with its reason, and the installation stays. So is one in the middle of another
// workstation's write, whose journal (its user's) this user may not write: the start said that the
// database could not be written, and offered to forget it.
class AvvioBaseDatiTest : public AvvioTest {};

TEST_F(AvvioBaseDatiTest, DatabaseThatCannotBeOpenedIsNamedWithItsSetting)
{
    using Tipo = TipoBaseDati;
    const CasoBaseDati casi[] = {
        {"a text file, No", Tipo::Testo, Msg::No, true},
        {"a text file, Annulla", Tipo::Testo, Msg::Cancel, false},
        {"another program's database, Si", Tipo::AltroProgramma, Msg::Yes, true},
        {"another program's database, No", Tipo::AltroProgramma, Msg::No, false},
        {"held by another workstation", Tipo::Tenuta, Msg::Ok, false},
        {"held by another workstation's transaction", Tipo::Bloccata, Msg::Ok, false},
        {"in the middle of another workstation's write", Tipo::InScrittura, Msg::Ok, false},
        {"not readable by this user", Tipo::Chiusa, Msg::Ok, false},
        {"left mid-update, not writable by this user", Tipo::Interrotta, Msg::Ok, false},
    };
    // The start's wait for a held database runs out at once: nobody presses its Annulla here.
    const ShortCheckWait breve;
    // Another user's journal is made only by root: without it that case is skipped, with the
    // reason, once the others have run.
    QString senzaAltriUtenti;
    const bool altriUtenti = canActAsOtherUsers(&senzaAltriUtenti);
    for (const CasoBaseDati& caso : casi) {
        SCOPED_TRACE(caso.nome);
        if (caso.tipo == TipoBaseDati::InScrittura && !altriUtenti)
            continue;
        TempProgramFolder folder;
        const QString database = caso.tipo == Tipo::Testo
                                     ? folder.writeFile(QStringLiteral("testo.mdb"), "non sono una base dati\r\n")
                                     : caso.tipo == Tipo::AltroProgramma ? folder.writeForeignDatabase(QStringLiteral("altro.mdb"))
                                                                         : folder.databasePath();
        folder.writeIni(iniAvvio("Multiutenza", "SERVER", database));
        folder.writeFile(QStringLiteral("aiuto.html"), "<html></html>");
        const QByteArray ini = folder.readFile(QStringLiteral("QUORVA.INI"));
        std::optional<platform::DatabaseLock> altraPostazione;
        if (caso.tipo == Tipo::Tenuta)
            altraPostazione.emplace(database, platform::DatabaseLock::Mode::Exclusive);
        std::optional<HeldDatabase> aggiornamento;
        if (caso.tipo == Tipo::Bloccata || caso.tipo == Tipo::InScrittura) {
            aggiornamento.emplace(database,
                                  caso.tipo == Tipo::Bloccata ? HeldDatabase::Mode::Locked : HeldDatabase::Mode::Storing);
            ASSERT_TRUE(aggiornamento->held()) << aggiornamento->output().constData();
        }
        const QString giornale = database + QStringLiteral("-journal");
        if (caso.tipo == Tipo::InScrittura) {
            ASSERT_TRUE(giveToAnotherUser(giornale));
        }
        if (caso.tipo == Tipo::Chiusa) {
            ASSERT_TRUE(QFile::setPermissions(database, {}));
        }
        if (caso.tipo == Tipo::Interrotta) {
            ASSERT_TRUE(leaveMidUpdate(database));
            ASSERT_TRUE(QFile::setPermissions(database, QFile::ReadOwner));
        }

        const QString impostazione =
            QStringLiteral("Il file è indicato dall'impostazione Database della sezione [BaseDati] del file di configurazione ")
            + folder.iniPath() + QLatin1Char('.');
        const QString nonUtilizzabile =
            QStringLiteral("\r\nNon è possibile utilizzare il programma.\r\n\r\n") + impostazione;
        {
            ScriptedMessages boxes;
            switch (caso.tipo) {
            case Tipo::Testo:
                // The box offers to go on with a restored database: it is the file that cannot be
                // used as it is, not the program.
                boxes.expect(QStringLiteral("Il file ") + database + QStringLiteral(" non è una base dati.\r\nIl programma "
                                                                                   "non può utilizzarlo così com'è.\r\n\r\n")
                                 + impostazione,
                             caso.risposta, QStringLiteral("Imposta base dati"),
                             Msg::YesNoCancel | Msg::Critical | Msg::DefaultButton3);
                break;
            case Tipo::AltroProgramma:
                boxes.expect(QStringLiteral("Il file ") + database + QStringLiteral(" non è una base dati del programma (mancano: "),
                             caso.risposta, QStringLiteral("Imposta base dati"), Msg::YesNo | Msg::Critical);
                break;
            case Tipo::Tenuta:
                boxes.expect(QStringLiteral("Impossibile aprire la base dati ") + database
                                 + QStringLiteral(".\r\nLa base dati '") + database
                                 + QStringLiteral("' è in uso da un'altra postazione, che l'ha aperta in modo esclusivo."),
                             caso.risposta, QStringLiteral("Imposta base dati"), Msg::Critical);
                break;
            case Tipo::Bloccata:
            case Tipo::InScrittura:
                boxes.expect(QStringLiteral("Il file ") + database
                                 + QStringLiteral(" è in uso da un'altra postazione, che lo tiene bloccato: riprovare più "
                                                  "tardi.")
                                 + nonUtilizzabile,
                             caso.risposta, QStringLiteral("Imposta base dati"), Msg::Critical);
                break;
            case Tipo::Chiusa:
                boxes.expect(QStringLiteral("Impossibile leggere il file ") + database + QStringLiteral(" ("), caso.risposta,
                             QStringLiteral("Imposta base dati"), Msg::Critical);
                break;
            case Tipo::Interrotta:
                boxes.expect(QStringLiteral("Il file ") + database
                                 + QStringLiteral(" è rimasto a metà di un aggiornamento interrotto: deve essere aperto "
                                                  "prima da una postazione che può scriverlo.")
                                 + nonUtilizzabile,
                             caso.risposta, QStringLiteral("Imposta base dati"), Msg::Critical);
                break;
            }
            {
                // Root reads and writes any file: here the permission bits count, as for the user.
                std::optional<PermissionBitsCount> comeUtente;
                if (caso.tipo == Tipo::Chiusa || caso.tipo == Tipo::Interrotta) {
                    comeUtente.emplace();
                    ASSERT_FALSE(QFile(database).open(caso.tipo == Tipo::Chiusa ? QIODevice::ReadOnly : QIODevice::ReadWrite))
                        << "the permission bits do not count here";
                }
                if (caso.tipo == Tipo::InScrittura) {
                    comeUtente.emplace();
                    ASSERT_FALSE(QFile(giornale).open(QIODevice::ReadWrite)) << "the permission bits do not count here";
                }
                EXPECT_THROW(Avvio::avvia(), platform::ProgramEnded);
            }
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_TRUE(boxes.shown().first().text.contains(impostazione));
            // A file that is no database may be the database itself, with its header gone: its
            // box offers a backup archive as well as another database.
            if (caso.tipo == Tipo::Testo) {
                EXPECT_TRUE(boxes.shown().first().text.endsWith(
                    QStringLiteral("Se il file era la base dati del programma, premere 'Sì' per scegliere un archivio di "
                                   "salvataggio da ripristinare al posto del file, che sarà conservato nella cartella "
                                   "del programma: il programma proseguirà con la base dati ripristinata.\r\nSe "
                                   "l'impostazione indica il file sbagliato, premere 'No' per reimpostare "
                                   "l'installazione: al prossimo avvio sarà chiesto di scegliere la base dati del "
                                   "programma, e il file resta com'è.\r\nPremere 'Annulla' per lasciare tutto com'è."
                                   "\r\nCon 'No' o 'Annulla' il programma verrà terminato.")))
                    << boxes.shown().first().text.toStdString();
            } else {
                EXPECT_TRUE(boxes.shown().first().text.endsWith(QStringLiteral("Il programma verrà terminato.")));
            }
            // What each answer does: 'No' changes nothing, and the user corrects the setting.
            if (caso.tipo == Tipo::AltroProgramma) {
                EXPECT_TRUE(boxes.shown().first().text.endsWith(
                    QStringLiteral("Premere 'No' per lasciare l'impostazione com'è; in tal caso, prima di avviare di "
                                   "nuovo il programma, occorre correggere l'impostazione nel file di configurazione."
                                   "\r\nIl programma verrà terminato.")));
            }
            EXPECT_FALSE(boxes.shown().first().text.contains(QStringLiteral("danneggiata")));
        }
        EXPECT_FALSE(DE().CorsiDB.isOpen());
        if (caso.azzerata) {
            EXPECT_EQ(leggi(folder, "Installazione", "Tipo"), QString());
            EXPECT_EQ(leggi(folder, "BaseDati", "Database"), QString());
        } else {
            EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.INI")), ini);
        }
        QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
        TearDown();
    }
    if (!altriUtenti)
        GTEST_SKIP() << "the case of another workstation's write: " << senzaAltriUtenti.toStdString();
}

// Catches a start on a database that this workstation cannot write or lock where it lies (a
// folder or file made read-only, a read-only medium), in every journal mode, told in words that
// were not true, or not told: without a lock file there the start ended on "Impossibile creare o
// aprire il file di blocco ...: cartella o file inesistente." for a folder that exists, at every
// start, with no way out but editing QUORVA.INI by hand; with the lock file of an earlier open
// there, the database opened and every store failed later. The box names the file, what cannot be
// written and the setting, and offers the installation's reset on 'Sì' (the next start asks for
// the database again); 'No' leaves the installation as it is, and the box says so without words
// that read as if 'No' made the file and its folder writable: the user must.
TEST_F(AvvioBaseDatiTest, DatabaseThatCannotBeWrittenHereIsToldAndCanBeChosenAgain)
{
    for (const UnwritableCase& caso : unwritableCases()) {
        for (const int risposta : {int(Msg::Yes), int(Msg::No)}) {
            SCOPED_TRACE(caso.name);
            SCOPED_TRACE(risposta == Msg::Yes ? "Sì" : "No");
            TempProgramFolder folder;
            const UnwritableDatabase database(folder, QStringLiteral("dati/QUORVA.mdb"), caso);
            ASSERT_TRUE(database.ok());
            folder.writeIni(iniAvvio("Multiutenza", "SERVER", database.path()));
            folder.writeFile(QStringLiteral("aiuto.html"), "<html></html>");
            const QByteArray ini = folder.readFile(QStringLiteral("QUORVA.INI"));
            const QString atteso = database.reason()
                + QStringLiteral("\r\nNon è possibile utilizzare il programma.\r\n\r\n"
                                 "Il file è indicato dall'impostazione Database della sezione [BaseDati] del file di "
                                 "configurazione ")
                + folder.iniPath()
                + QStringLiteral(".\r\n\r\nPremere 'Sì' per reimpostare l'installazione: al prossimo avvio sarà chiesto di "
                                 "scegliere di nuovo la base dati del programma; eventuali dati salvati non verranno "
                                 "persi. Premere 'No' per lasciare l'impostazione com'è; in tal caso, prima di "
                                 "avviare di nuovo il programma, occorre rendere scrivibili il file della base dati e "
                                 "la sua cartella.\r\nIl programma verrà terminato.");
            {
                ScriptedMessages boxes;
                boxes.expect(atteso, risposta, QStringLiteral("Imposta base dati"), Msg::YesNo | Msg::Critical);
                {
                    // Root writes any file: here the permission bits count, as for the user.
                    const PermissionBitsCount comeUtente;
                    EXPECT_THROW(Avvio::avvia(), platform::ProgramEnded);
                }
                ASSERT_EQ(boxes.shown().size(), 1);
                EXPECT_EQ(boxes.shown().first().text, atteso);
            }
            EXPECT_FALSE(DE().CorsiDB.isOpen());
            if (risposta == Msg::Yes) {
                EXPECT_EQ(leggi(folder, "Installazione", "Tipo"), QString());
                EXPECT_EQ(leggi(folder, "BaseDati", "Database"), QString());
            } else {
                EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.INI")), ini);
            }
            TearDown();
        }
    }
}

// Where the wait window of the start stood: over the splash (which stays on top of everything, so
// that the window would be hidden behind it), over a window of the program, or alone and modal.
struct PostoAttesa {
    std::optional<bool> splashAperta;
    bool senzaGenitore = false;
    bool modale = false;
    void guarda(frmAttesaBaseDati& w)
    {
        splashAperta = SplashScreen::aperta() != nullptr;
        senzaGenitore = w.parentWidget() == nullptr;
        modale = w.isModal();
    }
    void verifica() const
    {
        ASSERT_TRUE(splashAperta.has_value());
        EXPECT_FALSE(*splashAperta) << "the wait window stood behind the splash";
        EXPECT_TRUE(senzaGenitore);
        EXPECT_TRUE(modale);
    }
};

// The start's box for a database that another workstation holds (a wait given up or run out): the
// installation stays, and the program ends.
void attendeInUso(ScriptedMessages& boxes, const QString& database)
{
    boxes.expect(QStringLiteral("Il file ") + database
                     + QStringLiteral(" è in uso da un'altra postazione, che lo tiene bloccato: riprovare più tardi.\r\n"
                                      "Non è possibile utilizzare il programma.\r\n\r\nIl file è indicato "
                                      "dall'impostazione Database della sezione [BaseDati]"),
                 Msg::Ok, QStringLiteral("Imposta base dati"), Msg::Critical);
}

// Catches the start's check of a database that it could not open (another workstation has it
// open alone) waiting with the busy pointer alone for the check's 30 s while that workstation
// writes it, under the splash: no word and no way to give up. After a moment a window says so, in
// front and alone (no window of the program stands yet), with the normal pointer. Annulla (also as
// the other workstation lets go) tells the database in use, as a wait that ran out tells it; the
// other workstation letting go gets the file checked, and the start says why it could not open it.
// The installation stays, and the program ends, either way.
TEST_F(AvvioBaseDatiTest, CheckOfADatabaseThatCannotBeOpenedWaitsInWords)
{
    for (const HeldUntilWaitWindow::Case& caso : HeldUntilWaitWindow::cases) {
        SCOPED_TRACE(caso.name);
        TempProgramFolder folder;
        const QString database = folder.databasePath();
        folder.writeIni(iniAvvio("Multiutenza", "SERVER", database));
        folder.writeFile(QStringLiteral("aiuto.html"), "<html></html>");
        const QByteArray ini = folder.readFile(QStringLiteral("QUORVA.INI"));
        const platform::DatabaseLock altraPostazione(database, platform::DatabaseLock::Mode::Exclusive);
        PostoAttesa posto;
        HeldUntilWaitWindow altra(database, caso.ending, [&posto](frmAttesaBaseDati& w) { posto.guarda(w); });
        ASSERT_TRUE(altra.held()) << altra.output().constData();
        {
            ScriptedMessages boxes;
            if (caso.givenUp()) {
                attendeInUso(boxes, database);
            } else {
                boxes.expect(QStringLiteral("Impossibile aprire la base dati ") + database
                                 + QStringLiteral(".\r\nLa base dati '") + database
                                 + QStringLiteral("' è in uso da un'altra postazione, che l'ha aperta in modo esclusivo."),
                             Msg::Ok, QStringLiteral("Imposta base dati"), Msg::Critical);
            }
            EXPECT_THROW(Avvio::avvia(), platform::ProgramEnded);
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_TRUE(boxes.shown().first().text.endsWith(QStringLiteral("Il programma verrà terminato.")));
        }
        altra.expectTold();
        posto.verifica();
        EXPECT_FALSE(DE().CorsiDB.isOpen());
        EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.INI")), ini);
        TearDown();
    }
}

// Catches a path set that leads to no file now called a missing database ("File base dati non
// presente", whose 'Sì', the default, emptied the installation settings): a symbolic link to a
// shared folder that is not mounted (the database's own link or its folder's), a loop of links, a
// folder on the way that this user may not pass. The database may well be whole where the path
// leads: the box names the path set, the link
// and where it leads (or why the folder cannot be passed) and the setting that names it, says that
// the setting stays, and the program ends, QUORVA.INI byte for byte as it was.
TEST_F(AvvioBaseDatiTest, APathThatLeadsNowhereIsToldAndTheSettingsStay)
{
    struct Caso {
        const char* nome;
        const char* impostata;   // [BaseDati] Database, in the program folder
        std::function<void(TempProgramFolder&)> prepara;
        QString motivo;          // the box's first line, <cartella> for the program folder
        bool permessi = false;   // the folder's permission bits count (as for any user)
    };
    const Caso casi[] = {
        {"a link to a shared folder that is not there", "dati.mdb",
         [](TempProgramFolder& f) { ASSERT_TRUE(makeLink("condivisa/QUORVA.mdb", f.file(QStringLiteral("dati.mdb")))); },
         QStringLiteral("Il file '<cartella>/dati.mdb' è un collegamento simbolico a '<cartella>/condivisa/QUORVA.mdb', "
                        "dove non c'è nessun file.")},
        {"a folder link to a shared folder that is not there", "condivisa/QUORVA.mdb",
         [](TempProgramFolder& f) { ASSERT_TRUE(makeLink("nas/quorva", f.file(QStringLiteral("condivisa")))); },
         QStringLiteral("La cartella '<cartella>/condivisa' è un collegamento simbolico a '<cartella>/nas/quorva', dove "
                        "non c'è nessuna cartella: il file '<cartella>/condivisa/QUORVA.mdb' non si può raggiungere.")},
        {"a loop of links", "dati.mdb",
         [](TempProgramFolder& f) {
             ASSERT_TRUE(makeLink("anello.mdb", f.file(QStringLiteral("dati.mdb"))));
             ASSERT_TRUE(makeLink("dati.mdb", f.file(QStringLiteral("anello.mdb"))));
         },
         QStringLiteral("Il percorso '<cartella>/dati.mdb' passa per collegamenti simbolici che rimandano l'uno "
                        "all'altro senza fine: non indica nessun file.")},
        {"a folder on the way that this user may not pass", "chiusa/QUORVA.mdb",
         [](TempProgramFolder& f) {
             f.copyEmptyDatabase(QStringLiteral("chiusa/QUORVA.mdb"));
             ASSERT_TRUE(QFile::setPermissions(f.file(QStringLiteral("chiusa")), QFile::ReadOwner | QFile::WriteOwner));
         },
         QStringLiteral("Impossibile raggiungere il file indicato da '<cartella>/chiusa/QUORVA.mdb': "), true},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        TempProgramFolder folder;
        folder.writeIni(iniAvvio("Multiutenza", "SERVER", QString::fromUtf8(caso.impostata)));
        folder.writeFile(QStringLiteral("aiuto.html"), "<html></html>");
        ASSERT_NO_FATAL_FAILURE(caso.prepara(folder));
        const QByteArray ini = folder.readFile(QStringLiteral("QUORVA.INI"));
        {
            ScriptedMessages boxes;
            boxes.expect(QString(caso.motivo).replace(QStringLiteral("<cartella>"), folder.path()), Msg::Ok,
                         QStringLiteral("Imposta base dati"), Msg::Critical);
            std::optional<PermissionBitsCount> comeUtente;
            if (caso.permessi)
                comeUtente.emplace();
            EXPECT_THROW(Avvio::avvia(), platform::ProgramEnded);
            comeUtente.reset();
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_TRUE(boxes.shown().first().text.contains(
                QStringLiteral(".\r\nNon è possibile utilizzare il programma.\r\n\r\nIl file è indicato "
                               "dall'impostazione Database della sezione [BaseDati] del file di configurazione ")
                + folder.iniPath() + QStringLiteral(".\r\n\r\n")))
                << boxes.shown().first().text.toStdString();
            EXPECT_TRUE(boxes.shown().first().text.endsWith(
                QStringLiteral("L'impostazione non è stata modificata: quando il file sarà di nuovo raggiungibile da "
                               "questa postazione (per esempio, collegata la cartella condivisa in cui si trova), il "
                               "programma potrà essere avviato di nuovo.\r\nIl programma verrà terminato.")))
                << boxes.shown().first().text.toStdString();
        }
        QFile::setPermissions(folder.file(QStringLiteral("chiusa")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_FALSE(DE().CorsiDB.isOpen());
        EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.INI")), ini);
        TearDown();
    }
}

// Catches the start's opening of a database that another program holds for a write waiting under
// the connection's busy timeout, under the splash, with no word and no Annulla, before it said
// that the database was in use. The opening waits in words, in a window that stands alone and in
// front (no window of the program stands yet), with the normal pointer. Annulla (also as the other
// program lets go) ends the start in the words of a database in use, the installation as it was;
// the other program letting go gets the database opened and the start goes on.
TEST_F(AvvioBaseDatiTest, OpeningOfAHeldDatabaseWaitsInWords)
{
    for (const HeldUntilWaitWindow::Case& caso : HeldUntilWaitWindow::cases) {
        SCOPED_TRACE(caso.name);
        TempProgramFolder folder;
        const QString database = folder.databasePath();
        preparaDatabase(database, {});
        folder.writeIni(iniAvvio("Multiutenza", "CLIENT", database));
        folder.writeFile(QStringLiteral("aiuto.html"), "<html></html>");
        const QByteArray ini = folder.readFile(QStringLiteral("QUORVA.INI"));
        PostoAttesa posto;
        HeldUntilWaitWindow altra(database, caso.ending, [&posto](frmAttesaBaseDati& w) { posto.guarda(w); });
        ASSERT_TRUE(altra.held()) << altra.output().constData();
        {
            ScriptedMessages boxes;
            if (caso.givenUp()) {
                attendeInUso(boxes, database);
                EXPECT_THROW(Avvio::avvia(), platform::ProgramEnded);
                EXPECT_EQ(boxes.shown().size(), 1);
            } else {
                EXPECT_NO_THROW(Avvio::avvia());
                EXPECT_TRUE(boxes.shown().isEmpty());
            }
        }
        altra.expectTold(!caso.givenUp());
        posto.verifica();
        EXPECT_EQ(DE().CorsiDB.isOpen(), !caso.givenUp());
        EXPECT_EQ(MDI_Main::esistente() != nullptr, !caso.givenUp());
        EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.INI")), ini);
        TearDown();
    }
}

// Catches the start's whole check of a database that lacks the program's tables waiting with the
// busy pointer alone for the check's 30 s while another workstation writes it (it took the file
// just after the quick look at the tables), under the splash: no word and no way to give up. After
// a moment a window says so, in front and alone, with the normal pointer. Annulla (also as the
// other workstation lets go) tells the database in use, and the installation stays; the other
// workstation letting go gets the file judged, and the start offers to choose the database again.
TEST_F(AvvioBaseDatiTest, WholeCheckOfTheDatabaseWaitsInWords)
{
    for (const HeldUntilWaitWindow::Case& caso : HeldUntilWaitWindow::cases) {
        SCOPED_TRACE(caso.name);
        TempProgramFolder folder;
        const QString database = folder.writeForeignDatabase(QStringLiteral("altro.mdb"));
        folder.writeIni(iniAvvio("Multiutenza", "SERVER", database));
        folder.writeFile(QStringLiteral("aiuto.html"), "<html></html>");
        const QByteArray ini = folder.readFile(QStringLiteral("QUORVA.INI"));
        PostoAttesa posto;
        std::optional<HeldUntilWaitWindow> altra;
        // Between the quick look at the tables of the database just opened and the whole check.
        const AtBackgroundOpen allaVerifica(database, [&] {
            altra.emplace(database, caso.ending, [&posto](frmAttesaBaseDati& w) { posto.guarda(w); });
        });
        {
            ScriptedMessages boxes;
            if (caso.givenUp()) {
                boxes.expect(QStringLiteral("Il file ") + database
                                 + QStringLiteral(" è in uso da un'altra postazione, che lo tiene bloccato: riprovare più "
                                                  "tardi.\r\nNon è possibile utilizzare il programma."),
                             Msg::Ok, QStringLiteral("Imposta base dati"), Msg::Critical);
            } else {
                boxes.expect(QStringLiteral("Il file ") + database + QStringLiteral(" non è una base dati del programma (mancano: "),
                             Msg::No, QStringLiteral("Imposta base dati"), Msg::YesNo | Msg::Critical);
            }
            EXPECT_THROW(Avvio::avvia(), platform::ProgramEnded);
            ASSERT_EQ(boxes.shown().size(), 1);
        }
        ASSERT_TRUE(allaVerifica.ran());
        ASSERT_TRUE(altra->held()) << altra->output().constData();
        // The start shows the busy pointer from the main window's load on.
        altra->expectTold(true);
        posto.verifica();
        EXPECT_FALSE(DE().CorsiDB.isOpen());
        EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.INI")), ini);
        TearDown();
    }
}

// Catches a box of the start-up that opens behind the splash window (which stays on top of
// everything): here the question whose Yes resets the installation, when the database is missing.
class AvvioSplashTest : public AvvioTest {};

TEST_F(AvvioSplashTest, DatabaseQuestionIsInFront)
{
    TempProgramFolder folder(QStringLiteral("[Installazione]\nTipo=StandAlone\nVersione=SERVER\nPROVIDER=QSQLITE\n"
                                            "[BaseDati]\nDatabase=/nessuna/QUORVA.mdb\nNFileDB=QUORVA.mdb\n"
                                            "[CONNESSIONE]\nNREG=https://127.0.0.1:1/servizi/nreg\n"));
    std::optional<bool> splashAperta;
    const platform::MessageBox::Handler prima = platform::MessageBox::handler();
    platform::MessageBox::setHandler([&](const QString&, int, const QString& titolo) {
        if (titolo == QLatin1String("Imposta base dati"))
            splashAperta = SplashScreen::aperta() != nullptr;
        return int(platform::Msg::No);
    });
    EXPECT_THROW(Avvio::avvia(), platform::ProgramEnded);
    platform::MessageBox::setHandler(prima);
    ASSERT_TRUE(splashAperta.has_value());
    EXPECT_FALSE(*splashAperta);
}

} // namespace
