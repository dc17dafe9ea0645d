#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QIODevice;
class QTextStream;
class TDataSet;
class TField;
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

// A column of the text the writers make: its title and the field whose values it holds.
struct TColonnaTesto {
    QString Titolo;
    const TField* Campo;
};

// The writers put a line of titles, then every row of the open `DataSet` from the first, all
// fetched, with the values as shown (NULL empty). They read the rows without moving the cursor, so
// whoever shows the dataset keeps its place.

// The field names and all the fields in field order, one line each, the values separated by tabs
// (tabs and line breaks inside a value become blanks).
void ScriviRighe(TDataSet& DataSet, QTextStream& Uscita);
// CSV as spreadsheets with the Italian locale read it: UTF-8 with a byte order mark (or accents
// come out wrong), ';' between values, CR LF line ends; a value or title holding ';', '"' or a
// line break is put in double quotes, its '"' doubled. Returns the number of rows.
int ScriviCsv(TDataSet& DataSet, const std::vector<TColonnaTesto>& Colonne, QIODevice& Uscita);

// Writes `NomeFile` with `Scrivi` into a temporary file beside it, which takes the file's name only
// once everything is written: a failure leaves whatever was there. Returns why the file could not
// be written, empty when it was; an exception from `Scrivi` propagates, nothing written.
QString SalvaFile(const QString& NomeFile, const std::function<void(QIODevice&)>& Scrivi);
