/*
 * Checks a cache that keeps named blocks of generated bytes in one file, tied to the build string
 * it is opened with. The tests open a cache on the fixture's path, go through Get, Put and Save,
 * then open another on the same path to see what really reached the disk. Expected entries are
 * recomputed from their size and seed instead of being stored, and damage is imitated by reading
 * the raw file, changing it and writing it back. The last test looks at the folder and the build
 * string alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "StorageTestFolder.hpp"
#include "platform/storage/GeneratedCache.hpp"

using namespace Platform::Storage;

namespace {

struct GeneratedCacheTest : StorageTestFolder {
    const std::filesystem::path file = folder / "cache" / "generated.bin";

    // Byte i is seed + i * 7 modulo 256, so seed 1 starts 1, 8, 15. Both sizes used by WriteTwo
    // give 64 bytes, which leaves the dimensions and the seed to tell the entries apart.
    static GeneratedCache::Entry Entry(uint32_t w, uint32_t h, uint8_t seed) {
        GeneratedCache::Entry e;
        e.dims[0] = w;
        e.dims[1] = h;
        for (uint32_t i = 0; i < w * h * 4; ++i)
            e.bytes.push_back(static_cast<uint8_t>(seed + i * 7));
        return e;
    }
    // A file with two entries, "a" (4x4) and "b" (8x2), made by build "one".
    void WriteTwo() {
        GeneratedCache cache(file, "one");
        cache.Put("a", Entry(4, 4, 1));
        cache.Put("b", Entry(8, 2, 2));
        // ASSERT_ macros return without a value, so this helper has to return void.
        ASSERT_TRUE(cache.Save());
    }
    std::string Bytes() const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void Overwrite(const std::string& bytes) const {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before the next cache opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    // An empty optional counts as different, so one check covers both presence and content.
    static bool Same(const std::optional<GeneratedCache::Entry>& got,
                     const GeneratedCache::Entry& want) {
        return got && got->dims[0] == want.dims[0] && got->dims[1] == want.dims[1] &&
               got->bytes == want.bytes;
    }
};

} // namespace

TEST_F(GeneratedCacheTest, EntriesSurviveARunAndAreOnlyWrittenWhenNew) {
    {
        GeneratedCache cache(file, "one");
        EXPECT_EQ(cache.StoredEntries(), 0u);
        EXPECT_FALSE(cache.Get("a"));
        cache.Put("a", Entry(4, 4, 1));
        EXPECT_TRUE(Same(cache.Get("a"), Entry(4, 4, 1))) << "put entries are there at once";
        EXPECT_TRUE(cache.HasUnsavedEntries());
        ASSERT_TRUE(cache.Save());
        EXPECT_FALSE(cache.HasUnsavedEntries());
    }
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    EXPECT_EQ(before.st_mode & 0777, 0600u);
    {
        GeneratedCache cache(file, "one");
        EXPECT_EQ(cache.StoredEntries(), 1u);
        EXPECT_TRUE(Same(cache.Get("a"), Entry(4, 4, 1)));
        EXPECT_TRUE(cache.Save()) << "nothing new: nothing to write";
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        // A file renamed over the old one would have another inode number; the same number shows
        // that this Save did not replace the file.
        EXPECT_EQ(after.st_ino, before.st_ino);
        // An entry added later keeps the ones this run did not ask for.
        cache.Put("b", Entry(8, 2, 2));
        ASSERT_TRUE(cache.Save());
    }
    GeneratedCache cache(file, "one");
    EXPECT_EQ(cache.StoredEntries(), 2u);
    EXPECT_TRUE(Same(cache.Get("a"), Entry(4, 4, 1)));
    EXPECT_TRUE(Same(cache.Get("b"), Entry(8, 2, 2)));
}

TEST_F(GeneratedCacheTest, AFileOfAnotherBuildIsNotUsedAndIsWrittenAfresh) {
    WriteTwo();
    GeneratedCache cache(file, "two");
    EXPECT_EQ(cache.StoredEntries(), 0u);
    EXPECT_FALSE(cache.Get("a"));
    cache.Put("c", Entry(2, 2, 3));
    ASSERT_TRUE(cache.Save());
    GeneratedCache again(file, "two");
    EXPECT_EQ(again.StoredEntries(), 1u) << "the other build's entries are gone";
    EXPECT_TRUE(Same(again.Get("c"), Entry(2, 2, 3)));
}

TEST_F(GeneratedCacheTest, DamagedFilesAreMadeAgainAndNeverGiveWrongBytes) {
    WriteTwo();
    const std::string good = Bytes();
    // The entries' bytes come last and take 64 + 64 = 128 bytes, so what remains is the size of
    // everything before them. The cuts and flips below are placed relative to this.
    const size_t header = good.size() - (4 * 4 * 4 + 8 * 2 * 4);
    auto flip = [&good](size_t at) {
        std::string bad = good;
        // XOR with a nonzero mask changes the byte whatever its value was.
        bad[at] = static_cast<char>(bad[at] ^ 0x40);
        return bad;
    };
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"empty", ""},
        {"cut inside the magic", good.substr(0, 5)},
        {"cut inside the index", good.substr(0, header / 2)},
        {"cut before the entries", good.substr(0, header)},
        {"cut inside an entry", good.substr(0, header + 10)},
        {"a byte of the magic", flip(1)},
        {"a byte of the header's length", flip(9)},
        {"a byte of the index", flip(header / 2)},
        {"a byte of the index checksum", flip(header - 1)},
        {"garbage", std::string(good.size(), '\x7f')},
        {"a huge header length", good.substr(0, 8) + std::string(8, '\xff') + good.substr(16)},
    };
    for (const auto& [what, bytes] : damaged) {
        Overwrite(bytes);
        GeneratedCache cache(file, "one");
        const auto a = cache.Get("a"), b = cache.Get("b");
        EXPECT_TRUE(!a || Same(a, Entry(4, 4, 1))) << what;
        EXPECT_TRUE(!b || Same(b, Entry(8, 2, 2))) << what;
        // Each single entry may be missing or right, but at least one must be missing, otherwise
        // the damage went unnoticed.
        EXPECT_FALSE(a && b) << what << ": a damaged file is not used";
        // The next run makes them again, and the file is sound after it.
        cache.Put("a", Entry(4, 4, 1));
        cache.Put("b", Entry(8, 2, 2));
        ASSERT_TRUE(cache.Save()) << what;
        GeneratedCache mended(file, "one");
        EXPECT_EQ(mended.StoredEntries(), 2u) << what;
    }

    // A damaged entry is made again; the sound one is read.
    Overwrite(flip(header + 3)); // inside "a", which comes first
    {
        GeneratedCache cache(file, "one");
        // The index is intact here, so both entries are counted; the damage to "a" shows only when
        // Get asks for it.
        EXPECT_EQ(cache.StoredEntries(), 2u);
        EXPECT_FALSE(cache.Get("a"));
        EXPECT_TRUE(Same(cache.Get("b"), Entry(8, 2, 2)));
        EXPECT_TRUE(cache.HasUnsavedEntries()) << "the file is written again without it";
        cache.Put("a", Entry(4, 4, 1));
        ASSERT_TRUE(cache.Save());
    }
    // "a" was put back after "b" had been read, yet the file equals the first one byte for byte,
    // so equal contents must give equal files.
    EXPECT_EQ(Bytes(), good);

    // Something that is not a file where the cache should be.
    std::filesystem::remove(file);
    // The regular file has to go first, because a directory cannot be made over it.
    std::filesystem::create_directories(file);
    GeneratedCache cache(file, "one");
    EXPECT_FALSE(cache.Get("a"));
    cache.Put("a", Entry(4, 4, 1));
    EXPECT_FALSE(cache.Save()) << "a write that cannot happen is reported";
}

TEST_F(GeneratedCacheTest, TheCacheFolderFollowsXdgCacheHome) {
    ::setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    EXPECT_EQ(GeneratedCache::Folder(), folder / "zelk");
    struct stat info {};
    // Nothing in the test makes this directory, so the stat succeeds only if Folder() created it.
    ASSERT_EQ(::stat((folder / "zelk").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ::unsetenv("XDG_CACHE_HOME");
    const auto build = GeneratedCache::ProgramBuild();
    // The string has to be the same on repeated calls: a cache opened under a different one finds
    // no entries.
    EXPECT_EQ(build, GeneratedCache::ProgramBuild());
    EXPECT_NE(build, "unknown");
}
