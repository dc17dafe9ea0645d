#pragma once

#include "sys/DateTime.h"
#include "sys/FormatSettings.h"

#include <QString>

// Formats a date and time by a pattern such as "dd/mm/yyyy hh:nn". Fields: yyyy, yy, mm (month), m,
// dd, d, hh, h, nn (minutes), n, ss, s, zzz, in either case; `/` and `:` stand for the separators
// of `settings`, FormatSettings() when not given; text in double or single quotes is copied as it
// is, and so is any other character.
QString FormatDateTime(const QString& pattern, TDateTime value, const TFormatSettings& settings);
QString FormatDateTime(const QString& pattern, TDateTime value);
