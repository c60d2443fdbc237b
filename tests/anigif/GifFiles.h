#pragma once
// The GIF files in a folder, sorted by path; deep takes its subfolders too.
// Shared by the tests and the GIF benchmark.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace giftest {

inline std::vector<std::string> gifFilesIn(const std::filesystem::path& dir, bool deep)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return files;
    auto take = [&](const fs::directory_entry& e) {
        if (e.is_regular_file() && e.path().extension() == ".gif")
            files.push_back(e.path().string());
    };
    if (deep)
        for (const auto& e : fs::recursive_directory_iterator(dir, ec))
            take(e);
    else
        for (const auto& e : fs::directory_iterator(dir, ec))
            take(e);
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace giftest
