// The data maker writes the same bytes on every run, so a rebuild never changes the game's files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gamefiles.h"
#include "support/tempfolder.h"

TEST(DataMaker, WritesTheSameBytesAsTheBuildDid)
{
    const TempFolder temp("zv-datamaker");
    ASSERT_TRUE(temp.Made());
    const std::filesystem::path folder = temp.Path("again");
    const std::string command = std::string("\"") + ZV_DATAMAKER_EXECUTABLE + "\" \"" + folder.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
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
