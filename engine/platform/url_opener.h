#pragma once
// Opens a URL outside the app (a store or web link in the system's browser or store app).
#include <string_view>

namespace engine {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;

    // True when the system took the URL.
    virtual bool openUrl(std::string_view url) = 0;
};

}  // namespace engine
