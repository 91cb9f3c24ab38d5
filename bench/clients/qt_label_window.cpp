// The floor of the start-up benchmarks: the least a Qt program that draws
// text costs. A window with a label and a button (the font database and one
// font engine are loaded), or with --empty a bare window (neither is).
// Built with the same compiler and flags as the menu, linked to nothing but
// Qt Widgets.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

int main(int argc, char **argv)
{
    const bool empty = argc > 1 && std::strcmp(argv[1], "--empty") == 0;
    QApplication app(argc, argv);
    QWidget w;
    if (!empty) {
        auto *layout = new QVBoxLayout(&w);
        layout->addWidget(new QLabel(QStringLiteral("Déposez un fichier pour ajouter un programme")));
        layout->addWidget(new QPushButton(QStringLiteral("Fermer")));
    }
    w.resize(444, 270);
    w.show();
    return app.exec();
}
