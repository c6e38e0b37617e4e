#include "tools/memblock_command.h"

#include "platform/paths.h"
#include "tools/memblock.h"

namespace zorbic {

void ConvertImageToMemblock(Workspace& workspace) {
  const std::string image_path = workspace.platform.OpenFileRequester(
      {"Open image BMP,JPG", "*.jpg",
       "BMP files|*.bmp|JPG files|*.jpg|TGA files|*.tga|PNG files|*.png", 1,
       workspace.state.source_directory});
  if (image_path.empty()) return;

  // Decoded and converted in one go, a row at a time: the words are all
  // that is kept.
  MemblockBuilder memblock;
  std::string error;
  // An image that cannot be read is said at once: there is nothing to write.
  if (!ReadImageAsMemblock(image_path, &memblock, &error)) {
    workspace.platform.MessageBox("ERROR", "Cannot read the image " + error, MessageIcon::kStop,
                                  MessageButtons::kOk);
    return;
  }

  // The place to write to is asked like a file to open: no question when
  // it exists.
  const std::string memblock_path = workspace.platform.OpenFileRequester(
      {"Save image memblock (16 bit only)", "*.*", "All files|*.*", 0, DirectoryPart(image_path)});
  if (memblock_path.empty()) return;

  workspace.status.SetStatus(0, "Writing memblock !");
  if (!WriteMemblockFile(memblock_path, memblock, &error)) {
    workspace.status.SetStatus(0, "Memblock not written !");
    workspace.platform.MessageBox("ERROR", "Cannot write the memblock " + error, MessageIcon::kStop,
                                  MessageButtons::kOk);
    return;
  }
  workspace.status.SetStatus(0, "Ready ! use MAKE MEMBLOCK FROM FILE command to read this file");
}

}  // namespace zorbic
