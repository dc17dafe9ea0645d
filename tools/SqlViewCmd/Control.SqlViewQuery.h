#pragma once

#include <QObject>
#include <QString>

class QTextStream;
class TDataSet;
class TIBDatabase;
class TIBQuery;
class TIBTransaction;

// The statement that shows all the rows of `Tabella`, its name quoted as given.
QString SelectTabella(const QString& Tabella);

// Whether `Istruzione` is one SELECT (or WITH ... SELECT), an ending ';' allowed; comments,
// string literals and quoted names are not read as words or separators.
bool IsSelectSingola(const QString& Istruzione);

// The refusal of a statement that is not a single SELECT.
QString MessaggioSoloSelect();

// The archive connection of the viewer and the query it shows. Each statement runs in a read-only
// transaction of its own (read, read_committed, rec_version) that stays open while its rows are
// fetched, so that the grid reads them as the user scrolls.
class TSqlViewQuery : public QObject {
    Q_OBJECT
public:
    explicit TSqlViewQuery(QObject* AOwner = nullptr);

    // Connects with the system's administrator login; Firebird's error propagates.
    void Connetti(const QString& DatabaseName);
    // Opens the query on `Istruzione`, ending the previous one. Raises EAvviso with
    // MessaggioSoloSelect for anything but a single SELECT, Firebird's error for a statement
    // that fails (the query then stays closed).
    void Esegui(const QString& Istruzione);

    TIBQuery& Query() const { return *FQuery; }

private:
    TIBDatabase* FDatabase;
    TIBTransaction* FTransazione;
    TIBQuery* FQuery;
};

// Writes the field names, then every row of the open `DataSet` from the first, one line each
// with the values as shown separated by tabs (tabs and line breaks inside a value become blanks).
void ScriviRighe(TDataSet& DataSet, QTextStream& Uscita);
