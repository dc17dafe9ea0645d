#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

// The launcher's two inputs: the command file that the grid's print job writes (statement,
// project, title, mode) and the report project it names (the table's columns and the page).
// Both are read whole before anything else happens, so that a bad file is reported at once.

// What the command file asks for.
struct TComandoStampa {
    QString SQL;
    QString NomeReport;
    QString TitoloStampa;
    // Otherwise the preview.
    bool EditaReport = false;
};

// A column of the table: the field whose value it prints, its title and width.
struct TColonnaReport {
    QString Campo;
    QString Titolo;
    // Thousandths of a millimetre.
    qint64 Larghezza = 0;
    // A text wider than the column is cut instead of wrapped.
    bool Tronca = false;
    Qt::Alignment AllineamentoTitolo = Qt::AlignLeft;
};

// A text object of the page: its lines and their alignment.
struct TTestoReport {
    QRectF Posizione; // millimetres
    QStringList Righe;
    Qt::Alignment Allineamento = Qt::AlignLeft;
    bool Visibile = true;
};

struct TProgettoReport {
    bool Orizzontale = false;
    // Millimetres on the page.
    QRectF PosizioneTabella;
    std::vector<TColonnaReport> Colonne;
    int DimensioneFontDati = 10;
    TTestoReport Intestazione;
    TTestoReport NumeroPagina;
};

// Both raise Exception with a message for the user when the file is missing, unreadable or not
// of its kind.
TComandoStampa LeggiComandoStampa(const QString& NomeFile);
TProgettoReport LeggiProgettoReport(const QString& NomeFile);
