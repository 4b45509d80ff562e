#pragma once
// Opens URLs outside the app through SDL's URL opener (the desktop's browser or handler).
#include "engine/platform/url_opener.h"

namespace frontend {

class SdlUrlOpener final : public engine::UrlOpener {
  public:
    bool openUrl(std::string_view url) override;
};

}  // namespace frontend
