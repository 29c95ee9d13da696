// The search path, PACK archives, and replacing files.
#include "core/filesystem.h"
#include "formats/archive.h"
#include "support/support.h"
#include "system/files.h"

#include <gmock/gmock.h>

#include <filesystem>

using testing::ElementsAre;
using testing::HasSubstr;

static void PrintTo(const FileTime& time, std::ostream* out)
{
    *out << time.seconds << " s " << time.nanoseconds << " ns";
}

namespace {

Bytes PackOf(std::initializer_list<std::pair<const char*, const char*>> files)
{
    formats::Pack pack;
    for (const auto& [name, text] : files)
        pack.Add(name, std::string_view(text));
    return formats::WritePack(pack);
}

std::string Load(std::string_view name)
{
    const auto data = COM_LoadFile(name);
    return data ? std::string(AsText(*data)) : "(missing)";
}

class FileSystem : public testing::Test {
protected:
    TempDir dir;
};

TEST_F(FileSystem, TheNewestPlaceWins)
{
    dir.Write("kx1/pak0.pak", PackOf({{"a", "pak0"}, {"b", "pak0"}, {"music/track02.ogg", ""}}));
    dir.Write("kx1/pak1.pak", PackOf({{"a", "pak1"}, {"d", "pak1"}}));
    dir.Write("kx1/pak3.pak", PackOf({{"a", "pak3"}}));
    for (const char* name :
         {"kx1/b", "kx1/c", "mod/d", "mod/music/Track03.OGG", "mod/music/other.ogg"})
        dir.Write(name, name);
    dir.Mount({"-game", "mod"});

    EXPECT_EQ(Load("a"), "pak1");
    EXPECT_EQ(Load("b"), "pak0");
    EXPECT_EQ(Load("c"), "kx1/c");
    EXPECT_EQ(Load("d"), "mod/d");
    EXPECT_EQ(Load("A"), "(missing)");
    EXPECT_THAT(FindAllFiles(), ElementsAre("music/Track03.OGG"));
    EXPECT_TRUE(COM_WriteFile("new", AsBytes("text")));
    EXPECT_EQ(dir.Read("mod/new"), "text");
}

TEST_F(FileSystem, PathReplacesTheFoldersAndProghackSkipsTheFirst)
{
    dir.Write("kx1/base", "base");
    dir.Write("one/progs.dat", "one");
    dir.Write("two.pak", PackOf({{"progs.dat", "two"}, {"b", "two"}}));
    dir.Mount({"-path", dir.Path() + "/one", dir.Path() + "/two.pak", "-proghack"});
    EXPECT_EQ(Load("base"), "(missing)");
    EXPECT_EQ(Load("b"), "two");
    EXPECT_EQ(Load("progs.dat"), "one");
}

TEST_F(FileSystem, NoNameLeavesTheGameFolder)
{
    dir.Write("secret", "secret");
    dir.Write("kx1/maps/a..b", "fine");
    dir.Write("kx1/pak0.pak", PackOf({{"/etc/x", "1"}, {"c:x", "1"}, {"..\\x", "1"}}));
    dir.Mount();
    for (const char* name :
         {"../secret", "maps/../../secret", "..\\x", "/etc/x", "c:x", "maps", ""})
        EXPECT_EQ(Load(name), "(missing)") << name;
    EXPECT_EQ(Load("maps/a..b"), "fine");
}

TEST_F(FileSystem, EntriesHavePositionsAndEndsOfTheirOwn)
{
    dir.Write("kx1/pak0.pak", PackOf({{"a", "abcd"}, {"b", "wxyz"}}));
    dir.Mount();
    GameFile file = COM_FindFile("a").value();
    Bytes two(2);
    ASSERT_TRUE(file.Read(two));
    EXPECT_EQ(Load("b"), "wxyz");
    ASSERT_TRUE(file.Read(two));
    EXPECT_EQ(AsText(two), "cd");
    EXPECT_FALSE(file.Read(two));
}

TEST_F(FileSystem, AShortReadIsAFailedLoad)
{
    const std::string text(100000, 'x');
    dir.Write("kx1/pak0.pak", PackOf({{"a", text.c_str()}}));
    dir.Mount();
    std::filesystem::resize_file(dir.Path() + "/kx1/pak0.pak", 50000);
    EXPECT_EQ(Load("a"), "(missing)");
}

TEST_F(FileSystem, ADamagedArchiveIsFatalAndNamed)
{
    const Bytes good = PackOf({{"a", "abcd"}});
    const size_t entry = good.size() - 8;
    const std::pair<size_t, int32_t> damages[] = {
        {0, 0},         {4, -1},     {4, 1 << 30},       {8, -64},
        {8, INT32_MAX}, {entry, -1}, {entry, INT32_MAX}, {entry + 4, 1000},
    };
    for (const auto& [offset, value] : damages) {
        Bytes bad = good;
        std::memcpy(&bad[offset], &value, sizeof(value));
        dir.Write("kx1/pak0.pak", bad);
        EXPECT_THAT(FatalErrorOf([&] { dir.Mount(); }), HasSubstr("kx1/pak0.pak is"))
            << offset << ' ' << value;
    }
}

TEST_F(FileSystem, LooseFilesAreReadThroughTheCache)
{
    const std::string cached = "cache" + dir.Path() + "/kx1/";
    dir.Write("kx1/a", "original");
    dir.Write("kx1/b", "original");
    dir.Write("kx1/sub/c", "original");
    dir.Write(cached + "b", "newer copy");
    dir.Mount({"-cachedir", dir.Path() + "/cache"});

    EXPECT_EQ(Load("a"), "original");
    EXPECT_EQ(dir.Read(cached + "a"), "original");
    EXPECT_EQ(Load("b"), "newer copy");
    EXPECT_EQ(Load("sub/c"), "original"); // which has no folder in the cache
}

// A session may end within the second in which it began and copied its config.cfg to the cache.
TEST_F(FileSystem, ACacheCopyOlderByLessThanASecondIsReplaced)
{
    using namespace std::chrono_literals;
    struct Case {
        std::chrono::milliseconds file_written, copy_written;
        const char* loaded;
    };
    const Case cases[] = {
        {600ms, 200ms, "rewritten"},
        {200ms, 600ms, "copy"},
    };

    const std::string cached = "cache" + dir.Path() + "/kx1/";
    dir.Mount({"-cachedir", dir.Path() + "/cache"});
    for (const auto& [file_written, copy_written, loaded] : cases) {
        dir.Write("kx1/config.cfg", "rewritten");
        dir.Write(cached + "config.cfg", "copy");
        const std::filesystem::path file = dir.Path() + "/kx1/config.cfg";
        const std::filesystem::path copy = dir.Path() + '/' + cached + "config.cfg";
        const auto second =
            std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time(file));
        std::filesystem::last_write_time(file, second + file_written);
        std::filesystem::last_write_time(copy, second + copy_written);

        EXPECT_EQ(Load("config.cfg"), loaded) << file_written.count();
        EXPECT_EQ(dir.Read(cached + "config.cfg"), loaded) << file_written.count();
    }
}

