/*
 * Writes text and images below one root folder, creating the parent folders for text, and reports
 * a failure both on stderr and by returning false.
 */
#include "tools/datamaker/datafolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

#include "tools/datamaker/imagefile.h"

DataFolder::DataFolder(std::string root) : root(std::move(root)) {}

std::string DataFolder::Path(const std::string& relative) const
{
    // An absolute relative path would replace the root.
    return (std::filesystem::path(root) / relative).string();
}

bool DataFolder::WriteText(const std::string& relative, const std::string& text) const
{
    const std::string path = Path(relative);
    std::error_code error;
    // The error code form does not throw for file system errors; a missing folder shows up when
    // the file fails to open.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // Binary, so the Windows line ends are written as given.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.good()) {
        std::fprintf(stderr, "datamaker: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool DataFolder::SaveImage(const std::string& relative, const Canvas& canvas) const
{
    // Clamps a copy, since the caller's canvas is const.
    Canvas clamped = canvas;
    clamped.Clamp();
    if (!ImageFile::Save(clamped, Path(relative))) {
        std::fprintf(stderr, "datamaker: cannot write %s\n", Path(relative).c_str());
        return false;
    }
    return true;
}
