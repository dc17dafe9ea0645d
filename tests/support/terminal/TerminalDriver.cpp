// terminal-driver: a clocking terminal of the host fed from standard input, as a badge reader
// feeds one, for tests that run several terminals as separate processes.
//
// It starts like morvane-host from its own folder (embedded databases shared between processes,
// libMorvane.so loaded, user 1), opens "LetturaPresenze" and types each line it reads into the
// window's barcode box followed by Enter. For each line it prints what the terminal showed: the
// message area ("\n" written as "|"), preceded by "BOX: " and the text of every message box that
// appeared, each on a line of its own; boxes are answered at once.

#include "Host.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void Print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QWidget* Terminal()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->findChild<QLineEdit*>(QStringLiteral("EditBarcode")))
            return window;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (const QString warning = THost::ShareEmbeddedDatabases(THost::ExecutableFolder()); !warning.isEmpty())
        std::fprintf(stderr, "%s\n", warning.toUtf8().constData());
    QApplication app(argc, argv);
    THost host(QCoreApplication::applicationDirPath(), 1);
    if (const QString error = host.Load(); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    try {
        host.Open(QStringLiteral("LetturaPresenze"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    QWidget* terminal = Terminal();
    if (!terminal)
        return 1;
    auto* barcode = terminal->findChild<QLineEdit*>(QStringLiteral("EditBarcode"));
    const auto* messaggio = terminal->findChild<QLabel*>(QStringLiteral("TextMessaggio"));

    QTimer boxes; // a box shown by a scan runs its own event loop, where this answers it
    QObject::connect(&boxes, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            Print(QStringLiteral("BOX: ") + box->text().replace(QLatin1Char('\n'), QLatin1Char('|')));
            box->done(QMessageBox::Ok);
        }
    });
    boxes.start(20);
    Print(QStringLiteral("READY"));
    for (std::string line; std::getline(std::cin, line);) {
        QTest::keyClicks(barcode, QString::fromStdString(line));
        QTest::keyClick(barcode, Qt::Key_Return);
        Print(messaggio->text().replace(QLatin1Char('\n'), QLatin1Char('|')));
    }
    app.closeAllWindows();
    QCoreApplication::processEvents();
    host.Unload();
    return 0;
}
