#pragma once

#include "sys/DateTime.h"
#include "sys/FormatSettings.h"

#include <QString>

// "h:n" or "h:n:s" with the time separator of `settings`, FormatSettings() when not given, one or
// two digits a field, blanks allowed around the text. StrToTime raises EConvertError on anything
// else.
TDateTime StrToTime(const QString& text, const TFormatSettings& settings = FormatSettings());
bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& settings = FormatSettings());

// "d/m/yyyy" (or a two-digit year, 1950 to 2049) with the date separator of `settings`,
// FormatSettings() when not given; StrToDate raises EConvertError "'...' is not a valid date".
TDateTime StrToDate(const QString& text, const TFormatSettings& settings = FormatSettings());
bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& settings = FormatSettings());
// A date, optionally followed by blanks and a time; "'...' is not a valid date and time".
TDateTime StrToDateTime(const QString& text, const TFormatSettings& settings = FormatSettings());
// A decimal number with the decimal separator of `settings` and an optional sign and exponent;
// "'...' is not a valid floating point value".
double StrToFloat(const QString& text, const TFormatSettings& settings = FormatSettings());
// A number as text with the decimal separator of `settings`, up to 15 significant digits.
QString FloatToStr(double value, const TFormatSettings& settings = FormatSettings());

// A decimal 32-bit integer with an optional sign, blanks allowed around it. StrToInt raises
// EConvertError on anything else.
int StrToInt(const QString& text);
bool TryStrToInt(const QString& text, int& value);
