#pragma once
// Opening an optional shared library at run time and resolving its functions,
// for libraries the program does not link so that start-up does not pay for them.

#include <string>

namespace engine {

// soname, or the file named by the environment variable envOverride when that
// is set (tests point it at a library that does not exist).
const char* chosenLibrary(const char* soname, const char* envOverride);

// dlopen()s file; nullptr with the loader's reason in why.
void* openSharedLibrary(const char* file, std::string& why);

// The address of name in library, or nullptr with the reason in why.
void* sharedLibrarySymbol(void* library, const char* name, std::string& why);

// Resolves name into fn, typed as fn's own pointer type; false when missing.
template <class Fn>
bool resolveSymbol(void* library, const char* name, Fn& fn, std::string& why) {
    fn = reinterpret_cast<Fn>(sharedLibrarySymbol(library, name, why));
    return fn != nullptr;
}

}  // namespace engine
