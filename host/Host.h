#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

// The host application of the suite, as far as the module needs one: it owns the user database
// with its window log, loads libMorvane.so from its own folder and opens the module's windows.
class THost {
public:
    THost(QString folder, qint32 user);

    // Loads the library; the error text when it cannot.
    QString Load();
    void Unload();
    // The window names the loaded library exports (LetturaPresenze, Rapportini, ...).
    QStringList Windows();
    // Opens the window called `name` (any case): a new row in the window log, then the export.
    // Throws std::runtime_error with the message to show.
    void Open(const QString& name);

    // The executable's folder, known before any Qt application exists (as applicationDirPath
    // finds it).
    static QString ExecutableFolder();

    // Lets several processes open the same database files with the embedded engine (a clocking
    // terminal and the office on one machine): a configuration folder "firebird" in `folder` runs
    // the engine in SuperClassic mode, and FIREBIRD points the client library at it. Call it
    // before anything touches Firebird. Returns a warning when the engine stays as it was.
    static QString ShareEmbeddedDatabases(const QString& folder);

    // Creates the embedded demo in `folder`: user database, archive and label templates.
    // Returns the lines to print; throws std::runtime_error when it cannot, never overwriting.
    static QStringList InitDemo(const QString& folder);

private:
    using TExport = qint32 (*)(qint32, qint32);
    TExport Resolve(const QString& name);
    qint32 LogWindow(const QString& name);

    QString FFolder;
    qint32 FUser;
    QLibrary FLibrary;
};
