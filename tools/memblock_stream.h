// Converting an image into a memblock file while it is decoded: the rows
// decoded so far are turned into words and written while the next ones are
// decoded, so that the whole conversion takes about as long as decoding and
// no memblock the size of the image is ever held.
#ifndef ZORBIC_TOOLS_MEMBLOCK_STREAM_H_
#define ZORBIC_TOOLS_MEMBLOCK_STREAM_H_

#include <string>
#include <string_view>

#include "platform/file_io.h"

namespace zorbic {

// Decodes the image file's `bytes` on a thread of its own and writes its
// memblock to `path` through the writing routine meanwhile, chunk by chunk
// (an image stored from the bottom up is held whole: its first row comes
// last). The bytes written are WriteMemblockFile's for the same image, with
// the routine's promises; an image that turns out broken half-way leaves no
// file and no half-written target. The reason of a failure starts with
// `image_name` when the image is at fault (which is said first, as when the
// image is read before the write), else with `path`.
bool StreamImageAsMemblock(std::string_view bytes, const std::string& image_name,
                           const std::string& path, std::string* error,
                           NonRegularTarget non_regular = NonRegularTarget::kRefuse);

// The same for the image file at `image_path`, read first.
bool ConvertImageFileToMemblock(const std::string& image_path, const std::string& path,
                                std::string* error,
                                NonRegularTarget non_regular = NonRegularTarget::kRefuse);

}  // namespace zorbic

#endif  // ZORBIC_TOOLS_MEMBLOCK_STREAM_H_
