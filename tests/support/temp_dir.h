#pragma once
// A fresh folder under the system's temporary folder, removed with the object.
#include <filesystem>
#include <string>

namespace tk_test {

class TempDir {
  public:
    explicit TempDir(const std::string& label = "tk");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Writes a file below the folder, creating parent folders.
    void write(const std::string& relative, const std::string& text) const;

  private:
    std::filesystem::path path_;
};

}  // namespace tk_test
