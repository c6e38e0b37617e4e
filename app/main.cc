// The editor's entry point.
#include "app/startup.h"

int main(int argc, char** argv) { return zorbic::RunEditor(argc, argv); }
