#pragma once

#include "RepLaunchFile.h"

#include "ib/IBSQL.h"
#include "ib/IBTransaction.h"
#include "ib/IBTransactionGuard.h"

#include <QFont>
#include <QStringList>
#include <functional>
#include <vector>

class QPainter;
class QPrinter;

// Told the number of rows done so far in a pass; false stops the work (the user's Cancel).
using TAvanzamento = std::function<bool(int Righe)>;

// The project's columns of each row of the statement, read again for every pass over them from
// one snapshot, so that the pages counted and the pages drawn hold the same rows, and a print
// from the preview is what the preview showed. Nothing is kept of the rows once passed.
class TLetturaRighe {
public:
    // Starts a read-only snapshot transaction and prepares `SQL`; Firebird's error propagates, and
    // a column the statement does not return raises Exception. The transaction ends with the object.
    TLetturaRighe(TIBDatabase& Archivio, const QString& SQL, const std::vector<TColonnaReport>& Colonne);

    // Gives each row's texts to `Riga` in order; false when `Riga` stopped it.
    bool Scorri(const std::function<bool(const QStringList& Testi)>& Riga);

private:
    TIBTransaction FTransazione;
    TIBTransactionGuard FGuardia;
    TIBSQL FLettura;
    std::vector<const TIBSQLColumn*> FCampi;
};

// A4 in the project's orientation, margins from the project's positions, `Titolo` as document name.
void ImpostaStampante(QPrinter& Stampante, const TProgettoReport& Progetto, const QString& Titolo);

// The table cut into pages of the printer: each page repeats the titles, a row goes whole to the
// next page when it does not fit. A first pass over the rows counts the pages ("Pag. N di M"), a
// second draws them as the rows come; only the number of rows of each page is kept.
class TImpaginazione {
public:
    TImpaginazione(const TProgettoReport& Progetto, const QPrinter& Stampante);

    // False when stopped.
    bool Calcola(TLetturaRighe& Righe, const TAvanzamento& Avanzamento);
    int NumeroPagine() const { return static_cast<int>(FRighePerPagina.size()); }
    // False when stopped. Only the preview's pages can be dropped: Qt's print engines hand a queue
    // or a file whatever was drawn once they began, so there `Avanzamento` is told the rows but a
    // stop is not taken, and the job goes out whole rather than cut.
    bool Stampa(QPrinter& Stampante, TLetturaRighe& Righe, const TAvanzamento& Avanzamento) const;
    // Whether a print on `Stampante` can still be stopped once begun (it is the preview's).
    static bool Interrompibile(QPrinter& Stampante);

private:
    qreal Millimetri(qreal Valore) const { return Valore * FScala; }
    QStringList Titoli() const;
    qreal AltezzaRiga(const QStringList& Testi) const;
    // The page's texts and the table's titles; returns where its first row goes.
    qreal IniziaPagina(QPainter& Pittore, int Numero) const;
    qreal DisegnaRiga(QPainter& Pittore, const QStringList& Testi, qreal Alto, bool Titoli) const;
    void DisegnaTesto(QPainter& Pittore, const TTestoReport& Testo, const QStringList& Righe) const;

    const TProgettoReport& FProgetto;
    const QPrinter& FStampante;
    QFont FFontDati;
    // Device pixels per millimetre.
    qreal FScala;
    qreal FAltezzaTitoli;
    std::vector<size_t> FRighePerPagina;
};
