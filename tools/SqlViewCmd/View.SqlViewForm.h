#pragma once

#include "Control.SqlViewArgomenti.h"

#include <QWidget>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TDBGrid;
class TDataSource;
class TSqlViewQuery;

// The viewer's window: a statement box, run with F9 or its button, over the grid of the rows it
// gives, and under the grid the refusal or Firebird's message when it gives none. It opens on all
// the rows of the table it was asked for. While rows are shown, Ctrl+E or the export button writes
// them to a CSV file.
class TSqlViewForm : public QWidget {
    Q_OBJECT
public:
    // Connects to the archive; Firebird's error propagates and no window is made.
    explicit TSqlViewForm(const TSqlViewArgomenti& Argomenti, QWidget* AParent = nullptr);

    // Runs the statement box's text.
    void EseguiIstruzione();
    // Asks for a file and writes there every row of the query (ScriviCsv) with the grid's visible
    // columns in its order under their titles as shown. The message then says how many rows went
    // where; a message box says why the file could not be written.
    void EsportaCsv();

    QPlainTextEdit* Istruzione;
    QPushButton* Esegui;
    QPushButton* Esporta;
    TDBGrid* Griglia;
    QLabel* Messaggio;

private:
    // The statement box with its button over the grid, the message under it.
    void Disponi();

    TSqlViewQuery* FQuery;
    TDataSource* FDataSource;
    QAction* FEsporta;
    // The file the export dialog proposes: the table's, then the last one chosen.
    QString FFileCsv;
};
