#pragma once

#include <functional>
#include <string>

namespace platform {

// A modal OK box where a display is up; otherwise the text goes to standard
// error. Setting the environment variable ZARVOID_MESSAGES_TO_STDERR sends
// every box to standard error, so a run under a virtual display never waits
// on a click.
void ShowMessageBox(const std::string& text, const std::string& caption);

// Lets a test take every box instead of showing it; an empty recorder
// restores the normal behaviour.
using MessageBoxRecorder = std::function<void(const std::string& text, const std::string& caption)>;
void SetMessageBoxRecorder(MessageBoxRecorder recorder);

}  // namespace platform
