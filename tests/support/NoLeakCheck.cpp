// Linked into the test programs that open an OpenGL driver. The driver (Mesa) keeps a few small blocks
// until exit and is unloaded before the leak check runs, so their stacks end in an unknown module and no
// suppression can name them. In a build with AddressSanitizer these programs therefore skip the leak
// check; every other check stays on, and the programs that do not draw keep the leak check too.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() { return "detect_leaks=0"; }
