#pragma once

// What the benchmarks share: databases made from the project's schemas, a large archive written
// by the engine itself, and timing.

#include "ib/IBDatabase.h"
#include "sys/DateTime.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

// A new database with the system's login, made from schema scripts of the source tree (such as
// "db/archive.sql"), forced writes on as in production. `pagine`: the page cache stored in the
// database, 0 for the engine's default.
std::unique_ptr<TIBDatabase> CreaDatabase(const QString& file, const QStringList& scripts, int pagine = 0);

// Runs an EXECUTE BLOCK (or any statement) in a transaction of its own; returns the seconds.
double EseguiBlocco(TIBDatabase& db, const QString& block);

// Closed daily reports of site A: `operatori` operators (codes from 1) on each of `giorni` days
// up to the day before `primoGiorno`, written by one EXECUTE BLOCK. Returns the seconds it took.
double GeneraRapportini(TIBDatabase& db, int operatori, int giorni, TDateTime primoGiorno);

// The archive of the grid benchmarks in `cartella`: 1,000,200 daily reports, 300 operators over
// 3,334 days up to 31 December 2025.
std::unique_ptr<TIBDatabase> CreaArchivioRapportini(const QString& cartella);

// The host's user database in `cartella` ("user/user.fdb"), with users 1, 2, ... of company "B",
// each named and working on the archive given; `cartella` becomes the host's folder.
void CreaUtenti(const QString& cartella, const QList<QPair<QString, QString>>& utenti);

template <class F>
double Secondi(F&& f)
{
    const auto inizio = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
}
