// Between the core's byte-string paths, which are in the Windows ANSI code
// page as the system's narrow names are, and the wide names the system
// takes; and the system's own reason for a failure. Windows builds only.
#ifndef ZORBIC_PLATFORM_WINDOWS_TEXT_H_
#define ZORBIC_PLATFORM_WINDOWS_TEXT_H_

#include <string>
#include <string_view>

namespace zorbic {

// Every byte string converts: each ANSI code page character has one wide form.
std::wstring WideFromAnsi(std::string_view bytes);
// False when some character has no form in the ANSI code page (a name made
// elsewhere, with letters of another script): such a name cannot be handed
// on as bytes without naming another file.
bool AnsiFromWide(std::wstring_view wide, std::string* bytes);
// A name the system gave, in the ANSI code page; when it cannot be said
// there, its short (8.3) form, which is plain ASCII; "" when neither works.
std::string AnsiPathFromWide(const std::wstring& wide);
// The text for a system error code: the everyday ones worded as on POSIX
// systems, the others as the system words them, without the line end.
std::string SystemErrorText(unsigned long code);

}  // namespace zorbic

#endif  // ZORBIC_PLATFORM_WINDOWS_TEXT_H_
