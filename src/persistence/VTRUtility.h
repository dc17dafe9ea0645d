#pragma once

#include "sys/DateTime.h"

#include <QString>

// The canonical "hh:nn" form (StorageFormatSettings) of a time of day typed by a user ("" for ""),
// who may separate hours and minutes with `:` or the time separator of the locale; raises
// Exception with "Ora non riconosciuta", "Minuti non riconosciuti", "Ora non valida" or "Minuti
// non validi".
QString ParseOrario(const QString& Testo);

// Doubles every apostrophe, for text written into a statement as a literal.
QString RaddoppiaApici(const QString& Testo);

// The name as a delimited identifier: in double quotes, inner quotes doubled.
QString Delimitato(const QString& Nome);

// False for the two values that mean "no date": 0 and -1.
bool DataValida(TDateTime Valore);
bool DataOraValida(TDateTime Valore);
