#pragma once

#include <QString>
#include <QStringList>

// How the launcher was started: `RepLaunch.exe <user> "<command file>" [--pdf <file>]`. With a PDF
// file it writes the report there and shows no window at all, its messages going to stderr.
struct TArgomentiRepLaunch {
    qint32 Utente = 0;
    QString FileComandi;
    QString FilePdf;
};

// The arguments after the program's name; raises Exception with the usage when they are wrong.
TArgomentiRepLaunch LeggiArgomentiRepLaunch(const QStringList& Argomenti);

// The folder whose "user/user.fdb" is the suite's user database: the program's own, or the one
// above it when the program sits in the suite's "Combit" folder.
QString CartellaUtenti(const QString& CartellaProgramma);

// The whole run of the program installed in `CartellaProgramma`; the exit code: 0 done or
// cancelled by the user, 1 a failure that was reported, 2 wrong arguments.
int EseguiRepLaunch(const QStringList& Argomenti, const QString& CartellaProgramma);
