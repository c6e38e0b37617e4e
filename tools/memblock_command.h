// Tools > ImageToMemblock convertor.
#ifndef ZORBIC_TOOLS_MEMBLOCK_COMMAND_H_
#define ZORBIC_TOOLS_MEMBLOCK_COMMAND_H_

#include "workspace/workspace.h"

namespace zorbic {

void ConvertImageToMemblock(Workspace& workspace);

}  // namespace zorbic

#endif  // ZORBIC_TOOLS_MEMBLOCK_COMMAND_H_
