// The search path, PACK archives, and replacing files.
#include "core/filesystem.h"
#include "formats/archive.h"
#include "support/support.h"
#include "system/files.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>

using testing::ElementsAre;
using testing::HasSubstr;

// Checks the search path, PACK archives and cached copies against real files in a temporary
// folder. Tests write files with dir, mount the folder with command-line options and read back
// through the COM_ functions; archives have to be in place before the mount, which reads their
// directories. Load gives a file's text or "(missing)", so that one comparison covers both content
// and absence. CachedFileSystem adds a cache folder and sets file dates, on which the choice
// between an original and its copy rests. PrintTo makes those dates readable in failed
// comparisons.
static void PrintTo(const FileTime& time, std::ostream* out)
{
    *out << time.seconds << " s " << time.nanoseconds << " ns";
}

namespace {

// Each text ends at its first zero byte, as it comes from a char pointer.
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
    // There is no pak2, and the numbered archives end at the first gap, so pak3 is not mounted and
    // "a" comes from pak1.
    dir.Write("kx1/pak3.pak", PackOf({{"a", "pak3"}}));
    // Each loose file holds its own path, which tells where a loaded text came from.
    for (const char* name :
         {"kx1/b", "kx1/c", "mod/d", "mod/music/Track03.OGG", "mod/music/other.ogg"})
        dir.Write(name, name);
    dir.Mount({"-game", "mod"});

    EXPECT_EQ(Load("a"), "pak1");
    EXPECT_EQ(Load("b"), "pak0");
    EXPECT_EQ(Load("c"), "kx1/c");
    EXPECT_EQ(Load("d"), "mod/d");
    EXPECT_EQ(Load("A"), "(missing)");
    // The track is found whatever the case of its name, while other.ogg and the track inside pak0
    // are not listed.
    EXPECT_THAT(FindAllFiles(), ElementsAre("music/Track03.OGG"));
    EXPECT_TRUE(COM_WriteFile("new", AsBytes("text")));
    EXPECT_EQ(dir.Read("mod/new"), "text");
}

TEST_F(FileSystem, PathReplacesTheFoldersAndProghackSkipsTheFirst)
{
    dir.Write("kx1/base", "base");
    dir.Write("one/progs.dat", "one");
    dir.Write("two.pak", PackOf({{"progs.dat", "two"}, {"b", "two"}}));
    // The last place given is searched first, so "b" comes from two.pak. For progs.dat -proghack
    // passes over that place and finds the one in the folder before it. The usual kx1 is not
    // searched at all.
    dir.Mount({"-path", dir.Path() + "/one", dir.Path() + "/two.pak", "-proghack"});
    EXPECT_EQ(Load("base"), "(missing)");
    EXPECT_EQ(Load("b"), "two");
    EXPECT_EQ(Load("progs.dat"), "one");
}

TEST_F(FileSystem, NoNameLeavesTheGameFolder)
{
    dir.Write("secret", "secret");
    dir.Write("kx1/maps/a..b", "fine");
    // The archive really holds these names, and "secret" really exists, so a miss below comes from
    // refusing the name and not from a lack of the file.
    dir.Write("kx1/pak0.pak", PackOf({{"/etc/x", "1"}, {"c:x", "1"}, {"..\\x", "1"}}));
    dir.Mount();
    for (const char* name :
         {"../secret", "maps/../../secret", "..\\x", "/etc/x", "c:x", "maps", ""})
        EXPECT_EQ(Load(name), "(missing)") << name;
    // Two dots inside a name are allowed; only ".." as a whole part of the path leads upwards.
    EXPECT_EQ(Load("maps/a..b"), "fine");
}

TEST_F(FileSystem, EntriesHavePositionsAndEndsOfTheirOwn)
{
    dir.Write("kx1/pak0.pak", PackOf({{"a", "abcd"}, {"b", "wxyz"}}));
    dir.Mount();
    GameFile file = COM_FindFile("a").value();
    Bytes two(2);
    ASSERT_TRUE(file.Read(two));
    // Reads from the same archive between the two halves of "a", which must go on at "cd" all the
    // same. The third read fails at the end of the entry, although the archive goes on.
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
    // Cut only after the mount, when the directory has already been read: the entry still claims
    // 100000 bytes, and a part of them must not pass for the file.
    std::filesystem::resize_file(dir.Path() + "/kx1/pak0.pak", 50000);
    EXPECT_EQ(Load("a"), "(missing)");
}

TEST_F(FileSystem, ADamagedArchiveIsFatalAndNamed)
{
    const Bytes good = PackOf({{"a", "abcd"}});
    const size_t entry = good.size() - 8;
    // Offset 0 is the PACK mark, 4 the directory's position and 8 its length. The last eight bytes
    // are the position and length of the only entry, so the last case claims 1000 bytes for a file
    // of 4.
    const std::pair<size_t, int32_t> damages[] = {
        {0, 0},         {4, -1},     {4, 1 << 30},       {8, -64},
        {8, INT32_MAX}, {entry, -1}, {entry, INT32_MAX}, {entry + 4, 1000},
    };
    for (const auto& [offset, value] : damages) {
        // A fresh copy for each case, so that one damage at a time is tested.
        Bytes bad = good;
        std::memcpy(&bad[offset], &value, sizeof(value));
        dir.Write("kx1/pak0.pak", bad);
        EXPECT_THAT(FatalErrorOf([&] { dir.Mount(); }), HasSubstr("kx1/pak0.pak is"))
            << offset << ' ' << value;
    }
}

