#include "PrivateCups.h"
#include "ScreenSuite.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "config/Control.Parametri.h"
#include "ib/IBScript.h"
#include "screens/View.FormImpo.h"
#include "spool/CupsSpooler.h"
#include "spool/Spooler.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace testsupport;

namespace {

const QString KNonConsentita = QStringLiteral("avviso:Operazione non consentita:\r");
const QString KFallita = QStringLiteral("errore:Operazione fallita:\r");
const QString KOrariInvertiti = QStringLiteral("L'orario inizio cena deve essere successivo all'orario inizio pranzo");
// The settings as the fixture stores them: site, lunch start, dinner start, printer.
const QString KIniziali = QStringLiteral("B|11:30|18:00|Etichette");

// The spooler with one printer that takes no pass-through data: every local CUPS queue accepts
// raw jobs, so a printer driven through its own driver (a laser printer) is the "Laser" queue
// with its raw capability denied. Everything else is the private spooler's own answer.
class TSpoolerConLaser : public TPrintSpooler {
public:
    TSpoolerConLaser() { SetSpooler(this); }
    ~TSpoolerConLaser() override { SetSpooler(nullptr); }
    TSpoolerConLaser(const TSpoolerConLaser&) = delete;
    TSpoolerConLaser& operator=(const TSpoolerConLaser&) = delete;

    QStringList InstalledPrinters() override { return FCups.InstalledPrinters(); }
    bool AcceptsRaw(const QString& printer) override
    {
        return printer.compare(QStringLiteral("Laser"), Qt::CaseInsensitive) != 0 && FCups.AcceptsRaw(printer);
    }
    std::unique_ptr<TPrinterConnection> OpenPrinter(const QString& printer) override { return FCups.OpenPrinter(printer); }

private:
    TCupsSpooler FCups;
};

// While it lives, the archive refuses to store one named TABX value, inside whatever transaction
// writes it. Only connections made after its creation see it.
class TValoreRifiutato {
public:
    TValoreRifiutato(TIBDatabase& Database, const QString& Nome, const QString& Messaggio) : FDatabase(Database)
    {
        ExecuteStatement(FDatabase, QStringLiteral("CREATE EXCEPTION TEST_VALORE_RIFIUTATO '%1'").arg(Messaggio));
        ExecuteStatement(FDatabase, QStringLiteral("CREATE TRIGGER TEST_RIFIUTA_VALORE FOR TABX BEFORE INSERT OR UPDATE AS "
                                                   "BEGIN IF (NEW.NOME = '%1') THEN EXCEPTION TEST_VALORE_RIFIUTATO; END")
                                        .arg(Nome));
    }
    ~TValoreRifiutato()
    {
        ExecuteStatement(FDatabase, QStringLiteral("DROP TRIGGER TEST_RIFIUTA_VALORE"));
        ExecuteStatement(FDatabase, QStringLiteral("DROP EXCEPTION TEST_VALORE_RIFIUTATO"));
    }
    TValoreRifiutato(const TValoreRifiutato&) = delete;
    TValoreRifiutato& operator=(const TValoreRifiutato&) = delete;

private:
    TIBDatabase& FDatabase;
};

// The settings screen as the host opens it, on an archive with three sites stored out of the
// order the screen shows them in, and a private spooler with the raw queue "Etichette" and the
// "Laser" printer. The stored settings are site B, lunch from 11:30, dinner from 18:00, printer
// "Etichette".
class FormImpoTest : public ScreenSuite {
protected:
    static void SetUpTestSuite()
    {
        FCups = std::make_unique<TPrivateCups>();
        FPrinter = std::make_unique<TRawPrinterListener>();
        FCups->AddRawQueue(QStringLiteral("Etichette"), FPrinter->Port());
        FCups->AddRawQueue(QStringLiteral("Laser"), FPrinter->Port());
        ScreenSuite::SetUpTestSuite();
        ExecuteScript(Archive().Database(), QStringLiteral(R"(
            INSERT INTO M_SEDI VALUES ('A', 'Osteria del Ponte');
            INSERT INTO M_SEDI VALUES ('B', 'Bar Centrale');
            INSERT INTO M_SEDI VALUES ('C', 'Corte Antica');
        )"));
    }

    static void TearDownTestSuite()
    {
        FPrinter.reset();
        FCups.reset();
        ScreenSuite::TearDownTestSuite();
    }

    void SetUp() override { Memorizza(KIniziali); }

    TFormImpo& Apri()
    {
        TFormImpo& finestra = ScreenSuite::Apri<TFormImpo>();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&finestra));
        return finestra;
    }

