#pragma once

#include <QChar>

// The separators that `/` and `:` stand for in date and time patterns, and that the parsing of
// dates, times and decimal numbers expects.
struct TFormatSettings {
    QChar DateSeparator;
    QChar TimeSeparator;
    QChar DecimalSeparator = u'.';
};

// The process-wide settings, taken from the process locale on first use: for what users type and
// read.
TFormatSettings& FormatSettings();

// The settings of the texts the system stores, such as the "hh:nn" shift times: fixed, so that a
// text written under one locale reads back under any other.
inline constexpr TFormatSettings StorageFormatSettings{u'/', u':', u'.'};
