#pragma once

#include <string>
#include <string_view>

namespace Support {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. Path() has no trailing "/".
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return _path; }
    // Path() + "/" + relative.
    std::string File(std::string_view relative) const;
    // Writes `text` at `relative`, making the folders on the way.
    void Write(std::string_view relative, std::string_view text) const;

private:
    std::string _path;
};

}  // namespace Support
