#include "RepLaunch.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication applicazione(argc, argv);
    return EseguiRepLaunch(QApplication::arguments().mid(1), QApplication::applicationDirPath());
}
