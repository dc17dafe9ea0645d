#pragma once

#include "RepLaunchFile.h"

#include <QFont>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QPrinter;
class TIBDatabase;

// The values of a row, one text per column of the project.
using TRigheReport = std::vector<QStringList>;

// Told the number of rows done so far; false stops the work (the user's Cancel).
using TAvanzamento = std::function<bool(int Righe)>;

// Runs `SQL` in a read-only transaction of its own and keeps the project's columns of each row;
// nothing when stopped. A column the statement does not return raises Exception.
std::optional<TRigheReport> LeggiRighe(
    TIBDatabase& Archivio, const QString& SQL, const std::vector<TColonnaReport>& Colonne, const TAvanzamento& Avanzamento);

// A4 in the project's orientation, margins from the project's positions, `Titolo` as document name.
void ImpostaStampante(QPrinter& Stampante, const TProgettoReport& Progetto, const QString& Titolo);

// The table cut into pages of the printer: each page repeats the titles, a row goes whole to the
// next page when it does not fit.
class TImpaginazione {
public:
    TImpaginazione(const TProgettoReport& Progetto, const TRigheReport& Righe, const QPrinter& Stampante);

    // False when stopped.
    bool Calcola(const TAvanzamento& Avanzamento);
    int NumeroPagine() const { return static_cast<int>(FPagine.size()); }
    void Stampa(QPrinter& Stampante) const;

private:
    struct TPagina {
        size_t Prima;
        size_t Oltre;
    };

    qreal Millimetri(qreal Valore) const { return Valore * FScala; }
    QStringList Titoli() const;
    qreal AltezzaRiga(const QStringList& Testi) const;
    void DisegnaPagina(QPainter& Pittore, int Numero) const;
    qreal DisegnaRiga(QPainter& Pittore, const QStringList& Testi, qreal Alto, bool Titoli) const;
    void DisegnaTesto(QPainter& Pittore, const TTestoReport& Testo, const QStringList& Righe) const;

    const TProgettoReport& FProgetto;
    const TRigheReport& FRighe;
    const QPrinter& FStampante;
    QFont FFontDati;
    // Device pixels per millimetre.
    qreal FScala;
    std::vector<qreal> FAltezze;
    qreal FAltezzaTitoli = 0;
    std::vector<TPagina> FPagine;
};
