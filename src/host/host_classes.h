#pragma once
// Class paths and the native answer class of the host application.

namespace host {

inline constexpr const char* kAdmobBridge = "com/kelvo/social/AdmobBridge";
inline constexpr const char* kGooglePlayServiceBridge = "com/kelvo/social/GooglePlayServiceBridge";
inline constexpr const char* kGoogleAnalyticsBridge = "com/kelvo/social/GoogleAnalyticsBridge";
inline constexpr const char* kFacebookBridge = "com/kelvo/social/FacebookBridge";
inline constexpr const char* kJavaCppClass = "com/kelvo/integration/JavaCpp";

}  // namespace host
