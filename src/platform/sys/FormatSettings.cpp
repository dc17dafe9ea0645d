#include "sys/FormatSettings.h"

#include <QLocale>
#include <QString>

namespace {

// The separator of a locale's date or time format: its first character that is no field letter,
// digit, blank or quote. A format without one (the C locale's "d MMM yyyy") keeps the fallback.
QChar SeparatorOf(const QString& format, QChar fallback)
{
    for (const QChar c : format) {
        if (!c.isLetterOrNumber() && !c.isSpace() && c != u'\'' && c != u'"')
            return c;
    }
    return fallback;
}

TFormatSettings FromSystemLocale()
{
    const QLocale locale = QLocale::system();
    const QString decimal = locale.decimalPoint();
    return {SeparatorOf(locale.dateFormat(QLocale::ShortFormat), u'/'),
            SeparatorOf(locale.timeFormat(QLocale::ShortFormat), u':'), decimal.isEmpty() ? QChar(u'.') : decimal.front()};
}

} // namespace

TFormatSettings& FormatSettings()
{
    static TFormatSettings settings = FromSystemLocale();
    return settings;
}
