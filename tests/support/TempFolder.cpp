/*
 * Makes a uniquely named folder, writes files below it and deletes the whole tree at the end.
 */
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace Support {

TempFolder::TempFolder() {
    // mkdtemp fills in the six X's in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "pellmar-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("can't make a temporary folder");
    _path = pattern;
}

TempFolder::~TempFolder() {
    // Passing an error code keeps a failed deletion from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

std::string TempFolder::File(std::string_view relative) const { return _path + "/" + std::string(relative); }

void TempFolder::Write(std::string_view relative, std::string_view text) const {
    const std::filesystem::path file = File(relative);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("can't write " + file.string());
}

}  // namespace Support
