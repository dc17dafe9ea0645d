#pragma once

#include <QString>
#include <QStringList>

// What the query viewer was asked to do, read from its command line:
//   VisualizzaConQuery Tabella=<table> "DatabaseName=<archive>" "BinDir=<folder>"
//   "NomeProgetto=<company>" Utente=<n> [--dump <file> [--sql <statement>]]
// Parameter names are matched without regard to case; their values are kept as given.
struct TSqlViewArgomenti {
    QString Comando;
    QString Tabella;
    QString DatabaseName;
    QString BinDir;
    QString NomeProgetto;
    qint32 Utente = 0;
    // With a file, the rows go there as tab-separated text and no window opens.
    QString FileDump;
    // The statement the dump runs instead of the table's rows.
    QString Istruzione;
    // Why the command line cannot be run; empty when it can.
    QString Errore;
};

TSqlViewArgomenti LeggiArgomenti(const QStringList& Argomenti);

// The command line the viewer takes, shown after an error in it.
QString UsoSqlView();
