#pragma once

#include "sys/DateTime.h"
#include "sys/FormatSettings.h"

#include <QString>

// "h:n" or "h:n:s" with the time separator of `settings`, FormatSettings() when not given, one or
// two digits a field, blanks allowed around the text. StrToTime raises EConvertError on anything
// else.
TDateTime StrToTime(const QString& text, const TFormatSettings& settings);
TDateTime StrToTime(const QString& text);
bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& settings);
bool TryStrToTime(const QString& text, TDateTime& value);

// A decimal 32-bit integer with an optional sign, blanks allowed around it. StrToInt raises
// EConvertError on anything else.
int StrToInt(const QString& text);
bool TryStrToInt(const QString& text, int& value);
