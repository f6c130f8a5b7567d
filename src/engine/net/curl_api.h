#pragma once
// libcurl, loaded on first use instead of linked: the program starts without
// it and the TLS, Kerberos and LDAP libraries it pulls in. Types and
// constants come from the library's own header.

#include <curl/curl.h>

#include <string>

namespace engine {

struct CurlApi {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    // Variadic, called through a pointer of their own variadic type.
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    decltype(&::curl_easy_pause) easy_pause;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_wakeup) multi_wakeup;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_multi_strerror) multi_strerror;
};

// The table, loaded and globally initialised once (safe from any thread)
// from libcurl.so.4, or from $GLIMMORA_LIBCURL_LIBRARY when set; nullptr when
// the library or one of its functions is missing, after one line saying what
// is off.
const CurlApi* curlApi();

// Loads the table from the given file, without caching or initialising (for tests).
bool loadCurlApi(const char* file, CurlApi& api, std::string& why);

}  // namespace engine
