#pragma once
// Stored settings: int and text values by key, with defaults, kept in one file under the
// persistent data folder. save() replaces the file atomically (temporary file, flush, rename),
// so a crash during a save keeps the previous values.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Settings {
  public:
    // Reads the file. A missing file gives the defaults (first run); an unreadable or corrupt
    // one gives the defaults and one error line, and is renamed to "<file>.corrupt" by the
    // first save instead of being overwritten.
    explicit Settings(std::filesystem::path file);

    int getInt(std::string_view key, int defaultValue = 0) const;
    std::string getString(std::string_view key, std::string_view defaultValue = "") const;
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    // Writes the file; false (and an error line) when it could not be written.
    bool save();

    const std::filesystem::path& file() const { return file_; }

    // Test seam: replaces rename(2) in save() (nullptr restores it), to simulate failures.
    using RenameFn = int (*)(const char* from, const char* to);
    static void setRenameForTests(RenameFn fn);

  private:
    void load();

    using Value = std::variant<int, std::string>;
    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool corrupt_ = false;  // the file on disk could not be read; set it aside on save
};

}  // namespace engine
