/*
 * Loads libcurl at run time and exposes its functions as a table of pointers. loadCurlApi() fills
 * a table from a given library file, and curlApi() does so once per process and returns the shared
 * result. Callers have to check for null, which means that networking is unavailable.
 */
#include "engine/net/curl_api.h"

#include <SDL_log.h>

#include <mutex>

#include "engine/system/shared_library.h"

namespace engine {

bool loadCurlApi(const char* file, CurlApi& api, std::string& why) {
    void* lib = openSharedLibrary(file, why);
    if (!lib) return false;
    // The chain stops at the first symbol that does not resolve. A library too old to have one of
    // them, such as curl_multi_wakeup, is refused as a whole.
    bool ok = resolveSymbol(lib, "curl_global_init", api.global_init, why) &&
              resolveSymbol(lib, "curl_easy_init", api.easy_init, why) &&
              resolveSymbol(lib, "curl_easy_cleanup", api.easy_cleanup, why) &&
              resolveSymbol(lib, "curl_easy_setopt", api.easy_setopt, why) &&
              resolveSymbol(lib, "curl_easy_getinfo", api.easy_getinfo, why) &&
              resolveSymbol(lib, "curl_easy_pause", api.easy_pause, why) &&
              resolveSymbol(lib, "curl_easy_strerror", api.easy_strerror, why) &&
              resolveSymbol(lib, "curl_slist_append", api.slist_append, why) &&
              resolveSymbol(lib, "curl_slist_free_all", api.slist_free_all, why) &&
              resolveSymbol(lib, "curl_multi_init", api.multi_init, why) &&
              resolveSymbol(lib, "curl_multi_cleanup", api.multi_cleanup, why) &&
              resolveSymbol(lib, "curl_multi_add_handle", api.multi_add_handle, why) &&
              resolveSymbol(lib, "curl_multi_remove_handle", api.multi_remove_handle, why) &&
              resolveSymbol(lib, "curl_multi_perform", api.multi_perform, why) &&
              resolveSymbol(lib, "curl_multi_poll", api.multi_poll, why) &&
              resolveSymbol(lib, "curl_multi_wakeup", api.multi_wakeup, why) &&
              resolveSymbol(lib, "curl_multi_info_read", api.multi_info_read, why) &&
              resolveSymbol(lib, "curl_multi_strerror", api.multi_strerror, why);
    // Clears the pointers already resolved, so a failed load never leaves a half-filled table.
    if (!ok) api = CurlApi{};
    return ok;
}

const CurlApi* curlApi() {
    static std::once_flag once;
    static CurlApi api;
    static bool loaded = false;
    // Threads that arrive during the first call wait here until it finishes. Afterwards nothing
    // writes to the table or the flag, so they can be read without a lock. A failure is kept as
    // well: later calls return null without trying again or logging again.
    std::call_once(once, [] {
        std::string why;
        loaded = loadCurlApi(chosenLibrary("libcurl.so.4", "GLIMMORA_LIBCURL_LIBRARY"), api, why);
        // curl_global_init is not thread-safe itself: it runs here, once.
        if (loaded && api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            // The table stays filled in this case, so the flag alone makes curlApi() return null.
            loaded = false;
            why = "curl_global_init failed";
        }
        if (!loaded)
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                         "network: cannot load libcurl (%s); downloads and friends are unavailable",
                         why.c_str());
    });
    return loaded ? &api : nullptr;
}

}  // namespace engine
