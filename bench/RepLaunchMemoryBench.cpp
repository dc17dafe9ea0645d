// The report launcher writing a grid's print to PDF: its peak resident memory on 100,000
// operators against 1,000, same archive, same stored layout, page numbers on ("Pag. N di M").
// The command files and projects are the module's own, written by its print job for a stand-in
// launcher that keeps them; the real launcher then runs on them from the suite's Combit folder as
// a child, with this process's connections closed by then (the embedded engine opens a file in one
// process at a time). The peak is the launcher's maximum resident set as wait4 reports it.
// The two sizes alternate, round after round; medians are printed.

#include "BenchArchive.h"
#include "BenchVista.h"

#include "gridprint/StVTRGrid.h"
#include "ib/IBScript.h"
#include "sys/Exceptions.h"
#include "sys/Process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sys/wait.h>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr qint32 KProgetto = 12;
constexpr qint32 KSituazione = 1;
constexpr qint32 KUtente = 1;
constexpr int KOperatori = 100000;
constexpr int KGiri = 3;
// The first argument of the second instance of this program.
constexpr char KPicco[] = "--picco";

// A print of the operators grid: the rows it holds, the statement's filter line, the command file
// that the module wrote for it, and what each run of the launcher on it measured.
struct TProva {
    int Righe;
    QString Filtro;
    QString Comandi {};
    std::vector<double> Secondi {};
    std::vector<double> MegaByte {};
    qsizetype Pagine = 0;
};

// Operators with names, surnames and roles of the lengths real ones have; the periods of the
// lists are prime to each other, so the combinations vary along the whole archive.
QString BloccoOperatori()
{
    return QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN I = I + 1; "
        "INSERT INTO M_OPERATOR (CODICE, NOME, COGNOME, SOPRANNOME, SEDE, MANSIONE) VALUES (:I, "
        "DECODE(MOD(:I, 11), 0, 'Anna', 1, 'Giuseppe', 2, 'Maria Grazia', 3, 'Luca', 4, 'Francesca', 5, "
        "'Pierluigi', 6, 'Ada', 7, 'Gianmarco', 8, 'Elisabetta', 9, 'Salvatore', 'Ugo'), "
        "DECODE(MOD(:I, 13), 0, 'Rossi', 1, 'Esposito', 2, 'Bianchi', 3, 'De Santis', 4, 'Lo Russo', 5, "
        "'Ferraro', 6, 'Dell''Acqua', 7, 'Marchetti Bevilacqua', 8, 'Rizzo', 9, 'Colombo', 10, 'Giordano', "
        "11, 'Fontana', 'Re'), "
        "'Op' || :I, DECODE(MOD(:I, 3), 0, 'A', 1, 'B', 'C'), "
        "DECODE(MOD(:I, 7), 0, 'Cuoco', 1, 'Cameriere', 2, 'Aiuto cuoco', 3, 'Lavapiatti', 4, 'Barista', 5, "
        "'Responsabile di sala', 'Pizzaiolo')); END END")
        .arg(KOperatori);
}

// The user's stored layout of the operators grid: five columns, widths in pixels at the design
// resolution (18, 50, 40, 40 and 15 millimetres).
QString Colonne()
{
    const QString riga = QStringLiteral(
        "INSERT INTO STOASP1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, NOMECAMPO, LARGHEZZA, POSIZIONE, "
        "NOMECOLONNA, VISIBILE) VALUES (%1, %2, %3, '%4', %5, %6, '%7', 1);");
    const QList<std::tuple<QString, double, QString>> colonne {{QStringLiteral("CODICE"), 68.031, QStringLiteral("Codice")},
        {QStringLiteral("COGNOME"), 188.975, QStringLiteral("Cognome")}, {QStringLiteral("NOME"), 151.18, QStringLiteral("Nome")},
        {QStringLiteral("MANSIONE"), 151.18, QStringLiteral("Mansione")}, {QStringLiteral("SEDE"), 56.6925, QStringLiteral("Sede")}};
    QString script;
    for (qsizetype i = 0; i < colonne.size(); ++i) {
        const auto& [campo, larghezza, titolo] = colonne[i];
        script += riga.arg(KProgetto).arg(KSituazione).arg(KUtente).arg(campo).arg(larghezza).arg(i).arg(titolo);
    }
    return script;
}

QString Migliaia(int numero)
{
    return QLocale(QLocale::English).toString(numero);
}

