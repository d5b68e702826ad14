#pragma once

// Temporary folders and working directories for tests: the game opens every
// data file by a path relative to its working directory.
#include <cstdlib>
#include <filesystem>
#include <string>

// A folder of its own in the temp directory, removed with everything in it.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "zv-test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path = pattern;
        }
    }
    ~TempFolder()
    {
        if (!path.empty()) {
            std::filesystem::remove_all(path);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool Made() const { return !path.empty(); }
    std::string Path(const std::string& relative) const { return (path / relative).string(); }
    const std::filesystem::path& Root() const { return path; }

private:
    std::filesystem::path path;
};

// Makes a folder the working directory until it goes out of scope.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& folder) : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingDirectory() { std::filesystem::current_path(previous); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path previous;
};
