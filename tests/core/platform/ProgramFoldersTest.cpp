/*
 * Checks ProgramFolderOf on executable paths: the program folder is the executable's parent,
 * except that a last folder named exactly Release is dropped, once. Names that only contain
 * Release, differ in case or carry a suffix are kept, and doubled slashes and ./ are removed
 * first.
 */
#include "platform/ProgramFolders.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramFolders, OnlyALastFolderNamedReleaseIsLeftOut) {
    struct Case {
        const char* executable;
        const char* folder;
    };
    const Case cases[] = {
        {"/opt/coilsizer/coilsizer", "/opt/coilsizer"},
        {"/opt/coilsizer/Release/coilsizer", "/opt/coilsizer"},
        {"/home/u/Releases/coilsizer/coilsizer", "/home/u/Releases/coilsizer"},
        {"/opt/ReleaseTools/coilsizer/coilsizer", "/opt/ReleaseTools/coilsizer"},
        {"/srv/Release/bin/coilsizer", "/srv/Release/bin"},
        {"/srv/Release/Release/coilsizer", "/srv/Release"},
        {"/srv/PreRelease/coilsizer", "/srv/PreRelease"},
        {"/srv/release/coilsizer", "/srv/release"},
        {"/srv/Release.old/coilsizer", "/srv/Release.old"},
        {"/Release/coilsizer", "/Release"},
        {"/opt//coilsizer/Release/./coilsizer", "/opt/coilsizer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cs::ProgramFolders::ProgramFolderOf(c.executable), c.folder) << c.executable;
}

} // namespace
