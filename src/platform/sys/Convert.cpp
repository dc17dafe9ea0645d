#include "sys/Convert.h"

#include "sys/Exceptions.h"
#include "sys/Format.h"

#include <algorithm>

namespace {

// Only ASCII digits: other scripts' digits are no number here.
bool IsDigits(QStringView text)
{
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isDigit);
}

bool ParseTimeField(QStringView field, int max, int& value)
{
    if (field.size() > 2 || !IsDigits(field))
        return false;
    value = field.toInt();
    return value <= max;
}

} // namespace

bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& settings)
{
    const QList<QStringView> fields = QStringView(text).trimmed().split(settings.TimeSeparator);
    int hour = 0;
    int min = 0;
    int sec = 0;
    if (fields.size() < 2 || fields.size() > 3 || !ParseTimeField(fields[0], 23, hour)
        || !ParseTimeField(fields[1], 59, min) || (fields.size() == 3 && !ParseTimeField(fields[2], 59, sec)))
        return false;
    value = EncodeTime(hour, min, sec, 0);
    return true;
}

bool TryStrToTime(const QString& text, TDateTime& value)
{
    return TryStrToTime(text, value, FormatSettings());
}

TDateTime StrToTime(const QString& text, const TFormatSettings& settings)
{
    TDateTime value;
    if (!TryStrToTime(text, value, settings))
        throw EConvertError(Format("'%s' is not a valid time", {text}));
    return value;
}

TDateTime StrToTime(const QString& text)
{
    return StrToTime(text, FormatSettings());
}

bool TryStrToInt(const QString& text, int& value)
{
    const QStringView trimmed = QStringView(text).trimmed();
    const bool hasSign = trimmed.startsWith(u'+') || trimmed.startsWith(u'-');
    if (!IsDigits(hasSign ? trimmed.sliced(1) : trimmed))
        return false;
    bool ok = false;
    const int result = trimmed.toInt(&ok);
    if (ok)
        value = result;
    return ok;
}

int StrToInt(const QString& text)
{
    int value;
    if (!TryStrToInt(text, value))
        throw EConvertError(Format("'%s' is not a valid integer value", {text}));
    return value;
}
