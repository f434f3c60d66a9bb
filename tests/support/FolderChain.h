#pragma once
// A chain of folders named "d", each inside the last, far deeper than a path can say: built
// with *at calls, so it never meets a long path or recursion, and taken apart by rm.

#include <cstdint>
#include <filesystem>
#include <string>

namespace kelvra::test {

class FolderChain {
public:
    // Creates parent/d/d/... `levels` deep (parent must exist) with a file "f" of
    // `bottomBytes` bytes in the deepest folder when bottomBytes > 0. Every folder is named
    // `name` ("d" unless given).
    FolderChain(const std::filesystem::path& parent, int levels, std::int64_t bottomBytes = 0,
                std::string name = "d");
    ~FolderChain();   // takes the chain apart
    FolderChain(const FolderChain&) = delete;
    FolderChain& operator=(const FolderChain&) = delete;

    std::filesystem::path top() const { return parent_ / name_; }
    // The chain's allocated size as du counts it: every folder and the file.
    std::int64_t allocated() const { return allocated_; }
    // Moves the chain's top into another existing folder (a rename: no walk).
    void moveTo(const std::filesystem::path& parent);

private:
    std::filesystem::path parent_;
    std::string name_;
    std::int64_t allocated_ = 0;
};

} // namespace kelvra::test
