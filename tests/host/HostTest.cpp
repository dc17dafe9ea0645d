#include "TestDatabase.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// Bound of every wait for the host, in milliseconds: far above what a run takes.
constexpr int KAttesa = 30000;

struct TEsito {
    int Codice;
    QString Uscita; // stdout
    QString Errori; // stderr
};

// Runs a copy of the built host, library and database files from a temporary folder, where the
// host creates its demo and keeps its databases. The host reaches its files with the embedded
// engine, whichever engine the other suites use.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FCartella.isValid());
        const QDir bin(QStringLiteral(MORVANE_BIN_DIR));
        for (const QString& file : {QStringLiteral("morvane-host"), QStringLiteral("libMorvane.so")})
            ASSERT_TRUE(QFile::copy(bin.filePath(file), Percorso(file))) << file.toStdString();
        QDirIterator db(bin.filePath(QStringLiteral("db")), QDir::Files, QDirIterator::Subdirectories);
        while (db.hasNext()) {
            const QString origine = db.next();
            const QString copia = Percorso(bin.relativeFilePath(origine));
            QDir().mkpath(QFileInfo(copia).absolutePath());
            ASSERT_TRUE(QFile::copy(origine, copia)) << origine.toStdString();
        }
    }

    // A path in the host's folder, as the host itself names it.
    QString Percorso(const QString& relativo) const { return QDir(FCartella.path()).filePath(relativo); }

    void Avvia(QProcess& host, const QStringList& argomenti) const
    {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        host.setProcessEnvironment(ambiente);
        host.start(Percorso(QStringLiteral("morvane-host")), argomenti);
    }

    TEsito Esegui(const QStringList& argomenti) const
    {
        QProcess host;
        Avvia(host, argomenti);
        const bool finito = host.waitForFinished(KAttesa);
        EXPECT_TRUE(finito) << "morvane-host " << argomenti.join(' ').toStdString() << " did not end";
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << argomenti.join(' ').toStdString();
        return {host.exitCode(), QString::fromLocal8Bit(host.readAllStandardOutput()),
                QString::fromLocal8Bit(host.readAllStandardError())};
    }

    void CreaDemo() const { ASSERT_EQ(Esegui({QStringLiteral("--init-demo")}).Codice, 0); }

    QByteArray Impronta(const QString& relativo) const
    {
        QFile file(Percorso(relativo));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&file);
        return hash.result();
    }

    QTemporaryDir FCartella{QDir::temp().filePath(QStringLiteral("morvane-host-XXXXXX"))};
};

TEST_F(HostTest, InitDemoCreatesTheDemoOnceOnly)
{
    const TEsito creata = Esegui({QStringLiteral("--init-demo")});
    ASSERT_EQ(creata.Codice, 0) << creata.Errori.toStdString();
    const QString cartella = QDir(FCartella.path()).canonicalPath();
    EXPECT_EQ(creata.Uscita.split(QLatin1Char('\n')).mid(0, 3),
              (QStringList{QStringLiteral("Demo created in %1/").arg(cartella),
                           QStringLiteral("  user database: %1/user/user.fdb").arg(cartella),
                           QStringLiteral("  archive:       %1/dati/archivio.fdb").arg(cartella)}));
    for (const QString& file : {QStringLiteral("user/user.fdb"), QStringLiteral("dati/archivio.fdb"),
                                QStringLiteral("report/Badge.txt"), QStringLiteral("report/RicevutaCicloPresenza.txt")})
        EXPECT_TRUE(QFile::exists(Percorso(file))) << file.toStdString();

    // Run again, with both databases there and with the archive alone: refused, nothing written.
    struct TCaso {
        const char* Descrizione;
        QString Rimosso; // removed before the run
        QString Esistente; // named by the refusal
    };
    const std::vector<TCaso> casi = {
        {"whole demo present", {}, QStringLiteral("user/user.fdb")},
        {"archive alone", QStringLiteral("user/user.fdb"), QStringLiteral("dati/archivio.fdb")},
    };
    for (const TCaso& c : casi) {
        SCOPED_TRACE(c.Descrizione);
        if (!c.Rimosso.isEmpty()) {
            ASSERT_TRUE(QFile::remove(Percorso(c.Rimosso)));
        }
        const QByteArray utente = Impronta(QStringLiteral("user/user.fdb"));
        const QByteArray archivio = Impronta(QStringLiteral("dati/archivio.fdb"));
        const TEsito ripetuta = Esegui({QStringLiteral("--init-demo")});
        EXPECT_NE(ripetuta.Codice, 0);
        EXPECT_EQ(ripetuta.Errori.trimmed(), QStringLiteral("%1 already exists: the demo is not created again")
                                                 .arg(QDir(cartella).filePath(c.Esistente)));
        EXPECT_EQ(Impronta(QStringLiteral("user/user.fdb")), utente);
        EXPECT_EQ(Impronta(QStringLiteral("dati/archivio.fdb")), archivio);
    }
}