// A cache that holds the folder of "kx1/config.cfg" but not of "kx1/sub/c".
class CachedFileSystem : public FileSystem {
protected:
    CachedFileSystem()
    {
        // A copy lies below the cache folder under the full path of its original. The folders are
        // made here because a file without one there is not cached.
        std::filesystem::create_directories(dir.Path() + "/cache" + dir.Path() + "/kx1");
        dir.Mount({"-cachedir", dir.Path() + "/cache"});
    }

    // Writes a loose file of the game folder, or its copy in the cache, and dates it.
    void Write(const std::string& name, const char* text, FileTime date) const
    {
        dir.Write(name, text);
        // Dated after the writing, which would itself set the date to now.
        ASSERT_TRUE(Sys_SetFileTime(dir.Path() + '/' + name, date)) << name;
    }

    FileTime DateOf(const std::string& name) const
    {
        // No file has negative nanoseconds, so a missing file matches no real date.
        return Sys_FileTime(dir.Path() + '/' + name).value_or(FileTime{-1, -1});
    }

    const std::string original = "kx1/config.cfg";
    // The base class is built first, so dir is ready when these paths are put together.
    const std::string copy = "cache" + dir.Path() + "/kx1/config.cfg";
};

// 2024-01-01, in whole seconds as FAT or an old file system keeps them.
constexpr FileTime LAST_YEAR{1'704'067'200, 0};
constexpr int64_t DAY = 86'400;

TEST_F(CachedFileSystem, ACopyServesOnlyWhileItHasItsOriginalsDate)
{
    struct Case {
        const char* what;
        FileTime original, copy;
        const char* loaded;
    };
    const auto at = [](int64_t seconds, int32_t nanoseconds = 0) {
        return FileTime{LAST_YEAR.seconds + seconds, nanoseconds};
    };
    // Only equal dates let the copy serve, down to the nanosecond; a newer copy is as stale as an
    // older one. In the fifth case 0.6 s and 0.2 s lie in the same second, so comparing whole
    // seconds would wrongly give "copy".
    const Case cases[] = {
        {"dated as its original", at(0), at(0), "copy"},
        {"original written since", at(0), at(-DAY), "original"},
        {"original restored from an older backup", at(0), at(DAY), "original"},
        {"original written again in the second of the copy", at(0), at(0, 400'000'000), "original"},
        {"older by less than a second", at(0, 600'000'000), at(0, 200'000'000), "original"},
        {"original from the year 2400", {13'569'465'600, 5}, at(0), "original"},
    };
    for (const auto& [what, original_date, copy_date, loaded] : cases) {
        Write(original, "original", original_date);
        Write(copy, "copy", copy_date);
        EXPECT_EQ(Load("config.cfg"), loaded) << what;
        // Loading a stale file also renews its copy, so the cache then holds the text that was
        // loaded.
        EXPECT_EQ(dir.Read(copy), loaded) << what;
    }
}

TEST_F(CachedFileSystem, ACopyTakesItsOriginalsDateOnlyOnceTheOriginalCanNoLongerKeepIt)
{
    for (const FileTime& written : {LAST_YEAR, FileTime{LAST_YEAR.seconds, 5}}) {
        Write(original, "written last year", written);
        EXPECT_EQ(Load("config.cfg"), "written last year");
        // In the second round only the 5 ns differ, and the copy has to take them over too.
        EXPECT_EQ(DateOf(copy), written);
    }

    // Rewritten within a whole second, the original keeps its date: so must not its copy.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const FileTime this_second{std::chrono::floor<std::chrono::seconds>(now).count(), 0};
    for (const char* text : {"first", "second", "third"}) {
        Write(original, text, this_second);
        EXPECT_EQ(Load("config.cfg"), text);
        EXPECT_EQ(dir.Read(copy), text);
        // With the same date as its original, the copy of "first" would still seem current after
        // "second" is written, and Load would return the old text.
        EXPECT_NE(DateOf(copy), this_second);
    }

    dir.Write("kx1/sub/c", "original"); // which has no folder in the cache
    EXPECT_EQ(Load("sub/c"), "original");
}

// Dates within those that ext4 keeps, 1901 to 2446.
TEST_F(FileSystem, FileDatesAreKeptAndOrderedFarFromToday)
{
    // In rising order, as each date is compared with the one before. Nanoseconds count forward
    // even before 1970, so {-1, 999'999'999} is one nanosecond before it. The fifth date is 2^63
    // nanoseconds, one more than an int64_t holds.
    const FileTime dates[] = {
        {-2'000'000'000, 0}, // 1906
        {-1, 999'999'999},   // just before 1970
        {0, 0},              // 1970
        LAST_YEAR,
        {9'223'372'036, 854'775'808}, // just after 2262, beyond a count of nanoseconds
        {13'569'465'600, 1},          // 2400
    };
    dir.Write("kx1/file", "");
    const std::string file = dir.Path() + "/kx1/file";
    // An empty optional is less than any value, so the first date needs no special case.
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
    // A file cannot replace a folder that has something in it, and the failure must not leave
    // folder.tmp beside it.
    EXPECT_FALSE(COM_WriteFile("folder", AsBytes("x")));
    EXPECT_FALSE(dir.Has("kx1/folder.tmp"));
}

} // namespace