std::unique_ptr<TIBDatabase> CreaArchivio(const QString& cartella)
{
    auto archivio = CreaDatabase(QDir(cartella).filePath(QStringLiteral("archivio.fdb")), {QStringLiteral("db/archive.sql")});
    const double secondi = EseguiBlocco(*archivio, BloccoOperatori());
    std::printf("archive: %s operators written in %.1f s\n", qPrintable(Migliaia(KOperatori)), secondi);
    ExecuteScript(*archivio, Colonne());
    return archivio;
}

// An executable shell script.
void ScriviProgramma(const QString& nome, const QString& corpo)
{
    QFile file(nome);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("#!/bin/sh\n" + corpo.toUtf8()) < 0)
        throw EInOutError(QStringLiteral("Cannot write \"%1\": %2").arg(nome, file.errorString()));
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString Launcher(const QString& cartella)
{
    return QDir(cartella).filePath(QStringLiteral("Combit/RepLaunch.exe"));
}

// The print of the operators grid as the module's print dialog runs it ("Anteprima"), page
// numbers on.
void StampaDelModulo(TIBDatabase& archivio, const QString& cartella, const TProva& prova)
{
    TVTRGridStampa lavoro;
    lavoro.Progetto = KProgetto;
    lavoro.Situazione = KSituazione;
    lavoro.Utente = KUtente;
    lavoro.Tabella = QStringLiteral("Elenco operatori");
    lavoro.SQLRif = QStringLiteral("SELECT *\r\nFROM M_OPERATOR\r\n") + prova.Filtro + QStringLiteral("ORDER BY CODICE\r\n");
    lavoro.BinDir = cartella;
    lavoro.DatabaseRif = &archivio;
    lavoro.FlagNumeraPagine = true;
    lavoro.Anteprima();
}

// The command file that the module's print job writes for `prova`, kept by a stand-in launcher in
// the Combit folder, with the project it names put back once the job, which deletes it, is done.
QString ComandiDelModulo(TIBDatabase& archivio, const QString& cartella, const TProva& prova)
{
    const QString comandi = QDir(cartella).filePath(QStringLiteral("comandi-%1.txt").arg(prova.Righe));
    const QString progetto = comandi + QStringLiteral(".progetto");
    ScriviProgramma(Launcher(cartella), QStringLiteral("cp \"$2\" '%1'\n"
                                                       "p=\"$(grep '^<NomeReport>' \"$2\" | tr -d '\\r' | sed 's/<[^>]*>//g')\"\n"
                                                       "cp \"$p\" \"$p.copia\"\n"
                                                       "echo \"$p\" > '%2'\n")
                                            .arg(comandi, progetto));
    StampaDelModulo(archivio, cartella, prova);
    QFile nome(progetto);
    const QString originale = nome.open(QIODevice::ReadOnly) ? QString::fromUtf8(nome.readAll()).trimmed() : QString();
    if (originale.isEmpty() || !QFile::rename(originale + QStringLiteral(".copia"), originale))
        throw Exception(QStringLiteral("The print job of %1 rows left no project").arg(prova.Righe));
    return comandi;
}

struct TMisura {
    double Secondi;
    double MegaByte;
};

// Runs `argomenti` (a path first) as the module starts its tools, and waits for it: what it used,
// and its seconds; nothing when it cannot start.
std::optional<std::pair<TProcessEnd, double>> Esegui(const QStringList& argomenti)
{
    std::optional<TProcessEnd> fine;
    const double secondi = Secondi([&] { fine = RunArgumentsAndWait(argomenti); });
    return fine ? std::optional(std::pair(*fine, secondi)) : std::nullopt;
}

// The second instance of this program (see Misura): runs `argomenti`, writes its peak resident
// memory in kilobytes and its seconds to `risultato`, and ends with its exit code.
int Picco(const char* risultato, const QStringList& argomenti)
{
    const auto figlio = Esegui(argomenti);
    if (!figlio || !WIFEXITED(figlio->first.Status))
        return 1;
    std::ofstream(risultato) << figlio->first.Usage.ru_maxrss << ' ' << figlio->second << '\n';
    return WEXITSTATUS(figlio->first.Status);
}

