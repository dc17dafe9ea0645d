/*
 * Loads the module's shared library from a folder and opens its windows by resolving exported
 * functions named "Show" + window + "FormX". Before a window is shown, its opening is logged as a
 * row in the user database, and the new row's id is passed to the export along with the user.
 * ShareEmbeddedDatabases prepares a configuration folder for the embedded Firebird engine. It
 * links that folder to the system engine's files and points the FIREBIRD variable of this process
 * at it. InitDemo builds the archive and user databases from SQL scripts, then copies the label
 * templates.
 */
#include "Host.h"

#include "config/LoginAmministratore.h"
#include "ib/IBScript.h"
#include "ib/IBSQL.h"
#include "ib/IBTransactionGuard.h"
#include "sys/Exceptions.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace {

// The windows of the module, by the name between "Show" and "FormX" of their export.
const QStringList KWindows = {QStringLiteral("LetturaPresenze"), QStringLiteral("Rapportini"),
                              QStringLiteral("Mansioni"),        QStringLiteral("Impo"),
                              QStringLiteral("Operat"),          QStringLiteral("Sedi")};

// LogWindow and InitDemo both take the user database path from here, so they always agree on
// user/user.fdb under the folder.
QString UserDatabase(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("user/user.fdb"));
}

// The handle is returned unopened, with the administrator login parameters; each caller either
// opens it or creates the file.
std::unique_ptr<TIBDatabase> Database(const QString& fileName)
{
    auto database = std::make_unique<TIBDatabase>();
    database->SetDatabaseName(fileName);
    database->Params() = ParametriLoginAmministratore();
    return database;
}

// `values` is handed to every script. If a script throws, the new file is dropped and the
// exception rethrown. A failure of CreateDatabase itself happens before the try, so nothing is
// dropped then.
void CreateDatabase(const QString& fileName, const QStringList& scripts,
                    const QList<QPair<QString, QString>>& values = {})
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    const std::unique_ptr<TIBDatabase> database = Database(fileName);
    database->CreateDatabase();
    try {
        for (const QString& script : scripts)
            ExecuteScriptFile(*database, script, values);
    } catch (...) {
        database->DropDatabase(); // no half-made demo is left behind
        throw;
    }
}

// The folder of the system's Firebird 3 engine (intl, plugins, messages); its name carries the
// multiarch triplet on Debian.
QString EngineFolder()
{
    // The candidates are every subfolder of /usr/lib, followed by an empty name. The first one
    // whose firebird/3.0 holds firebird.msg wins, and the result is empty when none does.
    QStringList candidates = QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    candidates << QString();
    for (const QString& candidate : candidates) {
        const QString folder = QDir(QStringLiteral("/usr/lib")).filePath(candidate + QStringLiteral("/firebird/3.0"));
        if (QFile::exists(folder + QStringLiteral("/firebird.msg")))
            return QDir::cleanPath(folder);
    }
    return {};
}

// Writes `text` into `fileName` unless it holds it already.
bool WriteIfChanged(const QString& fileName, const QByteArray& text)
{
    QFile file(fileName);
    // When the file already reads back exactly `text`, nothing is written. Otherwise it is
    // truncated and rewritten, and true is returned only if every byte was written.
    if (file.open(QIODevice::ReadOnly) && file.readAll() == text)
        return true;
    file.close();
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

} // namespace