TEST_F(HostTest, OpenShowsTheWindowLogsItAndEndsOnTerminate)
{
    ASSERT_NO_FATAL_FAILURE(CreaDemo());
    const QStringList finestre = {QStringLiteral("LetturaPresenze"), QStringLiteral("Sedi"), QStringLiteral("Mansioni"),
                                  QStringLiteral("Operat"), QStringLiteral("Impo"), QStringLiteral("Rapportini")};
    for (const QString& finestra : finestre) {
        SCOPED_TRACE(finestra.toStdString());
        QProcess host;
        Avvia(host, {QStringLiteral("--open"), finestra});
        const QByteArray aperta = "Opened " + finestra.toLatin1() + "\n";
        QByteArray uscita;
        const QDeadlineTimer scadenza(KAttesa);
        while (!uscita.contains(aperta) && !scadenza.hasExpired() && host.waitForReadyRead(int(scadenza.remainingTime())))
            uscita += host.readAllStandardOutput();
        ASSERT_TRUE(uscita.contains(aperta)) << uscita.toStdString() << host.readAllStandardError().toStdString();
        host.terminate();
        ASSERT_TRUE(host.waitForFinished(KAttesa));
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    }

    // The host has ended: its user database is free for this process.
    const std::unique_ptr<TIBDatabase> utenti = Connect(Percorso(QStringLiteral("user/user.fdb")));
    EXPECT_EQ(QueryValue(*utenti, QStringLiteral("SELECT COUNT(*) FROM KORVILOGFUNZ")), finestre.size());
    for (const QString& finestra : finestre)
        EXPECT_EQ(QueryValue(*utenti, QStringLiteral("SELECT UTENTE FROM KORVILOGFUNZ WHERE HANDLEFINESTRA IS NOT NULL "
                                                     "AND FINESTRA = '%1'")
                                          .arg(finestra)),
                  1)
            << finestra.toStdString();
}

TEST_F(HostTest, OpenFailuresEndWithAMessage)
{
    ASSERT_NO_FATAL_FAILURE(CreaDemo());
    struct TCaso {
        QStringList Argomenti;
        QString Messaggio;
    };
    const std::vector<TCaso> casi = {
        {{QStringLiteral("--open"), QStringLiteral("Nope")}, QStringLiteral("The module has no window called \"Nope\"")},
        {{QStringLiteral("--user"), QStringLiteral("42"), QStringLiteral("--open"), QStringLiteral("LetturaPresenze")},
         QStringLiteral("Utente 42 non trovato")},
    };
    for (const TCaso& c : casi) {
        SCOPED_TRACE(c.Argomenti.join(' ').toStdString());
        const TEsito esito = Esegui(c.Argomenti);
        EXPECT_NE(esito.Codice, 0);
        EXPECT_TRUE(esito.Errori.split(QLatin1Char('\n')).contains(c.Messaggio)) << esito.Errori.toStdString();
        EXPECT_EQ(esito.Uscita, QString());
    }
}

// A terminal of the host as its own process, fed badges on its standard input.
class TTerminale {
public:
    TTerminale(const QString& cartella, const QProcessEnvironment& ambiente)
    {
        FProcesso.setProcessEnvironment(ambiente);
        FProcesso.start(QDir(cartella).filePath(QStringLiteral("terminal-driver")), {});
    }