// The kernel gives a child, as its peak, at least the peak of the process that it was spawned from,
// and this one has grown past the launcher while it wrote the archive. A second instance of this
// program, started for each run and a fraction of the launcher's size when it spawns it, reports the
// peak of that child alone.
// A failure to start or a non-zero exit raises Exception.
TMisura Misura(const QString& programma, const QStringList& argomenti, const QString& risultato)
{
    const auto figlio = Esegui(
        QStringList {QCoreApplication::applicationFilePath(), QString::fromLatin1(KPicco), risultato, programma} + argomenti);
    if (!figlio || !WIFEXITED(figlio->first.Status) || WEXITSTATUS(figlio->first.Status) != 0)
        throw Exception(QStringLiteral("\"%1\" failed").arg(programma));
    long kilobyte = 0;
    double secondi = 0;
    std::ifstream(QFile::encodeName(risultato).toStdString()) >> kilobyte >> secondi;
    return {secondi, static_cast<double>(kilobyte) * 1024 / 1e6};
}

// The pages of a PDF as Qt writes it: one "/Type /Page" object each, besides the "/Type /Pages"
// tree. 0 when the file is missing or no PDF.
qsizetype Pagine(const QString& pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray testo = file.readAll();
    return testo.startsWith("%PDF") ? testo.count("/Type /Page") - testo.count("/Type /Pages") : 0;
}

// Rows of one line of a 10-point font in their frames: between 30 and 60 on a page's table.
bool PaginePlausibili(qsizetype pagine, int righe)
{
    return pagine >= righe / 60 && pagine <= righe / 30 + 1;
}

// One run of the real launcher on the command file of `prova`, its PDF checked.
void Prova(const QString& cartella, TProva& prova)
{
    const QString pdf = QDir(cartella).filePath(QStringLiteral("stampa-%1.pdf").arg(prova.Righe));
    QFile::remove(pdf);
    const TMisura misura = Misura(Launcher(cartella), {QString::number(KUtente), prova.Comandi, QStringLiteral("--pdf"), pdf},
        QDir(cartella).filePath(QStringLiteral("picco")));
    prova.Pagine = Pagine(pdf);
    if (!PaginePlausibili(prova.Pagine, prova.Righe))
        throw Exception(QStringLiteral("The PDF of %1 rows has %2 pages").arg(Migliaia(prova.Righe)).arg(prova.Pagine));
    prova.Secondi.push_back(misura.Secondi);
    prova.MegaByte.push_back(misura.MegaByte);
}

void Stampa(const TProva& prova)
{
    std::printf("launcher writing %s rows to PDF (%lld pages): peak memory %.1f MB, %.1f s (medians of %d runs)\n",
        qPrintable(Migliaia(prova.Righe)), static_cast<long long>(prova.Pagine), Mediana(prova.MegaByte), Mediana(prova.Secondi), KGiri);
}

int Benchmark()
{
    QTemporaryDir cartella;
    for (const QString& sottocartella : {QStringLiteral("Combit"), QStringLiteral("report"), QStringLiteral("Report")})
        QDir(cartella.path()).mkpath(sottocartella);
    auto archivio = CreaArchivio(cartella.path());
    CreaUtenti(cartella.path(), {{QStringLiteral("Bench"), archivio->DatabaseName()}});

    TProva pochi {1000, QStringLiteral("WHERE CODICE <= 1000\r\n")};
    TProva tutti {KOperatori, QString()};
    for (TProva* prova : {&pochi, &tutti})
        prova->Comandi = ComandiDelModulo(*archivio, cartella.path(), *prova);
    archivio->Close();
    QFile::remove(Launcher(cartella.path()));
    if (!QFile::copy(QStringLiteral(MORVANE_BIN_DIR "/RepLaunch.exe"), Launcher(cartella.path())))
        throw Exception(QStringLiteral("Cannot copy the launcher from " MORVANE_BIN_DIR));

    for (int giro = 0; giro < KGiri; ++giro) {
        Prova(cartella.path(), pochi);
        Prova(cartella.path(), tutti);
    }
    Stampa(pochi);
    Stampa(tutti);
    std::printf("launcher writing %s rows to PDF, peak memory vs %s rows: %.2fx (goal <= 1.50x)\n", qPrintable(Migliaia(tutti.Righe)),
        qPrintable(Migliaia(pochi.Righe)), Mediana(tutti.MegaByte) / Mediana(pochi.MegaByte));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 3 && std::strcmp(argv[1], KPicco) == 0) {
        QStringList argomenti;
        for (int i = 3; i < argc; ++i)
            argomenti << QFile::decodeName(argv[i]);
        return Picco(argv[2], argomenti);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    try {
        return Benchmark();
    } catch (const Exception& E) {
        std::fprintf(stderr, "%s\n", qPrintable(E.Message()));
        return 1;
    }
}
