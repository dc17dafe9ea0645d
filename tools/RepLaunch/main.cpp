#include "RepLaunch.h"

#include "ui/CloseOnTerminate.h"

#include <QApplication>
#include <algorithm>
#include <cstring>
#include <optional>

int main(int argc, char** argv)
{
    // A PDF written for a script shows no window: there SIGTERM keeps its default and ends the run.
    std::optional<TCloseOnTerminate> chiusura;
    if (std::none_of(argv + 1, argv + argc, [](const char* Argomento) { return std::strcmp(Argomento, "--pdf") == 0; }))
        chiusura.emplace();
    QApplication applicazione(argc, argv);
    if (chiusura)
        chiusura->Watch(applicazione);
    return EseguiRepLaunch(QApplication::arguments().mid(1), QApplication::applicationDirPath());
}