// Dates within those that ext4 keeps, 1901 to 2446.
TEST_F(FileSystem, FileDatesAreKeptAndOrderedFarFromToday)
{
    const FileTime dates[] = {
        {-2'000'000'000, 0},          // 1906
        {-1, 999'999'999},            // just before 1970
        {0, 0},                       // 1970
        {1'704'067'200, 0},           // 2024
        {9'223'372'036, 854'775'808}, // just after 2262, beyond a count of nanoseconds
        {13'569'465'600, 1},          // 2400
    };
    dir.Write("kx1/file", "");
    const std::string file = dir.Path() + "/kx1/file";
    std::optional<FileTime> earlier;
    for (const FileTime& date : dates) {
        ASSERT_TRUE(Sys_SetFileTime(file, date));
        const std::optional<FileTime> kept = Sys_FileTime(file);
        EXPECT_EQ(kept, date) << date.seconds;
        EXPECT_LT(earlier, kept) << date.seconds;
        earlier = kept;
    }
}

TEST_F(FileSystem, AFailedWriteIsReportedAndLeavesNothingBehind)
{
    dir.Write("kx1/folder/file", "x");
    dir.Mount();
    EXPECT_FALSE(COM_WriteFile("missing/a", AsBytes("x")));
    EXPECT_FALSE(COM_WriteFile("folder", AsBytes("x")));
    EXPECT_FALSE(dir.Has("kx1/folder.tmp"));
}

} // namespace