    // Stores "site|lunch|dinner|printer" as the global TABX values, behind the screens' back.
    static void Memorizza(const QString& Impostazioni)
    {
        const QStringList valori = Impostazioni.split(QLatin1Char('|'));
        QString script = QStringLiteral("DELETE FROM TABX;");
        for (qsizetype i = 0; i < KNomi.size(); ++i)
            script += QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO, UTENTE) "
                                     "VALUES (GEN_ID(CODICETABXCOUNTER, 1), '%1', '%2', NULL);")
                          .arg(KNomi[i], valori[i]);
        ExecuteScript(Archive().Database(), script);
    }

    // The committed settings as "site|lunch|dinner|printer"; a missing or NULL value is empty.
    static QString Memorizzate()
    {
        QStringList valori;
        for (const QString& nome : KNomi)
            valori << QueryValue(Archive().Database(),
                                 QStringLiteral("SELECT TESTO FROM TABX WHERE NOME = '%1' AND UTENTE IS NULL").arg(nome))
                          .toString();
        return valori.join(QLatin1Char('|'));
    }

    static void Scrivi(QLineEdit* campo, const QString& testo)
    {
        QTest::mouseClick(campo, Qt::LeftButton);
        campo->selectAll();
        QTest::keyClicks(campo, testo);
    }

    // The item of the combo chosen with the keyboard, as a user does: Home, then down to it.
    static void Scegli(QComboBox* combo, const QString& testo)
    {
        combo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < combo->count() && combo->currentText() != testo; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentText(), testo);
    }

    static void Ok(TFormImpo& finestra) { QTest::mouseClick(finestra.ButtonOk, Qt::LeftButton); }

    static QStringList Voci(const QComboBox* combo)
    {
        QStringList voci;
        for (int i = 0; i < combo->count(); ++i)
            voci << combo->itemText(i);
        return voci;
    }

    QStringList Mostrati() { return FDialogs.Mostrati(true); }

    static inline const QStringList KNomi{QStringLiteral("SedeCorrente"), QStringLiteral("OrarioInizioPranzo"),
                                          QStringLiteral("OrarioInizioCena"), QStringLiteral("StampanteBadge")};
    static inline std::unique_ptr<TPrivateCups> FCups;
    static inline std::unique_ptr<TRawPrinterListener> FPrinter;
    TSpoolerConLaser FSpooler;
    TScriptedDialogs FDialogs;
};

TEST_F(FormImpoTest, OpensOnTheStoredSettingsAndCancelStoresNothing)
{
    TFormImpo& finestra = Apri();
    EXPECT_EQ(finestra.windowTitle(), QStringLiteral("Impostazioni - Utente: Demo - Ditta: DEMO"));
    EXPECT_EQ(finestra.Situazione(), 7);
    EXPECT_EQ(finestra.size(), QSize(388, 219));
    EXPECT_EQ(Voci(finestra.ComboSedeCorrente),
              QStringList({QStringLiteral("Bar Centrale"), QStringLiteral("Corte Antica"), QStringLiteral("Osteria del Ponte")}));
    EXPECT_EQ(finestra.ComboSedeCorrente->currentText(), QStringLiteral("Bar Centrale"));
    EXPECT_EQ(finestra.EditOrarioInizioPranzo->text(), QStringLiteral("11:30"));
    EXPECT_EQ(finestra.EditOrarioInizioCena->text(), QStringLiteral("18:00"));
    EXPECT_EQ(Voci(finestra.ComboStampanteBadge),
              QStringList({QString(), QStringLiteral("Etichette"), QStringLiteral("Laser")}));
    EXPECT_EQ(finestra.ComboStampanteBadge->currentText(), QStringLiteral("Etichette"));
    EXPECT_TRUE(finestra.ButtonOk->isDefault());

    const QPointer<TFormImpo> aperta(&finestra);
    Scrivi(finestra.EditOrarioInizioPranzo, QStringLiteral("12:00"));
    QTest::mouseClick(finestra.ButtonCancel, Qt::LeftButton);
    EXPECT_TRUE(!aperta || !aperta->isVisible());
    EXPECT_EQ(Memorizzate(), KIniziali);
    EXPECT_TRUE(Mostrati().isEmpty());
}

