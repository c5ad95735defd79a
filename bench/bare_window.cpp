// The yardstick of the start-up benchmark: a bare Qt widgets program that shows one
// empty window the size of the login screen, watched by the same probe.
#include "app/StartupProbe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.resize(460, 240);
    k7t::StartupProbe::watch(&window);
    window.show();
    return application.exec();
}
