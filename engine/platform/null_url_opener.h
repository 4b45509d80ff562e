#pragma once
// Opens nothing: logs the URL, remembers it (tests read opened()) and answers false.
#include <string>
#include <vector>

#include "engine/platform/url_opener.h"

namespace engine {

class NullUrlOpener final : public UrlOpener {
  public:
    bool openUrl(std::string_view url) override;
    const std::vector<std::string>& opened() const { return opened_; }

  private:
    std::vector<std::string> opened_;
};

}  // namespace engine
