#pragma once
// The library's start hook. A host loads libglimmora_core and calls it once
// when its view exists; the desktop program calls it too, so both run the
// same GameApp. It writes one log line and makes the application object,
// which lives until the process ends; the platform layer then calls
// launch() on it. A second call does nothing.

extern "C" void glimmora_start(void* hostEnvironment);
