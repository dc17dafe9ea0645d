#pragma once

#include "Control.SqlViewArgomenti.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TDBGrid;
class TDataSource;
class TSqlViewQuery;

// The viewer's window: a statement box, run with F9 or its button, over the grid of the rows it
// gives, and under the grid the refusal or Firebird's message when it gives none. It opens on all
// the rows of the table it was asked for.
class TSqlViewForm : public QWidget {
    Q_OBJECT
public:
    // Connects to the archive; Firebird's error propagates and no window is made.
    explicit TSqlViewForm(const TSqlViewArgomenti& Argomenti, QWidget* AParent = nullptr);

    // Runs the statement box's text.
    void EseguiIstruzione();

    QPlainTextEdit* Istruzione;
    QPushButton* Esegui;
    TDBGrid* Griglia;
    QLabel* Messaggio;

private:
    // The statement box with its button over the grid, the message under it.
    void Disponi();

    TSqlViewQuery* FQuery;
    TDataSource* FDataSource;
};
