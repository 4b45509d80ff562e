/*
 * Shows a blocking SDL message box and returns the index of the chosen button, or nothing with
 * `error` set on failure.
 */
#include "platform/sdl/sdl_message_box.h"

#include <SDL.h>

namespace frontend {

std::optional<std::size_t> showMessageBox(const std::string& title, const std::string& message,
                                          const std::vector<std::string>& buttons,
                                          std::string& error) {
    if (buttons.empty()) {
        error = "a message box needs a button";
        return std::nullopt;
    }
    std::vector<SDL_MessageBoxButtonData> data(buttons.size());
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        data[k].buttonid = static_cast<int>(k);
        // Only the pointer is stored, so `buttons` must stay unchanged until the box closes.
        data[k].text = buttons[k].c_str();
        data[k].flags = 0;
    }
    // Return picks the first button and Escape the last; a single button gets both.
    data.front().flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    data.back().flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = nullptr;
    box.title = title.c_str();
    box.message = message.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // SDL reports -1 when the box is closed without a choice, which counts as the last button,
    // just like Escape.
    if (pressed < 0 || static_cast<std::size_t>(pressed) >= buttons.size()) {
        return buttons.size() - 1;
    }
    return static_cast<std::size_t>(pressed);
}

}  // namespace frontend