    // The next line the terminal printed; empty when none came in time.
    QString Riga()
    {
        const QDeadlineTimer scadenza(KAttesa);
        while (!FProcesso.canReadLine() && !scadenza.hasExpired() && FProcesso.waitForReadyRead(int(scadenza.remainingTime())))
            ;
        return QString::fromUtf8(FProcesso.readLine()).trimmed();
    }

    void Leggi(const QString& badge) { FProcesso.write((badge + QLatin1Char('\n')).toUtf8()); }

    // Closes the input and waits for the end; the exit code.
    int Chiudi()
    {
        FProcesso.closeWriteChannel();
        EXPECT_TRUE(FProcesso.waitForFinished(KAttesa));
        return FProcesso.exitCode();
    }

    QString Errori() { return QString::fromUtf8(FProcesso.readAllStandardError()); }

private:
    QProcess FProcesso;
};

// A terminal and the office on one machine: two host processes on the embedded demo, both
// scanning, one after the other and in the same moment. Each sees what the other stored, the
// day keeps one report per employee, and every scan is logged with the message shown.
TEST_F(HostTest, TwoHostProcessesScanOnOneEmbeddedDemo)
{
    ASSERT_NO_FATAL_FAILURE(CreaDemo());
    ASSERT_TRUE(QFile::copy(QStringLiteral(MORVANE_TERMINAL_DRIVER), Percorso(QStringLiteral("terminal-driver"))));
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    TTerminale primo(FCartella.path(), ambiente), secondo(FCartella.path(), ambiente);
    ASSERT_EQ(primo.Riga(), QStringLiteral("READY")) << primo.Errori().toStdString();
    ASSERT_EQ(secondo.Riga(), QStringLiteral("READY")) << secondo.Errori().toStdString();

    QStringList mostrati; // in the order of the scans
    primo.Leggi(QStringLiteral("M00001"));
    mostrati << primo.Riga();
    secondo.Leggi(QStringLiteral("M00001"));
    mostrati << secondo.Riga();
    primo.Leggi(QStringLiteral("M00002")); // the same badge on both in the same moment
    secondo.Leggi(QStringLiteral("M00002"));
    const QString primoInsieme = primo.Riga();
    const QString secondoInsieme = secondo.Riga();
    EXPECT_EQ(primo.Chiudi(), 0) << primo.Errori().toStdString();
    EXPECT_EQ(secondo.Chiudi(), 0) << secondo.Errori().toStdString();

    for (const QString& messaggio : mostrati + QStringList{primoInsieme, secondoInsieme})
        EXPECT_FALSE(messaggio.isEmpty() || messaggio.startsWith(QStringLiteral("BOX:"))) << messaggio.toStdString();
    const auto inizio = [](const QString& m) { return m.startsWith(QStringLiteral("Buon lavoro")); };
    EXPECT_FALSE(inizio(mostrati[0]) && inizio(mostrati[1])) << "the second terminal did not see the first one's report";
    EXPECT_FALSE(inizio(primoInsieme) && inizio(secondoInsieme)) << "two starts of one shift";

    // Both have ended: the demo's archive is free for this process.
    const std::unique_ptr<TIBDatabase> archivio = Connect(Percorso(QStringLiteral("dati/archivio.fdb")));
    EXPECT_EQ(QueryValue(*archivio, QStringLiteral("SELECT COUNT(*) FROM M_LOGLETTURE WHERE OPERATORE = 1")), 2);
    EXPECT_EQ(QueryValue(*archivio, QStringLiteral("SELECT COUNT(*) FROM M_LOGLETTURE WHERE OPERATORE = 2")), 2);
    EXPECT_EQ(QueryValue(*archivio, QStringLiteral("SELECT LIST(REPLACE(MESSAGGIO, ASCII_CHAR(13), '|'), '~') FROM "
                                                   "(SELECT MESSAGGIO FROM M_LOGLETTURE WHERE OPERATORE = 1 ORDER BY ID)")),
              mostrati.join(QLatin1Char('~')));
    EXPECT_LE(QueryValue(*archivio, QStringLiteral("SELECT MAX(N) FROM (SELECT COUNT(*) AS N FROM M_RAPPORTINI "
                                                   "GROUP BY DATA, SEDE, CODICE_DIPENDENTE)")).toInt(),
              1);
}

} // namespace
