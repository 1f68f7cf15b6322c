// Process entry: hands control to the application's start sequence.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Velm"));
    window.show();
    return app.exec();
}
