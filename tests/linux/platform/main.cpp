// Points HOME and the home Trash into a fresh temporary folder before GIO reads
// them, runs the tests, and removes the folder.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/linux/platform/support.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);

    std::string pattern = (std::filesystem::temp_directory_path() / "zk-linux-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::string root = pattern;
    const std::string home = root + "/home", data = root + "/home/.local/share";
    std::filesystem::create_directories(data);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    zk::test::SetRoot(root);

    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return result;
}
