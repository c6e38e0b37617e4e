/*
 * Turns the first fault of the block structure into a one-line message, its zero-based line
 * counted from 1.
 */
#include "standin/block_checker.h"

#include "editor/block_structure.h"

namespace zorbic {

std::string CheckSource(std::string_view bytes) {
  const BlockStructure structure = ReadBlockStructure(bytes);
  if (!structure.first_fault) return "";
  return structure.first_fault->reason + " at line " +
         std::to_string(structure.first_fault->line + 1);
}

}  // namespace zorbic