// A stored site or printer that does not exist (any more) selects nothing, and Ok then stores
// no site (the empty text) and no printer.
TEST_F(FormImpoTest, SiteOrPrinterThatIsGoneLeavesNoSelection)
{
    Memorizza(QStringLiteral("Z|11:30|18:00|Zebra"));
    TFormImpo& finestra = Apri();
    EXPECT_EQ(finestra.ComboSedeCorrente->currentIndex(), -1);
    EXPECT_EQ(finestra.ComboStampanteBadge->currentIndex(), -1);
    const QPointer<TFormImpo> aperta(&finestra);
    Ok(finestra);
    EXPECT_TRUE(Mostrati().isEmpty());
    EXPECT_TRUE(!aperta || !aperta->isVisible());
    EXPECT_EQ(Memorizzate(), QStringLiteral("|11:30|18:00|"));
}

TEST_F(FormImpoTest, DinnerMustStartAfterLunch)
{
    TFormImpo& finestra = Apri();
    Scrivi(finestra.EditOrarioInizioPranzo, QStringLiteral("12:00"));
    Scrivi(finestra.EditOrarioInizioCena, QStringLiteral("12:00"));
    Ok(finestra);
    EXPECT_EQ(Mostrati(), QStringList{KNonConsentita + KOrariInvertiti});
    EXPECT_TRUE(finestra.isVisible());
    EXPECT_EQ(finestra.EditOrarioInizioCena->text(), QStringLiteral("12:00"));
    EXPECT_EQ(Memorizzate(), KIniziali);

    const QPointer<TFormImpo> aperta(&finestra);
    Scrivi(finestra.EditOrarioInizioCena, QStringLiteral("18:30"));
    Ok(finestra);
    EXPECT_TRUE(Mostrati().isEmpty());
    EXPECT_TRUE(!aperta || !aperta->isVisible());
    EXPECT_EQ(Memorizzate(), QStringLiteral("B|12:00|18:30|Etichette"));
}

// Leaving a time field puts the time in its stored form; so does Enter, which presses Ok while
// the focus is still in the field, before the checks.
TEST_F(FormImpoTest, TimesAreNormalisedOnLeavingTheFieldAndOnEnter)
{
    TFormImpo& finestra = Apri();
    Scrivi(finestra.EditOrarioInizioPranzo, QStringLiteral("1230"));
    QTest::keyClick(finestra.EditOrarioInizioPranzo, Qt::Key_Tab);
    EXPECT_EQ(finestra.EditOrarioInizioPranzo->text(), QStringLiteral("12:30"));
    ASSERT_EQ(QApplication::focusWidget(), finestra.EditOrarioInizioCena);

    const QPointer<TFormImpo> aperta(&finestra);
    finestra.EditOrarioInizioCena->selectAll();
    QTest::keyClicks(finestra.EditOrarioInizioCena, QStringLiteral("1900"));
    QTest::keyClick(finestra.EditOrarioInizioCena, Qt::Key_Return);
    EXPECT_TRUE(Mostrati().isEmpty());
    EXPECT_TRUE(!aperta || !aperta->isVisible());
    EXPECT_EQ(Memorizzate(), QStringLiteral("B|12:30|19:00|Etichette"));
}

// A text that is no time is refused with a notice, on leaving the field and on Ok alike; the text
// stays as typed and nothing is stored.
TEST_F(FormImpoTest, TimeThatIsNoTimeIsRefusedAndKept)
{
    TFormImpo& finestra = Apri();
    Scrivi(finestra.EditOrarioInizioPranzo, QStringLiteral("2575"));
    EXPECT_NO_THROW(QTest::keyClick(finestra.EditOrarioInizioPranzo, Qt::Key_Tab));
    EXPECT_EQ(Mostrati(), QStringList{KNonConsentita + QStringLiteral("Ora non valida")});
    EXPECT_EQ(finestra.EditOrarioInizioPranzo->text(), QStringLiteral("2575"));

    Scrivi(finestra.EditOrarioInizioCena, QStringLiteral("1975"));
    EXPECT_NO_THROW(QTest::keyClick(finestra.EditOrarioInizioCena, Qt::Key_Return));
    EXPECT_EQ(Mostrati(), QStringList{KNonConsentita + QStringLiteral("Minuti non validi")});
    EXPECT_EQ(finestra.EditOrarioInizioCena->text(), QStringLiteral("1975"));
    EXPECT_TRUE(finestra.isVisible());
    EXPECT_EQ(Memorizzate(), KIniziali);
}