QString THost::ExecutableFolder()
{
    // The canonical path resolves symlinks, so this is the folder of the real executable.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

QString THost::ShareEmbeddedDatabases(const QString& folder)
{
    const QString engine = EngineFolder();
    // An empty return means success; any other text is a warning for the caller.
    if (engine.isEmpty())
        return QStringLiteral("Firebird 3 engine folder not found: the embedded databases open in one process only");
    const QDir configuration(QDir(folder).filePath(QStringLiteral("firebird")));
    // Every process of the machine keeps the engine's default lock folder, so each file is
    // coordinated in one place whichever program opens it.
    const QByteArray conf = "# Written by morvane-host at every start.\n"
                            "# The embedded engine shares database files with the other processes of this machine.\n"
                            "ServerMode = SuperClassic\n";
    // `ready` gathers every step's result: the folder and the configuration file first, then each
    // link.
    bool ready = configuration.mkpath(QStringLiteral(".")) &&
                 WriteIfChanged(configuration.filePath(QStringLiteral("firebird.conf")), conf);
    for (const QString& part : {QStringLiteral("intl"), QStringLiteral("plugins"), QStringLiteral("firebird.msg"),
                                QStringLiteral("plugins.conf"), QStringLiteral("databases.conf"),
                                QStringLiteral("fbtrace.conf")}) {
        const QString link = configuration.filePath(part);
        // QFileInfo::exists follows links, so a dangling link counts as missing and is removed
        // before relinking. Links that still resolve are left as they are.
        if (!QFileInfo::exists(link)) { // missing, or left dangling by an upgrade of the engine
            QFile::remove(link);
            // The link is attempted first and `ready` is tested after it, so one failure does not
            // skip the remaining parts.
            ready = QFile::link(QDir(engine).filePath(part), link) && ready;
        }
    }
    if (!ready)
        return QStringLiteral("Cannot prepare %1: the embedded databases open in one process only")
            .arg(configuration.path());
    // The variable is set only when every part is in place.
    qputenv("FIREBIRD", QFile::encodeName(configuration.path()));
    return {};
}

THost::THost(QString folder, qint32 user)
    : FFolder(std::move(folder)), FUser(user), FLibrary(QDir(FFolder).filePath(QStringLiteral("libMorvane.so")))
{
}

QString THost::Load()
{
    // Returns an empty string on success, otherwise Qt's reason for the failure.
    return FLibrary.load() ? QString() : FLibrary.errorString();
}

void THost::Unload()
{
    FLibrary.unload();
}

THost::TExport THost::Resolve(const QString& name)
{
    // The name matches case-insensitively, but the symbol is spelled as in KWindows: "impo"
    // resolves "ShowImpoFormX". The result is null when no window matches or the library lacks the
    // symbol.
    for (const QString& window : KWindows)
        if (window.compare(name, Qt::CaseInsensitive) == 0)
            return reinterpret_cast<TExport>(FLibrary.resolve(("Show" + window + "FormX").toLatin1().constData()));
    return nullptr;
}

QStringList THost::Windows()
{
    QStringList available;
    for (const QString& window : KWindows)
        if (Resolve(window))
            available << window;
    return available;
}

qint32 THost::LogWindow(const QString& name)
{
    // Each call opens the user database and commits one KORVILOGFUNZ row; RETURNING hands back the
    // generator value used as its id.
    const std::unique_ptr<TIBDatabase> database = Database(UserDatabase(FFolder));
    database->Open();
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(database.get());
    TIBTransactionGuard unita(transaction);
    TIBSQL sql;
    sql.SetTransaction(&transaction);
    sql.SetSQL({QStringLiteral("INSERT INTO KORVILOGFUNZ (IDFINESTRA, UTENTE, FINESTRA)"),
                QStringLiteral("VALUES (GEN_ID(KORVILOGFUNZ_COUNTER, 1), :UTENTE, :FINESTRA)"),
                QStringLiteral("RETURNING IDFINESTRA")});
    sql.ParamByName(QStringLiteral("UTENTE")).SetAsInteger(FUser);
    sql.ParamByName(QStringLiteral("FINESTRA")).SetAsString(name);
    sql.ExecQuery();
    const qint32 id = sql.Fields(0).AsInteger();
    unita.Commit();
    return id;
}

void THost::Open(const QString& name)
{
    const TExport show = Resolve(name);
    if (!show)
        throw std::runtime_error(QStringLiteral("The module has no window called \"%1\"").arg(name).toStdString());
    try {
        // LogWindow runs before the export is called, so if logging throws, no window is shown.
        // Standard exceptions are rethrown as runtime_error carrying the same message.
        show(FUser, LogWindow(name));
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
}

QStringList THost::InitDemo(const QString& folder)
{
    const QDir dir(folder);
    const QString user = UserDatabase(folder);
    const QString archive = dir.filePath(QStringLiteral("dati/archivio.fdb"));
    // The demo is never built over an existing archive or user database.
    for (const QString& existing : {user, archive})
        if (QFile::exists(existing))
            throw std::runtime_error(
                QStringLiteral("%1 already exists: the demo is not created again").arg(existing).toStdString());
    const QString db = dir.filePath(QStringLiteral("db/"));
    // BINDIR is given with a trailing slash.
    const QString binDir = dir.absolutePath() + QLatin1Char('/');
    try {
        // The archive is created first because its path reaches the user scripts as ARCHIVIO. If
        // the user database then fails, the archive is removed too, since CreateDatabase drops
        // only its own file.
        CreateDatabase(archive, {db + QStringLiteral("archive.sql"), db + QStringLiteral("demo-archive.sql")});
        CreateDatabase(user, {db + QStringLiteral("user.sql"), db + QStringLiteral("demo-user.sql")},
                       {{QStringLiteral("ARCHIVIO"), archive},
                        {QStringLiteral("BINDIR"), binDir},
                        {QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp/"))}});
    } catch (const Exception& e) {
        QFile::remove(archive);
        throw std::runtime_error(e.what());
    }
    dir.mkpath(QStringLiteral("tmp"));
    dir.mkpath(QStringLiteral("report"));
    // Label templates are copied only when missing, so labels already in report/ are kept.
    for (const QString& label : {QStringLiteral("Badge.txt"), QStringLiteral("RicevutaCicloPresenza.txt")})
        if (!QFile::exists(dir.filePath(QStringLiteral("report/") + label)))
            QFile::copy(db + QStringLiteral("report/") + label, dir.filePath(QStringLiteral("report/") + label));
    return {QStringLiteral("Demo created in %1").arg(binDir), QStringLiteral("  user database: %1").arg(user),
            QStringLiteral("  archive:       %1").arg(archive),
            QStringLiteral("  user 1 \"Demo\", company DEMO; badges M00001 to M00008")};
}
