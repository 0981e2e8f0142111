/*
 * Checks the encrypted store of the user's record: what a save writes, what a later load gives
 * back, and what happens when the file is missing, damaged, too large or left by a broken save.
 * Tests save through one handler and often read through a new one, because the first would answer
 * from the record it keeps in memory. The data folder holds the record file while the key lies
 * elsewhere, so listing that folder reveals a leftover temporary file. Load problems show as an
 * empty record and a log line, save problems as a returned text.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "api/account/UserInfoHandler.hpp"
#include "platform/async/Log.hpp"
#include "testing/support/TempFolder.hpp"

using Network::Game::Api::Login::UserInfoHandler;
using NetworkAdapter::Entities::UserInfo;
using NetworkAdapter::Json::DateTime;

namespace {

struct UserInfoFile : ::testing::Test {
    Testing::Support::TempFolder root;
    // Members are initialised in the order they are declared, so root has to stay above paths.
    UserInfoHandler::Paths paths{root.Path() / "data", root.Path() / "config" / "zelk" / "key"};

    // Builds a new record on each call. The handler keeps the pointer it is given, so a test can
    // change its next sample without touching the one already cached.
    static std::shared_ptr<UserInfo> Sample() {
        auto r = std::make_shared<UserInfo>();
        r->Uuid = "device-1";
        r->userId = "user-77";
        r->lang = "persian";
        r->clientVersion = "1.2.3";
        r->token = "bearer-secret-token";
        r->gameCenterToken = "account-login-secret";
        r->validUntil = DateTime::Utc(2026, 1, 2, 3, 4, 5);
        r->name = "نام";
        r->avatar = 4;
        r->tutorial_step = 2;
        return r;
    }
    // A missing file gives an empty string, since the unopened stream has nothing to read.
    std::string FileBytes() const {
        std::ifstream in(paths.dataFolder / "Phone", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteFileBytes(const std::string& bytes) const {
        // Truncating matters for the shorter damaged cases: without it, the old file's tail could
        // remain. The stream closes on return, so a load that follows sees all the bytes.
        std::ofstream out(paths.dataFolder / "Phone", std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static unsigned Mode(const std::filesystem::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        // The mask drops the file type bits and keeps the permissions. If stat fails, the zeroed
        // struct gives 0, which matches none of the expected modes.
        return st.st_mode & 0777;
    }
    // A new handler on the same folders, as at the next start of the app.
    std::shared_ptr<UserInfo> LoadFresh() { return UserInfoHandler(paths).CurrentUserInfo(); }
};

} // namespace

TEST_F(UserInfoFile, MissingFileGivesAnEmptyRecord) {
    UserInfoHandler handler(paths);
    auto r = handler.CurrentUserInfo();
    EXPECT_FALSE(r->token);
    EXPECT_EQ(r->validUntil, DateTime::MinValue());
    EXPECT_EQ(handler.CurrentUserInfo(), r); // one cached record
}

TEST_F(UserInfoFile, RoundTripKeepsEveryMemberAndNoSecretIsReadable) {
    UserInfoHandler handler(paths);
    ASSERT_EQ(handler.UpdateUserInfo(Sample()), std::nullopt);
    const auto loaded = LoadFresh();
    // Comparing the serialised texts covers the members that serialisation writes without listing
    // them here.
    EXPECT_EQ(NetworkAdapter::Json::Serialize(*loaded), NetworkAdapter::Json::Serialize(*Sample()));

    const std::string bytes = FileBytes();
    for (const char* secret :
         {"bearer-secret-token", "account-login-secret", "user-77", "device-1"})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
    // Only the owner may read or write the record and the key, and only the owner may enter the
    // key's folder.
    EXPECT_EQ(Mode(paths.dataFolder / "Phone"), 0600u);
    EXPECT_EQ(Mode(paths.keyFile), 0600u);
    EXPECT_EQ(Mode(paths.keyFile.parent_path()), 0700u);

    // A fresh nonce each save: the same record never gives the same bytes.
    ASSERT_EQ(handler.SaveUserInfo(), std::nullopt);
    EXPECT_NE(FileBytes(), bytes);
    EXPECT_EQ(FileBytes().size(), bytes.size());
}

TEST_F(UserInfoFile, DamagedFilesAreDeletedWithAWarningAndGiveAnEmptyRecord) {
    UserInfoHandler(paths).UpdateUserInfo(Sample());
    const std::string good = FileBytes();
    struct Case {
        std::string name;
        std::string bytes;
    };
    // Each of these has the wrong length for the record it came from, from nothing at all to one
    // byte too many. The loop below adds cases that keep the length.
    std::vector<Case> cases = {{"empty", ""},
                               {"cut in the header", good.substr(0, 3)},
                               {"cut in the cipher text", good.substr(0, good.size() / 2)},
                               {"cut before the tag ends", good.substr(0, good.size() - 1)},
                               {"stray byte after the tag", good + "x"}};
    // The literals are spelled as size_t because a braced list in a range loop needs one type, and
    // good.size() has that one.
    for (size_t i : {size_t{0}, size_t{4}, size_t{10}, good.size() / 2, good.size() - 1}) {
        std::string flipped = good;
        // XOR with 0x20 turns over exactly one bit, so the byte is sure to differ while the file's
        // length stays right.
        flipped[i] = static_cast<char>(flipped[i] ^ 0x20);
        cases.push_back({"byte " + std::to_string(i) + " altered", flipped});
    }
    for (const auto& c : cases) {
        Platform::Log::ScopedCapture capture;
        WriteFileBytes(c.bytes);
        const auto loaded = LoadFresh();
        EXPECT_FALSE(loaded->token) << c.name;
        EXPECT_TRUE(capture.Sink().Contains(">>>>>> Load data error: ")) << c.name;
        // Both tokens in the sample contain the word "secret", so this one search shows whether
        // the warning leaks either of them.
        EXPECT_FALSE(capture.Sink().Contains("secret")) << c.name;
        EXPECT_FALSE(std::filesystem::exists(paths.dataFolder / "Phone")) << c.name;
    }
}

TEST_F(UserInfoFile, AFileTooLargeOrNotAFileIsRefusedWithoutReadingIt) {
    UserInfoHandler(paths).UpdateUserInfo(Sample());
    const auto file = paths.dataFolder / "Phone";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        // A sparse file: 100 MB that the test does not write.
        {"100 MB", [&] { std::filesystem::resize_file(file, 100 << 20); }, "Phone is too large"},
        {"a folder",
         [&] {
             // The file has to go first, as create_directory does not replace a regular file.
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         },
         "Phone is not a regular file"},
    };
    for (const auto& c : cases) {
        // The load in the previous round deleted the file, so each case starts again from a good
        // one. resize_file also needs an existing file.
        UserInfoHandler(paths).UpdateUserInfo(Sample());
        c.make();
        // Capturing starts after the save and the damage, so the lines checked come from the load
        // alone.
        Platform::Log::ScopedCapture capture;
        EXPECT_FALSE(LoadFresh()->token) << c.name;
        EXPECT_TRUE(capture.Sink().Contains(std::string(">>>>>> Load data error: ") + c.reason))
            << c.name;
        EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
    }
    // The next save works again.
    UserInfoHandler handler(paths);
    ASSERT_EQ(handler.UpdateUserInfo(Sample()), std::nullopt);
    EXPECT_EQ(LoadFresh()->token, "bearer-secret-token");
}

TEST_F(UserInfoFile, AFileWithoutItsKeyCannotBeRead) {
    UserInfoHandler(paths).UpdateUserInfo(Sample());
    // The record file itself stays intact here; losing the key is enough to make it unreadable.
    std::filesystem::remove(paths.keyFile);
    Platform::Log::ScopedCapture capture;
    EXPECT_FALSE(LoadFresh()->token);
    EXPECT_TRUE(capture.Sink().Contains("key file is missing"));
}

TEST_F(UserInfoFile, AFailedSaveKeepsThePreviousFileAndTheRecordAndSaysWhy) {
    UserInfoHandler handler(paths);
    ASSERT_EQ(handler.UpdateUserInfo(Sample()), std::nullopt);
    auto renewed = Sample();
    renewed->token = "renewed-token";
    // The failure is armed for one save: the SaveUserInfo call at the end succeeds without
    // anything being reset.
    handler.FailNextSaveAfter(7);
    const auto error = handler.UpdateUserInfo(renewed);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("simulated failure"), std::string::npos);
    EXPECT_EQ(handler.CurrentUserInfo(), renewed); // the session stays in memory
    // Memory and disk now differ: the handler holds the renewed token, while a new start would
    // still find the old one.
    EXPECT_EQ(LoadFresh()->token, "bearer-secret-token");
    // An ordinary failure removes its temporary file, unlike the simulated crash in the next test.
    for (const auto& entry : std::filesystem::directory_iterator(paths.dataFolder))
        EXPECT_EQ(entry.path().filename(), "Phone");
    // The next save goes through again.
    EXPECT_EQ(handler.SaveUserInfo(), std::nullopt);
    EXPECT_EQ(LoadFresh()->token, "renewed-token");
}

TEST_F(UserInfoFile, ACrashMidSaveLeavesTheOldFileAndItsLeftoverIsSweptAtTheNextStart) {
    UserInfoHandler handler(paths);
    handler.UpdateUserInfo(Sample());
    auto renewed = Sample();
    renewed->token = "renewed-token";
    handler.FailNextSaveAfter(20, /*asCrash=*/true);
    ASSERT_TRUE(handler.UpdateUserInfo(renewed));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(paths.dataFolder))
        ++files;
    EXPECT_EQ(files, 2u); // "Phone" and the cut-off temporary file

    // This load does two things: it reads the old record and sweeps the leftover, so the second
    // count must come after it.
    EXPECT_EQ(LoadFresh()->token, "bearer-secret-token");
    files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(paths.dataFolder))
        ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(UserInfoFile, ClearAndClearGameCenterToken) {
    UserInfoHandler handler(paths);
    ASSERT_EQ(handler.ClearGameCenterToken(), std::nullopt); // no file, no cache
    auto r = LoadFresh();
    // An optional without a value does not equal an empty string. Both tokens must therefore be
    // present and empty here, whereas a missing file gives no token at all.
    EXPECT_EQ(r->token, std::string());
    EXPECT_EQ(r->gameCenterToken, std::string());

    handler.UpdateUserInfo(Sample());
    handler.Clear();
    EXPECT_FALSE(std::filesystem::exists(paths.dataFolder / "Phone"));
    // Clear has to drop the cached record too; with only the file gone, this would still return
    // the sample's token.
    EXPECT_FALSE(handler.CurrentUserInfo()->token);
}

