#pragma once
// A modal message box. In headless runs (or with no video) it only logs the
// message, so tests and CI never block on a dialog.

#include <string>

namespace engine {

void setHeadless(bool headless);
bool isHeadless();

// Shows title and text in a modal box (SDL's simple message box) or logs
// them as one line on stderr when headless.
void showMessageBox(const std::string& title, const std::string& text);

}  // namespace engine
