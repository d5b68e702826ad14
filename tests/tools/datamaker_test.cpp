// The data maker writes the same bytes on every run, so a rebuild never changes the game's files.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace

TEST(DataMaker, WritesTheSameBytesAsTheBuildDid)
{
    const TempFolder temp("zv-datamaker");
    ASSERT_TRUE(temp.Made());
    const std::filesystem::path folder = temp.Path("again");
    ASSERT_EQ(RunDataMaker(folder.string()), 0);
    int files = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        if (!item.is_regular_file()) {
            continue;
        }
        const std::string relative = std::filesystem::relative(item.path(), folder).string();
        SCOPED_TRACE(relative);
        EXPECT_TRUE(gamefiles::ReadAll(item.path().string()) == gamefiles::ReadAll(gamefiles::Path(relative)));
        ++files;
    }
    EXPECT_GT(files, 100);
}
