// A fresh folder under the system's temporary folder for one test, removed with its contents.
#pragma once

#include <string>

namespace kiv::test {

class TempDir {
public:
    // `tag` names the folder (kiv-<tag>-XXXXXX) so a leftover one says whose it was.
    explicit TempDir(const std::string& tag = "test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace kiv::test
