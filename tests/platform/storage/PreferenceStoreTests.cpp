/*
 * Checks a store of int and string preferences kept in one JSON file, together with the folder and
 * file helpers beneath it. The tests change values through one store and read them through a fresh
 * one, so that a result comes from the disk and not from memory. Others first put a broken,
 * unreadable or oversized state in place and check three things: what the store returns, what it
 * logs, and what is left in the folder. Many blocks exist only to end a store's life, since its
 * destructor writes unsaved changes. The fixture gives every test its own folder, so no
 * preferences carry over.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>

#include "StorageTestFolder.hpp"
#include "platform/async/Log.hpp"
#include "platform/storage/AtomicFile.hpp"
#include "platform/storage/DataFolder.hpp"
#include "platform/storage/PreferenceStore.hpp"

using namespace Platform::Storage;

namespace {
using PreferenceStoreTest = StorageTestFolder;

// Returns only the permission bits. It yields a value, so it must use EXPECT, not ASSERT; when
// stat fails, the zeroed struct makes the result 0.
unsigned ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
}

// Goes around the store to plant any content and replaces what was there. A stream makes no
// folders, so the parent must exist before the call.
void WriteRaw(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
} // namespace

TEST_F(PreferenceStoreTest, ValuesSurviveARestartAndTheFileIsPrivate) {
    {
        PreferenceStore store;
        store.SetInt("GameMusicMuted", 1);
        store.SetString("CurrentLanguage", "Fa");
        store.SetString("Persian", "\u0633\u0644\u0627\u0645");
        store.SetInt("Negative", -7);
        EXPECT_TRUE(store.Save());
    }
    PreferenceStore reopened;
    EXPECT_EQ(reopened.GetInt("GameMusicMuted"), 1);
    EXPECT_EQ(reopened.GetString("CurrentLanguage"), "Fa");
    EXPECT_EQ(reopened.GetString("Persian"), "\u0633\u0644\u0627\u0645");
    EXPECT_EQ(reopened.GetInt("Negative"), -7);
    EXPECT_EQ(reopened.File(), folder / "zelk" / "preferences.json");
    EXPECT_EQ(ModeOf(reopened.File()), 0600u);
    EXPECT_EQ(ModeOf(folder / "zelk"), 0700u);
}

TEST_F(PreferenceStoreTest, DefaultsKindsDeleteAndDeleteAll) {
    PreferenceStore store;
    EXPECT_EQ(store.GetInt("missing", 42), 42);
    EXPECT_EQ(store.GetString("missing", "none"), "none");
    store.SetString("key", "text");
    // A key of the other kind reads as the default, but the key exists.
    EXPECT_EQ(store.GetInt("key", 5), 5);
    EXPECT_TRUE(store.HasKey("key"));
    store.SetInt("key", 3); // a setter of the other kind replaces the value
    EXPECT_EQ(store.GetString("key", "gone"), "gone");
    EXPECT_EQ(store.GetInt("key"), 3);
    store.DeleteKey("key");
    EXPECT_FALSE(store.HasKey("key"));
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_TRUE(store.Save());
    PreferenceStore reopened;
    EXPECT_FALSE(reopened.HasKey("a"));
}

TEST_F(PreferenceStoreTest, UnsavedChangesAreWrittenWhenTheStoreGoes) {
    {
        PreferenceStore store;
        store.SetInt("later", 9);
        EXPECT_TRUE(store.HasUnsavedChanges());
    }
    // Save was never called, so the 9 can only have been written by the destructor at the end of
    // the block above.
    EXPECT_EQ(PreferenceStore().GetInt("later"), 9);
}

TEST_F(PreferenceStoreTest, FilesThatAreNoDocumentAreSetAsideUnderNamesOfTheirOwn) {
    const auto file = DataFolder::PreferencesFile();
    const std::function<void()> cases[] = {
        [&] { WriteRaw(file, "{ not json"); },
        [&] { WriteRaw(file, "[1, 2, 3]"); },
        [&] { WriteRaw(file, std::string("\0\0\0\xff", 4)); },
        // Over the limit: not even read (a sparse file, so the test writes nothing).
        [&] {
            // resize_file needs an existing file. Growing it to 1048577 bytes, one more than 1
            // MiB, leaves a hole that takes no real writing.
            WriteRaw(file, "{}");
            std::filesystem::resize_file(file, (1 << 20) + 1);
        },
    };
    size_t expectedAside = 0;
    for (const auto& write : cases) {
        SCOPED_TRACE(expectedAside);
        write();
        // The capture is made before the store, so that messages from the store's construction are
        // caught as well.
        Platform::Log::ScopedCapture log;
        PreferenceStore store;
        EXPECT_EQ(store.GetInt("anything", 4), 4);
        EXPECT_TRUE(log.Sink().Contains("set aside"));
        EXPECT_FALSE(std::filesystem::exists(file)); // moved away, not deleted
        // Every broken file keeps a copy of its own, even several within one second.
        size_t asideCount = 0;
        for (auto& entry : std::filesystem::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
                ++asideCount;
        // Copies from earlier rounds stay in the folder, so the count grows by one each time: 1
        // after the first case, 4 after the last. A reused name would overwrite a copy and leave
        // the count short.
        EXPECT_EQ(asideCount, ++expectedAside);
        store.SetInt("fresh", 1);
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(PreferenceStore().GetInt("fresh"), 1);
        std::filesystem::remove(file);
    }
}

TEST_F(PreferenceStoreTest, ABadEntryIsSkippedAndTheRestKept) {
    const auto file = DataFolder::PreferencesFile();
    // Two good entries among three bad ones: "big" does not fit a 32-bit int, "half" is not a
    // whole number, and "s" is a number among the strings.
    const std::string content = R"({"ints": {"kept": 1, "big": 99999999999, "half": 1.5},)"
                                R"( "strings": {"s": 5, "name": "Ali"}})";
    WriteRaw(file, content);
    {
        Platform::Log::ScopedCapture log;
        PreferenceStore store;
        EXPECT_EQ(store.GetInt("kept"), 1);
        EXPECT_EQ(store.GetString("name"), "Ali");
        for (const char* key : {"big", "half", "s"})
            EXPECT_FALSE(store.HasKey(key)) << key;
        for (const char* entry : {"ints.big", "ints.half", "strings.s"})
            EXPECT_TRUE(log.Sink().Contains(std::string("entry ") + entry + " skipped")) << entry;
        // The file as it was stays beside it; the next save writes what was read.
        std::optional<std::string> copy;
        for (auto& entry : std::filesystem::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
                copy = ReadWholeFile(entry.path());
        // The optional stays empty when no copy was found, so this checks that the copy exists and
        // that it is unchanged to the byte.
        EXPECT_EQ(copy, content);
        // No setter was called: dropping entries alone marks the store as changed. Its destructor
        // then writes the reduced document, which is why the reopened store has nothing unsaved.
        EXPECT_TRUE(store.HasUnsavedChanges());
    }
    PreferenceStore reopened;
    EXPECT_EQ(reopened.GetInt("kept"), 1);
    EXPECT_EQ(reopened.GetString("name"), "Ali");
    EXPECT_FALSE(reopened.HasUnsavedChanges());

    // A section of the wrong kind is one bad entry too.
    WriteRaw(file, R"({"ints": [1], "strings": {"name": "Sara"}})");
    Platform::Log::ScopedCapture log;
    EXPECT_EQ(PreferenceStore().GetString("name"), "Sara");
    EXPECT_TRUE(log.Sink().Contains("entry ints skipped (not an object)"));
}

TEST_F(PreferenceStoreTest, AFileThatCannotBeReadIsKeptAndNeverSavedOver) {
    const auto file = DataFolder::PreferencesFile();
    // Something in the file's place that opens but does not read as a file.
    std::filesystem::create_directory(file);
    {
        Platform::Log::ScopedCapture log;
        PreferenceStore store;
        EXPECT_EQ(store.GetInt("GameMusicMuted", 7), 7);
        EXPECT_TRUE(log.Sink().Contains("cannot be read"));
        store.SetInt("GameMusicMuted", 1);
        EXPECT_FALSE(store.Save());
        EXPECT_TRUE(store.HasUnsavedChanges());
        EXPECT_EQ(store.GetInt("GameMusicMuted"), 1); // memory keeps the change
    }
    // Checked after the block, so the store's destructor has also had its chance to write and must
    // have left the directory alone.
    EXPECT_TRUE(std::filesystem::is_directory(file));
    std::filesystem::remove(file);

    // A file the user may not read (only meaningful when the tests do not run as root).
    if (::geteuid() == 0) return;
    WriteRaw(file, R"({"ints": {"GameMusicMuted": 1}})");
    std::filesystem::permissions(file, std::filesystem::perms::none);
    {
        Platform::Log::ScopedCapture log;
        PreferenceStore store;
        store.SetInt("GameMusicMuted", 0);
        EXPECT_FALSE(store.Save());
    }
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    // The 0 was refused by Save and by the destructor, which ran while the file was still closed
    // to the user. Reading 1 proves that the old content survived both.
    EXPECT_EQ(PreferenceStore().GetInt("GameMusicMuted"), 1);
}

TEST_F(PreferenceStoreTest, ACrashDuringAWriteLeavesTheOldOrTheNewFile) {
    // Pairs the point of the crash with the value a fresh store must then read. The rename is the
    // turning point: before it the old 1 is in place, after it the new 2.
    struct Case {
        WriteStage crashAt;
        int expected;
    };
    for (auto [stage, expected] :
         {Case{WriteStage::PartlyWritten, 1}, Case{WriteStage::BeforeRename, 1},
          Case{WriteStage::AfterRename, 2}}) {
        SCOPED_TRACE(static_cast<int>(stage));
        {
            PreferenceStore store;
            store.SetInt("value", 1);
            // Saved without the hook, so that every round starts from a complete file holding 1,
            // whatever the round before left.
            ASSERT_TRUE(store.Save());
            store.SetInt("value", 2);
            // The stage is copied into a capture of its own because a structured binding cannot be
            // captured directly in C++17. The hook throws only at the chosen stage, and Save must
            // turn that into a false result, even after the rename.
            store.SetWriteFaultHookForTests([stage = stage](WriteStage at) {
                if (at == stage) throw std::runtime_error("power cut");
            });
            Platform::Log::ScopedCapture log;
            EXPECT_FALSE(store.Save());
            EXPECT_EQ(store.GetInt("value"), 2); // memory keeps the change
            // What a fresh run reads right after the crash is the file as the crash left it.
            EXPECT_EQ(PreferenceStore(store.File()).GetInt("value"), expected);
            // Without clearing the hook, the destructor's own save would hit the same fault and
            // the 2 would not be written for the first two stages.
            store.SetWriteFaultHookForTests({});
        }
        EXPECT_EQ(PreferenceStore().GetInt("value"), 2); // the next save succeeds
    }
}

TEST_F(PreferenceStoreTest, StaleTemporaryFilesOfCrashesAreIgnoredAndCleanedUp) {
    {
        PreferenceStore store;
        store.SetString("kept", "yes");
        store.Save();
    }
    // A process that was killed while it wrote: its pid is no longer in use.
    const pid_t child = ::fork();
    // _exit skips the exit handlers and stream flushing inherited from the test process. The
    // parent then waits for the child, because an unreaped child still holds its pid and would
    // look alive.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    auto file = DataFolder::PreferencesFile();
    // Appends to the whole file name, giving names such as preferences.json.tmp.123, where the
    // suffix is the pid of the writer.
    auto temp = [&](const std::string& suffix) {
        auto path = file;
        path += ".tmp." + suffix;
        return path;
    };
    WriteRaw(temp(std::to_string(child)), "{\"strings\": {\"kept\": \"half");
    WriteRaw(temp("1"), "{\"strings\": {\"kept\": \"half"); // a process still running
    WriteRaw(temp("notes"), "not one of ours");
    PreferenceStore store;
    // The half-written text under "kept" must not be taken for the value; only the real file
    // counts.
    EXPECT_EQ(store.GetString("kept"), "yes");
    store.SetString("kept", "again");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore().GetString("kept"), "again");
    // The dead process's file is removed and the store's own is gone after the save. The file of
    // pid 1, which runs as long as the system does, and the one whose suffix is no number both
    // stay.
    EXPECT_FALSE(std::filesystem::exists(temp(std::to_string(child))));
    EXPECT_FALSE(std::filesystem::exists(temp(std::to_string(::getpid()))));
    EXPECT_TRUE(std::filesystem::exists(temp("1")));
    EXPECT_TRUE(std::filesystem::exists(temp("notes")));
}

TEST_F(PreferenceStoreTest, InvalidUtf8TextIsStoredWithReplacementCharacters) {
    {
        PreferenceStore store;
        // The literal is split because a hex escape takes every hex digit after it, so "\xffb"
        // would be read as a single escape.
        store.SetString("bad", std::string("a\xff"
                                           "b"));
        EXPECT_TRUE(store.Save());
    }
    // The lone 0xFF becomes U+FFFD, three bytes in UTF-8, so the text grows from 3 bytes to 5.
    EXPECT_EQ(PreferenceStore().GetString("bad"), "a\xEF\xBF\xBD"
                                                  "b");
}

TEST_F(PreferenceStoreTest, PersistentDataFolderIsPrivateAndUnderTheDataFolder) {
    auto data = DataFolder::PersistentDataPath();
    EXPECT_EQ(data, folder / "zelk" / "data");
    EXPECT_EQ(ModeOf(data), 0700u);
    WriteFileAtomically(data / "Phone", "secret bytes");
    EXPECT_EQ(ModeOf(data / "Phone"), 0600u);
    EXPECT_EQ(ReadWholeFile(data / "Phone"), "secret bytes");
    // A missing file gives no value at all, which keeps it distinct from an empty file.
    EXPECT_EQ(ReadWholeFile(data / "absent"), std::nullopt);
}

TEST_F(PreferenceStoreTest, AFailedSaveIsReportedAndKeepsTheValues) {
    WriteRaw(folder / "blocker", "a file where the store's folder should be");
    Platform::Log::ScopedCapture log;
    // A regular file stands where a folder is needed, so the write fails for root too, unlike a
    // test based on permissions.
    PreferenceStore store(folder / "blocker" / "preferences.json");
    store.SetInt("kept", 5);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetInt("kept"), 5);
    EXPECT_TRUE(log.Sink().Contains("preferences could not be saved"));
    store.DeleteAll(); // nothing left for the destructor to retry
    EXPECT_FALSE(store.Save());
}

TEST_F(PreferenceStoreTest, AnEntryTheFileCannotHoldIsRefusedAndNeverSinksTheOthers) {
    Platform::Log::ScopedCapture capture;
    {
        PreferenceStore store;
        store.SetString("CurrentLanguage", "Fa");
        store.SetInt("SeenTutorialStep3", 1);
        store.SetString("LastMatchStartedData", "a record");
        // Too large by itself; enough to take the file past its size with what is there; and
        // bytes that are not UTF-8, which the file holds three times as long (U+FFFD).
        EXPECT_FALSE(store.SetString("LastMatchStartedData", std::string(1100 * 1024, 'x')));
        // A refused value leaves the earlier one under that key untouched; it is neither cleared
        // nor cut short.
        EXPECT_EQ(store.GetString("LastMatchStartedData"), "a record");
        EXPECT_TRUE(store.SetString("Half", std::string(600 * 1024, 'h')));
        EXPECT_FALSE(store.SetString("OtherHalf", std::string(600 * 1024, 'o')));
        // 204800 bytes of 0xFF become 614400 once replaced. With the 614400 already held by "Half"
        // that makes 1228800, over 1 MiB, although the raw bytes would have fitted.
        EXPECT_FALSE(store.SetString("Bytes", std::string(200 * 1024, '\xff')));
        EXPECT_FALSE(store.HasKey("OtherHalf"));
        EXPECT_FALSE(store.HasKey("Bytes"));
        // The refusals above must not block saving: what was accepted still goes to the file.
        EXPECT_TRUE(store.Save());
    }
    EXPECT_TRUE(capture.Sink().Contains("preference LastMatchStartedData is not kept"));
    EXPECT_LE(std::filesystem::file_size(DataFolder::PreferencesFile()),
              PreferenceStore::MaxFileBytes);
    // The next start reads the file whole: nothing is set aside, every setting is there.
    PreferenceStore next;
    EXPECT_EQ(next.GetString("CurrentLanguage"), "Fa");
    EXPECT_EQ(next.GetInt("SeenTutorialStep3"), 1);
    EXPECT_EQ(next.GetString("LastMatchStartedData"), "a record");
    EXPECT_EQ(next.GetString("Half").size(), 600u * 1024);
    // A single file name in the folder means that no copy was set aside and no temporary file was
    // left.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "zelk"))
        EXPECT_EQ(entry.path().filename(), "preferences.json");
}
