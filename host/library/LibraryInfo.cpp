// Identity of the shared library, so a host can check what it loaded.
extern "C" __attribute__((visibility("default"))) const char* velmora_library_version() {
    return "0.1.0";
}
