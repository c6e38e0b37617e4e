// Finding files by name without regard to case, as Windows does: a
// Windows installation copied here keeps names such as "ZR.EXE" or
// "Help\Main.htm" that the editor asks for in lower case.
#ifndef ZORBIC_PLATFORM_NAME_LOOKUP_H_
#define ZORBIC_PLATFORM_NAME_LOOKUP_H_

#include <string>
#include <string_view>

namespace zorbic {

// `directory` (empty, or ending in the separator) followed by `relative`,
// whose parts are separated by the separator, with each part spelt as it
// is on disk: the exact name when it exists, else the first entry of the
// folder that equals it with ASCII case ignored. Parts that match nothing,
// and everything when `directory` is empty, are kept as given.
std::string FindIgnoringCase(const std::string& directory, std::string_view relative);

}  // namespace zorbic

#endif  // ZORBIC_PLATFORM_NAME_LOOKUP_H_
