// Writes the program's icon as PNG files in the icon-theme layout
// (hicolor/NxN/apps/zorbicide.png) below the folder given, for installing.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "resources/app_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_app_icons FOLDER\n", stderr);
    return 2;
  }
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const QString folder =
        QStringLiteral("%1/hicolor/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
    if (!QDir().mkpath(folder) || !zorbic::AppIconImage(size).save(folder + "/zorbicide.png")) {
      std::fprintf(stderr, "make_app_icons: cannot write %s\n", folder.toLocal8Bit().constData());
      return 1;
    }
  }
  return 0;
}