TEST_F(UserInfoFile, WhatIsSavedReadsBackOrIsNotWritten) {
    UserInfoHandler handler(paths);
    ASSERT_EQ(handler.UpdateUserInfo(Sample()), std::nullopt);
    // A name and an address of any length are cut to theirs: the file stays within what a load
    // reads, and the session's tokens survive the next start.
    auto endless = Sample();
    endless->name = std::string(200000, 'n');
    endless->email = std::string(200000, 'e') + "@example.com";
    endless->token = "renewed-token";
    ASSERT_EQ(handler.UpdateUserInfo(endless), std::nullopt);
    EXPECT_EQ(endless->name, std::string(31, 'n') + "…"); // the record in memory is the saved one
    auto loaded = LoadFresh();
    EXPECT_EQ(loaded->token, "renewed-token");
    EXPECT_EQ(loaded->gameCenterToken, "account-login-secret");
    EXPECT_EQ(loaded->name, endless->name);
    // 253 letters and the ellipsis make 254 characters, and the "@example.com" ending is lost in
    // the cut.
    EXPECT_EQ(loaded->email, std::string(253, 'e') + "…");

    // A token is never cut: a record that cannot fit is not written, and the file before stays.
    auto huge = Sample();
    // 71,680 letters, so the token alone takes the record past what a load accepts.
    huge->token = std::string(70 * 1024, 't');
    const auto error = handler.UpdateUserInfo(huge);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("more than a load reads"), std::string::npos) << *error;
    // As after a failed write, the refused record stays current in memory while the file keeps the
    // earlier one.
    EXPECT_EQ(handler.CurrentUserInfo(), huge);
    EXPECT_EQ(LoadFresh()->token, "renewed-token");
    for (const auto& entry : std::filesystem::directory_iterator(paths.dataFolder))
        EXPECT_EQ(entry.path().filename(), "Phone");
}
