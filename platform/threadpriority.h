#pragma once

namespace platform {

// Where processors are short, every other thread of the machine runs before
// the calling one: for work that only gets ahead of what is needed.
void RunBehindOtherThreads();

}  // namespace platform
