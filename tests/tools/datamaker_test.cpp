// The data maker writes the same bytes on every run, so a rebuild never
// changes the game's files, and it keeps the settings files a player saved.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "gamefiles.h"
#include "support/tempfolder.h"
#include "support/waitfor.h"

namespace {

// Far longer than the maker takes on a busy machine under a sanitizer; far
// shorter than the time a test may run.
constexpr int MAKER_LIMIT_MS = 150000;

// The maker's exit code, or -1 when it did not end by itself.
int RunDataMaker(const std::string& folder)
{
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execl(ZV_DATAMAKER_EXECUTABLE, ZV_DATAMAKER_EXECUTABLE, folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || !WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, MAKER_LIMIT_MS)) {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        ADD_FAILURE() << "the data maker never ended";
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A settings file as a player's options screens left it.
struct SavedFile {
    const char* path;
    const char* text;
};

struct SavedFiles {
    const char* name;
    std::vector<SavedFile> files;
};

// A name of his own at 1280x1024, low detail, flying by mouse; and keys bound anew.
const SavedFile SAVED_SETTINGS{"Data/Loading Data/LoadingInfo.zvs", "2\r\n0\r\nMyChosenName\r\n1\r\n750\r\n"};
const SavedFile SAVED_KEYS{"Data/Loading Data/Keyboard.zvi", "65\r\n68\r\n87\r\n83\r\n32\r\n66\r\n78\r\n77\r\n"};

bool Save(const std::filesystem::path& folder, const SavedFile& saved)
{
    std::error_code error;
    std::filesystem::create_directories((folder / saved.path).parent_path(), error);
    std::ofstream file(folder / saved.path, std::ios::binary);
    file << saved.text;
    return file.good();
}

void PrintTo(const SavedFiles& saved, std::ostream* out)
{
    *out << saved.name;
}

class DataMakerRun : public ::testing::TestWithParam<SavedFiles> {};

}  // namespace

TEST_P(DataMakerRun, WritesTheSameBytesAsTheBuildDidButWhatThePlayerSaved)
{
    const TempFolder temp("zv-datamaker");
    ASSERT_TRUE(temp.Made());
    const std::filesystem::path folder = temp.Path("again");
    std::set<std::string> saved;
    for (const SavedFile& file : GetParam().files) {
        ASSERT_TRUE(Save(folder, file));
        saved.insert(file.path);
    }

    ASSERT_EQ(RunDataMaker(folder.string()), 0);

    for (const SavedFile& file : GetParam().files) {
        EXPECT_EQ(gamefiles::ReadAll((folder / file.path).string()), file.text) << file.path;
    }
    int files = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string relative = std::filesystem::relative(item.path(), folder).string();
        if (!item.is_regular_file() || saved.count(relative) != 0) {
            continue;
        }
        SCOPED_TRACE(relative);
        EXPECT_TRUE(gamefiles::ReadAll(item.path().string()) == gamefiles::ReadAll(gamefiles::Path(relative)));
        ++files;
    }
    EXPECT_GT(files, 100);
}

INSTANTIATE_TEST_SUITE_P(Saved, DataMakerRun,
                         ::testing::Values(SavedFiles{"Nothing", {}}, SavedFiles{"Settings", {SAVED_SETTINGS}},
                                           SavedFiles{"Keys", {SAVED_KEYS}}),
                         [](const ::testing::TestParamInfo<SavedFiles>& info) { return info.param.name; });
