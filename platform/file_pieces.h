// Helpers the systems' writing routines share for the pieces they write.
#ifndef ZORBIC_PLATFORM_FILE_PIECES_H_
#define ZORBIC_PLATFORM_FILE_PIECES_H_

#include <string>
#include <string_view>

#include "platform/file_io.h"

namespace zorbic {

// Contents at hand as pieces: all of them, then the end.
FilePieces OnePiece(std::string_view bytes);

// Pieces that may give up reach a target written in itself (in place, or a
// stream) gathered into `all` first, so that nothing is written unless all
// of them come.
enum class Gathered { kAll, kGaveUp, kNoMemory };
Gathered GatherPieces(const FilePieces& next_piece, std::string* all);

}  // namespace zorbic

#endif  // ZORBIC_PLATFORM_FILE_PIECES_H_
