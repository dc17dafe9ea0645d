#pragma once

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport {

// The text of each page of a PDF as the system's PDF text extractor reads it, the physical layout
// kept so that a table's row stays on one line of text.
inline QStringList PdfPages(const QString& file)
{
    QProcess extractor;
    extractor.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), file,
                                                     QStringLiteral("-")});
    EXPECT_TRUE(extractor.waitForFinished(60000)) << "pdftotext did not end";
    EXPECT_EQ(extractor.exitCode(), 0) << extractor.readAllStandardError().toStdString();
    QStringList pages = QString::fromUtf8(extractor.readAllStandardOutput()).split(QLatin1Char('\f'));
    // The extractor ends every page with a form feed.
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace testsupport
