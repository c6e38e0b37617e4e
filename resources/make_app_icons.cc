// Writes the program's icon and its file type's icon in the icon-theme
// layout below the folder given, for installing:
// hicolor/NxN/apps/zorbicide.png, hicolor/NxN/mimetypes/text-x-zorbic.png
// and the two scalable SVG pictures.
#include <QDir>
#include <QFile>
#include <cstdio>

#include "resources/app_icon.h"

namespace {

// Draws both icons at each of kIconSizes and saves them as PNG, then writes the two SVG texts.
// WriteIcon makes the folder it needs and reports trouble through Fail, whose constant false lets
// it end an `||` chain as the result. The first failure ends the run with exit code 1 and leaves
// the files written so far; a wrong argument count gives 2.
bool Fail(const QString& path) {
  std::fprintf(stderr, "make_app_icons: cannot write %s\n", path.toLocal8Bit().constData());
  return false;
}

// A non-null `image` selects PNG and `svg` is not looked at; with a null `image`, `svg` must be
// given.
bool WriteIcon(const QString& root, const QString& size_folder, const QString& context,
               const QString& name, const QImage* image, const QString* svg) {
  const QString folder = QStringLiteral("%1/hicolor/%2/%3").arg(root, size_folder, context);
  if (!QDir().mkpath(folder)) return Fail(folder);
  if (image) {
    const QString path = folder + "/" + name + ".png";
    return image->save(path, "PNG") || Fail(path);
  }
  QFile file(folder + "/" + name + ".svg");
  // QFile buffers what it is given, so a full disk may show only at the flush.
  return (file.open(QIODevice::WriteOnly) && file.write(svg->toUtf8()) >= 0 && file.flush()) ||
         Fail(file.fileName());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_app_icons FOLDER\n", stderr);
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  for (int size : zorbic::kIconSizes) {
    // One arg() call replaces both %1 marks: 32 gives "32x32".
    const QString folder = QStringLiteral("%1x%1").arg(size);
    const QImage program = zorbic::AppIconImage(size), file_type = zorbic::FileTypeIconImage(size);
    if (!WriteIcon(root, folder, "apps", "zorbicide", &program, nullptr) ||
        !WriteIcon(root, folder, "mimetypes", "text-x-zorbic", &file_type, nullptr))
      return 1;
  }
  const QString program = zorbic::AppIconSvg(), file_type = zorbic::FileTypeIconSvg();
  if (!WriteIcon(root, "scalable", "apps", "zorbicide", nullptr, &program) ||
      !WriteIcon(root, "scalable", "mimetypes", "text-x-zorbic", nullptr, &file_type))
    return 1;
  return 0;
}
