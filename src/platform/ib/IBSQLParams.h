#pragma once

#include <QString>
#include <QStringList>

// A statement whose `:NAME` parameters were replaced by `?`, with the name at each position
// (upper case unless quoted; empty for a `?` already in the text). String literals, quoted
// identifiers and comments are left alone.
struct TParsedSQL {
    QString Text;
    QStringList Names;
};

TParsedSQL ParseParams(const QString& sql);

// The form in which a parameter name is kept and looked up, so that a name is found however it
// was written: upper case by the full Unicode mapping ("straße" and "STRASSE" meet), in composed
// form (an accent typed as a separate mark meets the accented letter).
QString NormalizedParamName(const QString& name);

// When a string literal, quoted identifier or comment starts at `at`, the index just past it;
// otherwise `at`.
qsizetype SkipLiteralOrComment(const QString& sql, qsizetype at);
