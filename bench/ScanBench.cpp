// Scans per second through the clocking window (badges typed into the window, alternating lunch
// starts and ends over many operators) against the floor: the same statements run directly on
// the Firebird OO API, prepared once, one transaction per scan. Forced writes on, as in
// production. Then the same scans on an archive with a million reports, nine years of closed
// reports of every scanned operator, against the empty archive: a scan must cost the same after
// years of history. Also the resident memory of the window after 100 and after 10,000 scans.

#include "BenchArchive.h"

#include "clocking/View.LetturaPresenze.h"
#include "entry/Control.Sessione.h"
#include "entry/DMMorvane.h"
#include "ib/FbApi.h"
#include "ib/IBScript.h"
#include "ib/IBSQL.h"
#include "sys/DateTime.h"
#include "sys/Paths.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

using namespace Firebird;

namespace {

constexpr int KOperatori = 250;
// The history of the large archive: operators (those scanned and more) and days of closed reports,
// the nine years and more up to the day before the first scan: a million reports.
constexpr int KOperatoriStorico = 300;
constexpr int KGiorniStorico = 3334;

// The moment of scan `n`: each operator starts a lunch, then ends it, one day after another.
TDateTime Momento(int n)
{
    const int giro = n / KOperatori; // even rounds start lunches, odd ones end them
    const TDateTime giorno = EncodeDate(2026, 1, 1) + giro / 2;
    return giorno + (giro % 2 == 0 ? EncodeTime(11, 30, 0, 0) : EncodeTime(15, 0, 0, 0));
}

qint32 Operatore(int n)
{
    return n % KOperatori + 1;
}

QString Operatori()
{
    QString script;
    for (int i = 1; i <= KOperatori; ++i)
        script += QStringLiteral("INSERT INTO M_OPERATOR VALUES (%1, 'Nome%1', 'Cognome%1', 'Op%1', 'A', 0, NULL, NULL, 0);").arg(i);
    return script;
}

long RssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// The floor: the statements one scan runs, prepared once, executed in one transaction per scan.
class TPavimento {
public:
    explicit TPavimento(TIBDatabase& db) : FAtt(db.Handle())
    {
        FTra = FAtt->startTransaction(&FSt, 0, nullptr);
        FOperatore = Prepara("SELECT * FROM M_OPERATOR WHERE CODICE=?");
        FCiclo = Prepara("SELECT * FROM M_RAPPORTINI WHERE SEDE=? AND IIF((INIZIO_PRANZO IS NOT NULL AND FINE_PRANZO IS NULL) "
                         "OR (INIZIO_CENA IS NOT NULL AND FINE_CENA IS NULL), CODICE_DIPENDENTE, NULL)=? ORDER BY DATA DESC");
        FGiorno = Prepara("SELECT * FROM M_RAPPORTINI WHERE DATA=? AND SEDE=? AND CODICE_DIPENDENTE=?");
        FId = Prepara("SELECT GEN_ID(M_RAPPORTINI_COUNTER,1) FROM RDB$DATABASE");
        FIdLog = Prepara("SELECT GEN_ID(M_LOGLETTURE_COUNTER,1) FROM RDB$DATABASE");
        FSalva = Prepara("UPDATE OR INSERT INTO M_RAPPORTINI(ID,DATA,SEDE,CODICE_DIPENDENTE,DIPENDENTE,INIZIO_PRANZO,"
                         "FINE_PRANZO,INIZIO_CENA,FINE_CENA,MANSIONE,NOTE) VALUES(?,?,?,?,?,?,?,?,?,?,?)");
        FLog = Prepara("INSERT INTO M_LOGLETTURE(ID,DATAORA,SEDE,OPERATORE,ESITO,MESSAGGIO,IDRAPPORTINO) VALUES(?,?,?,?,?,?,?)");
        FTra->commit(&FSt);
    }
    ~TPavimento()
    {
        for (IStatement* s : {FOperatore, FCiclo, FGiorno, FId, FIdLog, FSalva, FLog})
            s->free(&FSt);
    }

    void Scansione(qint32 codice, TDateTime momento, bool inizio)
    {
        FTra = FAtt->startTransaction(&FSt, 0, nullptr);
        Riga(FOperatore, {codice});
        const QDate data = ToQDate(momento);
        int id = Riga(FCiclo, {QStringLiteral("A"), codice});
        if (id == 0)
            id = Riga(FGiorno, {data, QStringLiteral("A"), codice});
        if (id == 0)
            id = Numero(FId);
        const QString ora = inizio ? QStringLiteral("11:30") : QStringLiteral("15:00");
        Esegui(FSalva, {id, data, QStringLiteral("A"), codice, QStringLiteral("Op"), ora, inizio ? QVariant() : QVariant(ora),
                        QVariant(), QVariant(), QVariant(), QVariant()});
        Esegui(FLog, {Numero(FIdLog), data, QStringLiteral("A"), codice, 1,
                      QStringLiteral("Buon lavoro Operatore\rHai iniziato alle ore 11:30 il tuo ciclo pranzo"), id});
        FTra->commit(&FSt);
    }

private:
    IStatement* Prepara(const char* sql)
    {
        return FAtt->prepare(&FSt, FTra, 0, sql, SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA);
    }

