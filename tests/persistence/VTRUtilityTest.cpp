/*
 * Tests ParseOrario, which turns what a user types into an HH:MM time or refuses it by throwing an
 * Exception; the tests compare each refusal by its message. They also test RaddoppiaApici, which
 * doubles apostrophes, and DataValida and DataOraValida, which decide whether a date value counts
 * as set. ParseOrario takes a colon or bare digits, pads hours and minutes to two digits, and
 * turns 24 into 00:00. One test installs a dot-separator locale, and both the dot and the colon
 * must then be accepted.
 */
#include "FormatSettingsScope.h"

#include "persistence/VTRUtility.h"
#include "sys/Exceptions.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

TEST(ParseOrario, NormalisesWhatUsersType)
{
    // A one-digit minute counts as tens of minutes, so "8:3" gives 08:30. A three-digit entry
    // gives "123" as 12:30, while "830" is refused with the hour message.
    const std::vector<std::pair<QString, QString>> cases = {
        {"", ""},         {"0830", "08:30"}, {"8", "08:00"},     {"8:3", "08:30"},  {"8:15", "08:15"},
        {"24:00", "00:00"}, {"24", "00:00"}, {"0", "00:00"},     {"23:59", "23:59"}, {"12:0", "12:00"},
        // A two-digit minute part keeps its value; only one digit means tens of minutes.
        {"8:05", "08:05"}, {"0805", "08:05"}, {"1207", "12:07"}, {"8:00", "08:00"}, {"123", "12:30"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(ParseOrario(input), expected) << input.toStdString();
}

TEST(ParseOrario, RefusesWhatIsNotATimeOfDay)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"830", "Ora non valida"},           {"25", "Ora non valida"},          {"-1:00", "Ora non valida"},
        {"7:60", "Minuti non validi"},       {"7:-5", "Minuti non validi"},     {"ab:10", "Ora non riconosciuta"},
        {"10:xy", "Minuti non riconosciuti"}, {"ab:xy", "Ora non riconosciuta"}, {"10:", "Minuti non riconosciuti"},
        {":30", "Ora non riconosciuta"},     {"1a30", "Ora non riconosciuta"},
    };
    for (const auto& [input, message] : cases) {
        SCOPED_TRACE(input.toStdString());
        // A notice must not pass for a refusal, so EAvviso is caught before the general Exception
        // handler.
        try {
            ParseOrario(input);
            ADD_FAILURE() << "accepted";
        } catch (const EAvviso&) {
            ADD_FAILURE() << "a notice instead of a failure";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

// A user whose locale separates hours and minutes with a dot types them so; the stored form keeps
// its colon, which the user may type as well.
TEST(ParseOrario, TakesTheTimeSeparatorOfTheLocale)
{
    // The scope object holds the dot-separator settings for the rest of this test. Its lifetime
    // bounds the change.
    const TFormatSettingsScope locale(KSeparatoriPunto);
    const std::vector<std::pair<QString, QString>> cases = {
        {"11.30", "11:30"}, {"11:30", "11:30"}, {"8.3", "08:30"}, {"8.05", "08:05"},
        {"24.00", "00:00"}, {"0830", "08:30"},  {"8", "08:00"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(ParseOrario(input), expected) << input.toStdString();
    // A time that mixes both separators, as in 11:30.5, is refused for its minutes. It is not read
    // as a fraction.
    const std::vector<std::pair<QString, QString>> refused = {
        {"7.60", "Minuti non validi"}, {"ab.10", "Ora non riconosciuta"}, {"10.", "Minuti non riconosciuti"},
        {"11:30.5", "Minuti non riconosciuti"},
    };
    for (const auto& [input, message] : refused) {
        SCOPED_TRACE(input.toStdString());
        try {
            ParseOrario(input);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

TEST(RaddoppiaApici, DoublesEveryApostrophe)
{
    EXPECT_EQ(RaddoppiaApici(QStringLiteral("l'osteria dell'oca")), QStringLiteral("l''osteria dell''oca"));
    // Consecutive apostrophes are each doubled, and a null string stays null.
    EXPECT_EQ(RaddoppiaApici(QStringLiteral("''")), QStringLiteral("''''"));
    EXPECT_EQ(RaddoppiaApici(QString()), QString());
}

TEST(DataValida, OnlyZeroAndMinusOneMeanNoDate)
{
    // Only exactly 0 and -1 mean no date. Any other value counts as a date, negatives and tiny
    // fractions included.
    for (const double value : {0.0, -1.0}) {
        EXPECT_FALSE(DataValida(value)) << value;
        EXPECT_FALSE(DataOraValida(value)) << value;
    }
    for (const double value : {1.0, -2.0, -0.5, 46086.75, 0.0001}) {
        EXPECT_TRUE(DataValida(value)) << value;
        EXPECT_TRUE(DataOraValida(value)) << value;
    }
}

} // namespace
