// The memory a TIBQuery holds for its rows, on an archive with a million reports. All the reports
// read to the end, against the data they hold at real lengths (fixed-size columns at their size,
// text at its length in characters, NULL nothing). A one-row query on the scan log and on the
// reports, against 64 KB of buffers. Memory is what the allocator has handed out and not taken
// back (mallinfo2: in use in the heap plus mapped blocks), before and after: exact and repeatable.

#include "BenchArchive.h"
#include "ib/IBQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

// Reports of every operator, day after day: a million.
constexpr int KOperators = 250;
constexpr int KDays = 4000;
constexpr int KLogRows = 1000;
constexpr int KOneRowQueries = 10;
constexpr double KOneRowBudget = 64 * 1024;

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Scan log rows as the terminals write them, by one EXECUTE BLOCK.
void FillLog(TIBDatabase& database)
{
    EseguiBlocco(database, QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN I = I + 1; "
        "INSERT INTO M_LOGLETTURE (ID, DATAORA, SEDE, OPERATORE, ESITO, MESSAGGIO, IDRAPPORTINO) VALUES "
        "(:I, TIMESTAMP '2026-01-01 11:30:00', 'A', MOD(:I, %2) + 1, 1, "
        "'Buon lavoro Op' || (MOD(:I, %2) + 1) || '\rHai iniziato alle ore 11:30 il tuo ciclo pranzo', :I); END END")
                                   .arg(KLogRows)
                                   .arg(KOperators));
}

// The bytes the reports hold at real lengths, as the engine counts them.
double DataBytes(TIBDatabase& database)
{
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    TIBSQL sum;
    sum.SetTransaction(&transaction);
    sum.SetSQL({QStringLiteral(
        "SELECT SUM(4 + 4 + CHAR_LENGTH(SEDE) + 4 + COALESCE(CHAR_LENGTH(DIPENDENTE), 0) "
        "+ COALESCE(CHAR_LENGTH(INIZIO_PRANZO), 0) + COALESCE(CHAR_LENGTH(FINE_PRANZO), 0) "
        "+ COALESCE(CHAR_LENGTH(INIZIO_CENA), 0) + COALESCE(CHAR_LENGTH(FINE_CENA), 0) "
        "+ COALESCE(CHAR_LENGTH(MANSIONE), 0) + COALESCE(CHAR_LENGTH(NOTE), 0)) FROM M_RAPPORTINI")});
    sum.ExecQuery();
    const double bytes = static_cast<double>(sum.Fields(0).AsVariant().toLongLong());
    transaction.Commit();
    return bytes;
}

// The memory a query holds once it has read all the reports.
void AllReports(TIBDatabase& database)
{
    const double data = DataBytes(database);
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    const size_t before = HeapInUse();
    TIBQuery query;
    query.SetTransaction(&transaction);
    query.SetSQL({QStringLiteral("SELECT * FROM M_RAPPORTINI")});
    const double seconds = Secondi([&] {
        query.Open();
        query.Last();
    });
    const double held = static_cast<double>(HeapInUse() - before);
    std::printf("all %d reports read through a query in %.1f s: %.1f MB held for %.1f MB of data, %.1f bytes a row: "
                "%.2fx (goal <= 2.00x)\n",
                query.RecordCount(), seconds, held / 1e6, data / 1e6, held / query.RecordCount(), held / data);
    transaction.Commit();
}

// The memory each of several open one-row queries holds, after one that opened first and closed.
void OneRowQueries(TIBDatabase& database, const QString& table)
{
    const QString select = QStringLiteral("SELECT * FROM %1 ROWS 1").arg(table);
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    const auto open = [&] {
        auto query = std::make_unique<TIBQuery>();
        query->SetTransaction(&transaction);
        query->SetSQL({select});
        query->Open();
        return query;
    };
    open().reset();
    const size_t before = HeapInUse();
    std::vector<std::unique_ptr<TIBQuery>> queries;
    for (int i = 0; i < KOneRowQueries; ++i)
        queries.push_back(open());
    const double each = static_cast<double>(HeapInUse() - before) / KOneRowQueries;
    std::printf("one-row query on %s: %.0f bytes held by each of %d open, against %.0f: %.2fx (goal <= 1.00x)\n",
                qPrintable(table), each, KOneRowQueries, KOneRowBudget, each / KOneRowBudget);
    queries.clear();
    transaction.Commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    auto database = CreaDatabase(QDir(folder.path()).filePath(QStringLiteral("archive.fdb")), {QStringLiteral("db/archive.sql")});
    const double written = GeneraRapportini(*database, KOperators, KDays, EncodeDate(2026, 1, 1));
    std::printf("archive: %d reports written in %.1f s\n", KOperators * KDays, written);
    FillLog(*database);

    OneRowQueries(*database, QStringLiteral("M_LOGLETTURE"));
    OneRowQueries(*database, QStringLiteral("M_RAPPORTINI"));
    AllReports(*database);
    database->DropDatabase();
    return 0;
}