    // Input messages typed by hand as an application on the bare API would: integers, texts.
    struct TMessaggio {
        IMessageMetadata* Meta = nullptr;
        std::vector<unsigned char> Buffer;
        ~TMessaggio()
        {
            if (Meta)
                Meta->release();
        }
    };

    void Riempi(TMessaggio& m, const std::vector<QVariant>& valori)
    {
        IMetadataBuilder* b = fb::Master()->getMetadataBuilder(&FSt, static_cast<unsigned>(valori.size()));
        std::vector<QByteArray> testi(valori.size());
        for (unsigned i = 0; i < valori.size(); ++i) {
            if (valori[i].typeId() == QMetaType::QString) {
                testi[i] = valori[i].toString().toUtf8();
                b->setType(&FSt, i, SQL_VARYING + 1);
                b->setLength(&FSt, i, 200);
                b->setCharSet(&FSt, i, 4);
            } else if (valori[i].typeId() == QMetaType::QDate) {
                b->setType(&FSt, i, SQL_TYPE_DATE + 1);
                b->setLength(&FSt, i, 4);
            } else {
                b->setType(&FSt, i, SQL_LONG + 1);
                b->setLength(&FSt, i, 4);
            }
        }
        m.Meta = b->getMetadata(&FSt);
        b->release();
        m.Buffer.assign(m.Meta->getMessageLength(&FSt), 0);
        for (unsigned i = 0; i < valori.size(); ++i) {
            unsigned char* p = m.Buffer.data() + m.Meta->getOffset(&FSt, i);
            *reinterpret_cast<short*>(m.Buffer.data() + m.Meta->getNullOffset(&FSt, i)) = valori[i].isNull() ? -1 : 0;
            if (valori[i].isNull())
                continue;
            if (valori[i].typeId() == QMetaType::QString) {
                const auto n = static_cast<unsigned short>(testi[i].size());
                std::memcpy(p, &n, 2);
                std::memcpy(p + 2, testi[i].constData(), n);
            } else if (valori[i].typeId() == QMetaType::QDate) {
                const QDate d = valori[i].toDate();
                const ISC_DATE v = fb::Util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
                std::memcpy(p, &v, 4);
            } else {
                const ISC_LONG v = valori[i].toInt();
                std::memcpy(p, &v, 4);
            }
        }
    }

    // The first column (the id) of the first row; 0 without a row.
    int Riga(IStatement* s, const std::vector<QVariant>& valori)
    {
        TMessaggio in;
        Riempi(in, valori);
        IMessageMetadata* out = s->getOutputMetadata(&FSt);
        std::vector<unsigned char> riga(out->getMessageLength(&FSt));
        IResultSet* rs = s->openCursor(&FSt, FTra, in.Meta, in.Buffer.data(), out, 0);
        ISC_LONG id = 0;
        if (rs->fetchNext(&FSt, riga.data()) == IStatus::RESULT_OK)
            std::memcpy(&id, riga.data() + out->getOffset(&FSt, 0), 4);
        rs->close(&FSt);
        out->release();
        return id;
    }

    int Numero(IStatement* s)
    {
        IMessageMetadata* out = s->getOutputMetadata(&FSt);
        std::vector<unsigned char> riga(out->getMessageLength(&FSt));
        s->execute(&FSt, FTra, nullptr, nullptr, out, riga.data());
        ISC_LONG v;
        std::memcpy(&v, riga.data() + out->getOffset(&FSt, 0), 4);
        out->release();
        return v;
    }

    void Esegui(IStatement* s, const std::vector<QVariant>& valori)
    {
        TMessaggio in;
        Riempi(in, valori);
        s->execute(&FSt, FTra, in.Meta, in.Buffer.data(), nullptr, nullptr);
    }

    fb::Status FSt;
    IAttachment* FAtt;
    ITransaction* FTra = nullptr;
    IStatement *FOperatore, *FCiclo, *FGiorno, *FId, *FIdLog, *FSalva, *FLog;
};

// A clocking window of its own session, and the scans typed into it.
class TTerminale {
public:
    explicit TTerminale(qint32 utente) : FSessione(std::make_unique<TSessione>())
    {
        FSessione->Avvia(utente);
        FFinestra = std::make_unique<TFormLetturaPresenze>(nullptr, FSessione.get());
        FFinestra->Show();
    }

