// morvane-host: the small host application that loads the module and opens its windows.
//
//   morvane-host --init-demo                  create the embedded demo beside the executable
//   morvane-host [--user N] [--open NAME]...  open windows (without --open: a launcher)
//
// The host ends when its last window closes, or on SIGTERM after closing its windows cleanly.

#include "Host.h"

#include "ui/CloseOnTerminate.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

namespace {

void Print(FILE* stream, const QString& text)
{
    // toLocal8Bit writes in the terminal's encoding. The flush makes each line appear at once, in
    // order with the other stream.
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

QWidget* Launcher(THost& host)
{
    auto* launcher = new QWidget;
    // The launcher deletes itself when closed, so closing it can end the host like any other last
    // window.
    launcher->setAttribute(Qt::WA_DeleteOnClose);
    launcher->setWindowTitle(QStringLiteral("Morvane"));
    auto* layout = new QVBoxLayout(launcher);
    for (const QString& window : host.Windows()) {
        auto* button = new QPushButton(window, launcher);
        // host is captured by reference; it lives in main until exec returns, which outlasts every
        // button.
        QObject::connect(button, &QPushButton::clicked, launcher, [&host, window, launcher] {
            try {
                host.Open(window);
            } catch (const std::exception& e) {
                // An open failure is shown to the user instead of ending the host.
                QMessageBox::critical(launcher, QStringLiteral("Morvane"), QString::fromUtf8(e.what()));
            }
        });
        layout->addWidget(button);
    }
    return launcher;
}

} // namespace

// Creating the demo needs no display: only the windows do.
bool CreatesDemo(int argc, char** argv)
{
    // Scanned by hand because no application object exists yet to parse the options.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--init-demo") == 0)
            return true;
    return false;
}

int InitDemo(int argc, char** argv)
{
    // A QCoreApplication only, so the demo can be created without a display.
    QCoreApplication app(argc, argv);
    try {
        for (const QString& line : THost::InitDemo(QCoreApplication::applicationDirPath()))
            Print(stdout, line);
        return 0;
    } catch (const std::exception& e) {
        Print(stderr, QString::fromUtf8(e.what()));
        return 1;
    }
}

int main(int argc, char** argv)
{
    // Runs before anything else because the engine must be set up before any Firebird use.
    // ExecutableFolder works before a Qt application exists.
    if (const QString warning = THost::ShareEmbeddedDatabases(THost::ExecutableFolder()); !warning.isEmpty())
        Print(stderr, warning);
    if (CreatesDemo(argc, argv))
        return InitDemo(argc, argv);
    // Built before the QApplication; it starts watching only after the module has loaded.
    const TCloseOnTerminate closeOnTerminate;
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Host of the Morvane attendance module"));
    parser.addHelpOption();
    // Declared here too, although handled earlier, so that process() accepts it and --help lists
    // it.
    const QCommandLineOption initDemo(QStringLiteral("init-demo"), QStringLiteral("Create the embedded demo."));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User code (default 1)."), QStringLiteral("N"),
                                  QStringLiteral("1"));
    const QCommandLineOption open(QStringLiteral("open"), QStringLiteral("Open a window (e.g. LetturaPresenze)."),
                                  QStringLiteral("NAME"));
    parser.addOptions({initDemo, user, open});
    parser.process(app);

    const QString folder = QCoreApplication::applicationDirPath();

    bool userOk = false;
    // The default is "1"; text such as "abc" fails toInt and ends with exit code 2.
    const qint32 userCode = parser.value(user).toInt(&userOk);
    if (!userOk) {
        Print(stderr, QStringLiteral("--user takes a number"));
        return 2;
    }
    THost host(folder, userCode);
    if (const QString error = host.Load(); !error.isEmpty()) {
        Print(stderr, QStringLiteral("Cannot load the module: ") + error);
        return 1;
    }
    closeOnTerminate.Watch(app);

    int opened = 0;
    // Each name is tried on its own, so one bad name does not stop the others.
    for (const QString& name : parser.values(open)) {
        try {
            host.Open(name);
            ++opened;
            Print(stdout, QStringLiteral("Opened %1").arg(name));
        } catch (const std::exception& e) {
            Print(stderr, QString::fromUtf8(e.what()));
        }
    }
    // Without --open, the launcher lists the exports. If --open names were given and none opened,
    // the host exits with 1 before entering the event loop.
    if (parser.values(open).isEmpty())
        Launcher(host)->show();
    else if (opened == 0)
        return 1;
    const int result = app.exec();
    // The module is unloaded only after the event loop ends and its windows are gone.
    host.Unload();
    return result;
}
