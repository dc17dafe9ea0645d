#pragma once

#include "sys/DateTime.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The statement pieces that the data grid composes: key lines of its stored rows, sort keys,
// search conditions. Pure text work, kept apart from the grid so that each rule has one place.

// A sort key: the field's upper-case name, the SQL expression it sorts by, its column and its
// direction (1 ascending, 2 descending).
struct TChiaveOrdinamento {
    QString Campo;
    QString Origine;
    int Posizione = -1;
    int Tipo = 1;
};

// How a search compares a field, from the field's data type.
enum class TGenereCampo { Testo, Numero, Data, DataOra, Blob };

// The table named in double quotes after the first "FROM" of the statement; empty when the name
// is not quoted.
QString TabellaDaSQL(const QStringList& SQL);

// Whether `Campo` is one of the ";"-separated names of `CampiIndicizzati` (blanks ignored, up to
// the first empty item), ignoring case.
bool CampoIndicizzato(const QString& Campo, const QString& CampiIndicizzati);

// The value stored for key `k` (from 0) of a multi-key sort: 10k+10 ascending, negative descending.
qint32 ValoreOrdinamento(int k, int Tipo);

// The ORDER BY lines of the usable keys, in key order: the first usable key opens the clause, each
// later one follows after a comma; " DESC" for a descending key. No usable key, no line.
QStringList RigheOrderBy(const std::vector<TChiaveOrdinamento>& Chiavi,
                         const std::function<bool(const TChiaveOrdinamento&)>& Utilizzabile);

// A field search as the search dialog sets it.
struct TRicercaCampo {
    QString Connettore;   // "WHERE" or "AND"
    QString Colonna;      // the SQL expression searched
    TGenereCampo Genere = TGenereCampo::Testo;
    QString Valore;       // the text typed
    int TipoRicerca = 0;  // 0 ">=", 1 contains, 2 starts with
    bool Upper = false;
    TDateTime Data1 = 0;  // date kinds: from (0: none)
    TDateTime Data2 = 0;  // date kinds: up to (0: none)
};

// The condition line of a field search. The typed text goes into the statement as a literal, each
// apostrophe doubled, so that no text can change the statement.
QString CondizioneRicerca(const TRicercaCampo& Ricerca);

// The lines of the all-fields search of `Testo` over the fields whose origins are given (empty
// origins skipped): a group of CONTAINING conditions joined by OR, after "WHERE(" or, when the
// statement already has a WHERE, "AND(". No origin, no line.
QStringList RigheTuttiICampi(const QStringList& SQLIniziale, const QStringList& Origini, const QString& Testo);