// The chosen printer must be installed and take raw jobs; the empty item means no printer.
TEST_F(FormImpoTest, PrinterIsCheckedUnlessNoneIsChosen)
{
    FCups->AddRawQueue(QStringLiteral("Rimossa"), FPrinter->Port());
    TFormImpo& finestra = Apri();
    QProcess rimozione;
    rimozione.start(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-x"), QStringLiteral("Rimossa")});
    ASSERT_TRUE(rimozione.waitForFinished() && rimozione.exitCode() == 0) << rimozione.readAllStandardError().toStdString();

    const struct {
        QString Stampante;
        QString Rifiuto; // empty when accepted
    } casi[] = {
        {QStringLiteral("Laser"), QStringLiteral("La stampante \"Laser\" non supporta l'invio di script")},
        {QStringLiteral("Rimossa"), QStringLiteral("Stampante \"Rimossa\" non trovata tra le stampanti di sistema")},
        {QString(), QString()},
    };
    const QPointer<TFormImpo> aperta(&finestra);
    for (const auto& c : casi) {
        SCOPED_TRACE(c.Stampante.toStdString());
        Scegli(finestra.ComboStampanteBadge, c.Stampante);
        Ok(finestra);
        if (c.Rifiuto.isEmpty()) {
            EXPECT_TRUE(Mostrati().isEmpty());
            EXPECT_TRUE(!aperta || !aperta->isVisible());
            EXPECT_EQ(Memorizzate(), QStringLiteral("B|11:30|18:00|"));
        } else {
            EXPECT_EQ(Mostrati(), QStringList{KNonConsentita + c.Rifiuto});
            EXPECT_TRUE(finestra.isVisible());
            EXPECT_EQ(Memorizzate(), KIniziali);
        }
    }
}

// A store that fails, on the last value or at the commit, stores none of the four: the settings
// stay the old ones, also for the window's own session, and the window stays open.
TEST_F(FormImpoTest, FailedStoreKeepsTheOldSettings)
{
    const struct {
        const char* Caso;
        std::function<std::shared_ptr<void>()> Rifiuto;
    } casi[] = {
        {"last value refused",
         [] {
             return std::make_shared<TValoreRifiutato>(Archive().Database(), QStringLiteral("StampanteBadge"),
                                                       QStringLiteral("valore rifiutato"));
         }},
        {"commit refused",
         [] {
             return std::make_shared<TRefusedCommit>(
                 Archive().Database(), QStringLiteral("EXISTS(SELECT 1 FROM TABX WHERE NOME = 'OrarioInizioCena' AND TESTO = '20:00')"),
                 QStringLiteral("valore rifiutato"));
         }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.Caso);
        const std::shared_ptr<void> rifiuto = c.Rifiuto();
        TFormImpo& finestra = Apri();
        Scegli(finestra.ComboSedeCorrente, QStringLiteral("Osteria del Ponte"));
        Scrivi(finestra.EditOrarioInizioPranzo, QStringLiteral("12:00"));
        Scrivi(finestra.EditOrarioInizioCena, QStringLiteral("20:00"));
        Ok(finestra);
        const QStringList mostrati = Mostrati();
        ASSERT_EQ(mostrati.size(), 1);
        EXPECT_TRUE(mostrati[0].startsWith(KFallita)) << mostrati[0].toStdString();
        EXPECT_TRUE(mostrati[0].contains(QStringLiteral("valore rifiutato"))) << mostrati[0].toStdString();
        EXPECT_TRUE(finestra.isVisible());
        EXPECT_EQ(Memorizzate(), KIniziali);
        TParametri& parametri = *finestra.Sessione()->Parametri();
        EXPECT_EQ(parametri.Get_SedeCorrente(), QChar(u'B'));
        EXPECT_EQ(parametri.Get_OrarioInizioPranzo(), QStringLiteral("11:30"));
        EXPECT_EQ(parametri.Get_OrarioInizioCena(), QStringLiteral("18:00"));
        ChiudiFinestre();
    }
}

} // namespace
