#include "engine/system/shared_library.h"

// The browser has no dlopen: shared_library_web.cpp answers from a table of linked functions.
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>

#include <cstdlib>

namespace engine {

const char* chosenLibrary(const char* soname, const char* envOverride) {
    const char* chosen = std::getenv(envOverride);
    // A variable that is set but empty counts as unset.
    return chosen && *chosen ? chosen : soname;
}

void* openSharedLibrary(const char* file, std::string& why) {
    // Local scope: the library's symbols serve only the table resolved from it.
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* err = dlerror();
        why = err ? err : std::string(file) + ": cannot be loaded";
    }
    return library;
}

void* sharedLibrarySymbol(void* library, const char* name, std::string& why) {
    // Clears any earlier error, so the dlerror() below reports on this lookup.
    dlerror();
    void* address = dlsym(library, name);
    if (!address) {
        const char* err = dlerror();
        why = err ? err : std::string(name) + ": not found";
    }
    return address;
}

}  // namespace engine
#endif