    void Scansiona(int quante)
    {
        for (int i = 0; i < quante; ++i, ++FN) {
            const TDateTime momento = Momento(FN);
            SetClock([momento] { return momento; });
            QTest::keyClicks(FFinestra->EditBarcode, QStringLiteral("M%1").arg(Operatore(FN), 5, 10, QLatin1Char('0')));
            QTest::keyClick(FFinestra->EditBarcode, Qt::Key_Return);
        }
    }
    int Scansioni() const { return FN; }

private:
    std::unique_ptr<TSessione> FSessione;
    std::unique_ptr<TFormLetturaPresenze> FFinestra;
    int FN = 0;
};

QString Impostazioni()
{
    return QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (1, 'SedeCorrente', 'A');"
                          "INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (2, 'OrarioInizioPranzo', '11:00');"
                          "INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (3, 'OrarioInizioCena', '18:00');") +
           Operatori();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir cartella;
    const QDir dir(cartella.path());
    // User 1 works on an archive with the engine's default page cache, for speed; user 2 on one
    // with a small cache, which stops growing early, so that memory shows the module's own.
    const QString veloce = dir.filePath(QStringLiteral("veloce.fdb"));
    const QString memoria = dir.filePath(QStringLiteral("memoria.fdb"));
    const QString storico = dir.filePath(QStringLiteral("storico.fdb"));
    {
        CreaUtenti(dir.path(), {{QStringLiteral("Bench"), veloce}, {QStringLiteral("Memoria"), memoria},
                                {QStringLiteral("Storico"), storico}});
        ExecuteScript(*CreaDatabase(veloce, {QStringLiteral("db/archive.sql")}), Impostazioni());
        ExecuteScript(*CreaDatabase(memoria, {QStringLiteral("db/archive.sql")}, 256), Impostazioni());
        auto grande = CreaDatabase(storico, {QStringLiteral("db/archive.sql")});
        ExecuteScript(*grande, Impostazioni());
        const double generazione = GeneraRapportini(*grande, KOperatoriStorico, KGiorniStorico, Momento(0));
        std::printf("large archive: %d reports of %d operators over %d days, written in %.1f s\n",
                    KGiorniStorico * KOperatoriStorico, KOperatoriStorico, KGiorniStorico, generazione);
    }
    DataModuleMorvane = new TDataModuleMorvane;

    // The floor works on an archive of its own with the same operators, scan for scan.
    auto pavimentoDb = CreaDatabase(dir.filePath(QStringLiteral("pavimento.fdb")), {QStringLiteral("db/archive.sql")});
    ExecuteScript(*pavimentoDb, Operatori());
    double finestraSec = 0, pavimentoSec = 0, storicoSec = 0;
    std::vector<double> rapporti, rapportiStorico;
    constexpr int KGiri = 25;
    constexpr int KPerGiro = 80;
    {
        TTerminale terminale(1);
        TTerminale conStorico(3);
        TPavimento pavimento(*pavimentoDb);
        int m = 0;
        const auto sulPavimento = [&](int quante) {
            for (int i = 0; i < quante; ++i, ++m)
                pavimento.Scansione(Operatore(m), Momento(m), (m / KOperatori) % 2 == 0);
        };
        terminale.Scansiona(100);
        conStorico.Scansiona(100);
        sulPavimento(100);
        // Short alternating rounds, so that all three meet the disk in the same moods; the median
        // of the rounds' ratios resists the disk's bad moments.
        for (int giro = 0; giro < KGiri; ++giro) {
            const double f = Secondi([&] { terminale.Scansiona(KPerGiro); });
            const double s = Secondi([&] { conStorico.Scansiona(KPerGiro); });
            const double p = Secondi([&] { sulPavimento(KPerGiro); });
            finestraSec += f;
            storicoSec += s;
            pavimentoSec += p;
            rapporti.push_back(f / p);
            rapportiStorico.push_back(s / f);
        }
        std::sort(rapporti.begin(), rapporti.end());
        std::sort(rapportiStorico.begin(), rapportiStorico.end());
    }

    TTerminale terminale(2);
    terminale.Scansiona(100);
    const long rss100 = RssKiB();
    terminale.Scansiona(5000 - terminale.Scansioni());
    const long rss5000 = RssKiB();
    terminale.Scansiona(10000 - terminale.Scansioni());
    const long rss10000 = RssKiB();

    constexpr int KMisura = KGiri * KPerGiro;
    std::printf("scans through the window: %.0f/s (%.2f ms each); floor on the OO API: %.0f/s (%.2f ms each); "
                "median ratio of %d rounds %.2fx (goal <= 1.25x)\n",
                KMisura / finestraSec, finestraSec * 1000 / KMisura, KMisura / pavimentoSec, pavimentoSec * 1000 / KMisura,
                KGiri, rapporti[rapporti.size() / 2]);
    std::printf("scans on the archive with a million reports: %.2f ms each; on the empty archive: %.2f ms each; "
                "median ratio of %d rounds %.2fx (goal <= 1.15x)\n",
                storicoSec * 1000 / KMisura, finestraSec * 1000 / KMisura, KGiri, rapportiStorico[rapportiStorico.size() / 2]);
    std::printf("resident memory of a terminal (engine page cache of 256 pages): %ld KiB after 100 scans, %ld KiB after "
                "5,000, %ld KiB after 10,000 (%+ld KiB from 100)\n",
                rss100, rss5000, rss10000, rss10000 - rss100);
    delete DataModuleMorvane;
    return 0;
}
