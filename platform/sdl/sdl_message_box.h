#pragma once
// The system's message box through SDL: a title, a message and buttons in display order. It
// blocks the calling thread until a button is pressed, so callers run it on a thread of their
// own; it needs no SDL window and no SDL_Init.
#include <optional>
#include <string>
#include <vector>

namespace frontend {

// The pressed button's index (closing the box counts as the last button), or nothing with
// `error` set when no box could be shown (no display).
std::optional<std::size_t> showMessageBox(const std::string& title, const std::string& message,
                                          const std::vector<std::string>& buttons,
                                          std::string& error);

}  // namespace frontend
