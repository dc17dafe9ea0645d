/*
 * Builds and runs command lines for the suite's query viewer. The facade fixes the viewer's path
 * when it is constructed. Check raises when that file is missing. Esegui joins the quoted path
 * with FComando's CmdLine and waits for the viewer, so FComando must be set before Esegui is
 * called. ParametriComando turns the VisualizzaConQuery fields into that command's parameter text.
 */
#include "gridprint/SqlViewCmd.h"

#include "sys/Exceptions.h"
#include "sys/Paths.h"
#include "sys/Process.h"

QString CartellaStrumenti()
{
    const QString cartella = ExecutableDirectory();
    return DirectoryExists(cartella + QStringLiteral("Combit")) ? cartella + QStringLiteral("Combit/") : cartella;
}

QString TSqlViewCmdComando_VisualizzaConQuery::ParametriComando() const
{
    const auto quotato = [](const QString& Voce) { return QLatin1Char('"') + Voce + QLatin1Char('"'); };
    // Only Tabella and Utente go unquoted: table T and user 7 give Tabella=T "DatabaseName=…"
    // "BinDir=…" "NomeProgetto=…" Utente=7.
    return QStringLiteral("Tabella=") + FTabella + QLatin1Char(' ') + quotato(QStringLiteral("DatabaseName=") + FDatabaseName) +
           QLatin1Char(' ') + quotato(QStringLiteral("BinDir=") + FBinDir) + QLatin1Char(' ') +
           quotato(QStringLiteral("NomeProgetto=") + FNomeProgetto) + QStringLiteral(" Utente=") + QString::number(FUtente);
}

TSqlViewCmdFacade::TSqlViewCmdFacade(QObject* AOwner)
    : QObject(AOwner), FExeUtility(CartellaStrumenti() + QStringLiteral("SqlViewCmd.exe"))
{
}

void TSqlViewCmdFacade::Check() const
{
    if (!FileExists(FExeUtility))
        throw Exception(QStringLiteral("Utility \"") + FExeUtility + QStringLiteral("\" non trovata"));
}

// The viewer's path goes in quotes, so that a folder with blanks stays one argument.
bool TSqlViewCmdFacade::Esegui() const
{
    return RunAndWait(QLatin1Char('"') + FExeUtility + QStringLiteral("\" ") + FComando->CmdLine());
}
