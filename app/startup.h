// From process start to the event loop, and back out.
#ifndef ZORBIC_APP_STARTUP_H_
#define ZORBIC_APP_STARTUP_H_

namespace zorbic {

// Runs the editor; the process's exit code.
int RunEditor(int argc, char** argv);

}  // namespace zorbic

#endif  // ZORBIC_APP_STARTUP_H_
