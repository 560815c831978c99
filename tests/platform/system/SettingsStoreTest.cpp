/*
 * Checks the settings stores and the file functions for whole-value reads and writes. One shared
 * contract runs against the memory store and the disk store through the SettingsStore interface,
 * with a clock the test controls, so time-stamped names can be compared exactly. The tests after
 * it cover what only a disk can show, such as permission bits, failed writes, leftover temporaries
 * and a writer killed halfway. They compare what a call reports with what really stands in the
 * folder. The tests that write files do so in a fresh TemporaryFolder.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TemporaryFolder.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/SettingsStore.h"

namespace skerryvale::platform {
namespace {

namespace fs = std::filesystem;
using skerryvale::testing::TemporaryFolder;

// 2026-12-19 03:15:02 UTC.
constexpr std::int64_t kMorning = 1797650102;

// Lists the direct entries, files and folders alike, including names that start with a dot. A
// forgotten temporary file therefore breaks an exact comparison, and the set makes the order of
// the listing irrelevant.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Masks off the file type and keeps the permission bits with setuid, setgid and sticky. If stat
// fails, the test is marked as failed and the zeroed struct gives mode 0.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Both stores must behave the same to their callers; each case runs against both.
struct StoreKind {
    // Becomes the last part of the test's name, where gtest accepts only letters, digits and
    // underscores.
    const char* name;
    bool onDisk;
};

class SettingsStoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        if (GetParam().onDisk) {
            // The subfolder does not exist yet, so the disk runs also cover a store that has to
            // make its folder on the first write.
            store_ = std::make_unique<FileSettingsStore>((folder_.path() / "skerryvale").string(),
                                                         [this] { return now_; });
        } else {
            store_ = std::make_unique<MemorySettingsStore>([this] { return now_; });
        }
    }
    SettingsStore& store() { return *store_; }

    TemporaryFolder folder_;
    // The store's clock reads this through the captured this pointer at each call, so a test moves
    // time by changing the field.
    std::int64_t now_ = kMorning;
    // Declared last and so destroyed first, while the folder and the clock value it depends on
    // still exist.
    std::unique_ptr<SettingsStore> store_;
};

TEST_P(SettingsStoreContract, ValuesReadBackWholeAndReplaceWhole) {
    EXPECT_FALSE(store().data("campaign.v1").has_value());
    // The length is passed because the zero byte would otherwise end the string after "a". The
    // five bytes are a, zero, b, newline and 0xff.
    const std::string binary("a\0b\n\xff", 5);
    struct Row {
        const char* key;
        std::string bytes;
    };
    const std::vector<Row> rows = {
        {"campaign.v1", "{\"seed\":1}"}, {"muted", "1"}, {"highScore", ""}, {"blob", binary},
        {"campaign.v1", "{\"seed\":2}"},  // replaces the first, shorter or longer alike
    };
    // All rows are written before anything is read back, so a write that disturbed another key
    // would show in the checks below.
    for (const Row& row : rows) EXPECT_TRUE(store().setData(row.key, row.bytes)) << row.key;
    EXPECT_EQ(store().data("campaign.v1"), std::optional<std::string>("{\"seed\":2}"));
    EXPECT_EQ(store().data("muted"), std::optional<std::string>("1"));
    // An empty value is still a value: it reads back as an empty string, not as nullopt, which
    // stands for a missing key.
    EXPECT_EQ(store().data("highScore"), std::optional<std::string>(""));
    EXPECT_EQ(store().data("blob"), std::optional<std::string>(binary));

    EXPECT_TRUE(store().remove("muted"));
    EXPECT_FALSE(store().data("muted").has_value());
    EXPECT_TRUE(store().remove("muted")) << "removing a missing value leaves none: success";
}

TEST_P(SettingsStoreContract, KeysThatAreNotPlainFileNamesAreRefused) {
    for (const char* key : {"", ".hidden", "../escape", "a/b", "sp ace", "tab\t", "..", "x\\y"}) {
        EXPECT_FALSE(store().setData(key, "1")) << '"' << key << '"';
        EXPECT_FALSE(store().data(key).has_value()) << '"' << key << '"';
        // A bad key makes keepAside fail, whereas a good key with no value counts as success, as
        // the next test checks.
        EXPECT_FALSE(store().keepAside(key)) << '"' << key << '"';
    }
    // The longest key accepted is 100 characters; 101 is one too many.
    EXPECT_FALSE(store().setData(std::string(101, 'k'), "1"));
    EXPECT_TRUE(store().setData(std::string(100, 'k'), "1"));
    if (GetParam().onDisk) {
        // Seen from the store's own folder, "../escape" would land exactly here.
        EXPECT_FALSE(fs::exists(folder_.path() / "escape"));
    }
}

TEST_P(SettingsStoreContract, AnUnreadableValueIsKeptAsideAndOnlyTheNewestThreeStay) {
    ASSERT_TRUE(store().setData("keyBindings.v1", "from a newer version"));
    EXPECT_TRUE(store().keepAside("keyBindings.v1"));
    EXPECT_FALSE(store().data("keyBindings.v1").has_value());
    // The kept copy is an ordinary value under a longer key: the old key, then ".unreadable-",
    // then the UTC time of the clock. It can be read through data() like the rest.
    EXPECT_EQ(store().data("keyBindings.v1.unreadable-20261219T031502Z"),
              std::optional<std::string>("from a newer version"));
    EXPECT_TRUE(store().keepAside("keyBindings.v1")) << "nothing left to keep aside";

    // Two more in the same second get numbered names; then a later one pushes the oldest out.
    // Without the numbering the ordering would put "...02Z-2" after "...03Z" and drop the wrong
    // one.
    for (const char* bytes : {"second", "third"}) {
        ASSERT_TRUE(store().setData("keyBindings.v1", bytes));
        EXPECT_TRUE(store().keepAside("keyBindings.v1"));
    }
    // One second later the stamp ends in 03Z, so the fourth copy gets a plain name without a
    // number.
    now_ += 1;
    ASSERT_TRUE(store().setData("keyBindings.v1", "fourth"));
    EXPECT_TRUE(store().keepAside("keyBindings.v1"));

    struct Row {
        const char* key;
        std::optional<std::string> bytes;
    };
    // Four copies were made and three may stay. The unnumbered one from 02Z is the oldest and
    // goes; -2, -3 and the one from 03Z remain with their own bytes.
    const std::vector<Row> rows = {
        {"keyBindings.v1.unreadable-20261219T031502Z", std::nullopt},
        {"keyBindings.v1.unreadable-20261219T031502Z-2", "second"},
        {"keyBindings.v1.unreadable-20261219T031502Z-3", "third"},
        {"keyBindings.v1.unreadable-20261219T031503Z", "fourth"},
    };
    for (const Row& row : rows) EXPECT_EQ(store().data(row.key), row.bytes) << row.key;
}

TEST_P(SettingsStoreContract, KeepingOneKeyAsideLeavesOtherKeysAlone) {
    ASSERT_TRUE(store().setData("campaign.v1", "bad"));
    // This key begins with the whole of "campaign.v1", so a store that matched by prefix alone
    // would move it too.
    ASSERT_TRUE(store().setData("campaign.v10", "other"));
    ASSERT_TRUE(store().setData("leaderboard.v1", "fine"));
    EXPECT_TRUE(store().keepAside("campaign.v1"));
    EXPECT_EQ(store().data("campaign.v10"), std::optional<std::string>("other"));
    EXPECT_EQ(store().data("leaderboard.v1"), std::optional<std::string>("fine"));
}

// The last argument names the runs Memory and Files in the test output; without it gtest would
// number them 0 and 1.
INSTANTIATE_TEST_SUITE_P(Stores, SettingsStoreContract,
                         ::testing::Values(StoreKind{"Memory", false}, StoreKind{"Files", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UtcStamp, FormatsUtcCalendarTime) {
    struct Row {
        std::int64_t seconds;
        const char* text;
    };
    // The leap day row is 10957 days for 30 years, 7 of them leap years, plus 59 days: 11016 *
    // 86400 = 951782400. The last row is the final second of 2025, where a day, month or year that
    // rolls over too early would show.
    const Row rows[] = {
        {0, "19700101T000000Z"},
        {kMorning, "20261219T031502Z"},
        {951782400, "20000229T000000Z"},  // leap day: 30 years + 59 days after 1970
        {1767225599, "20251231T235959Z"},
    };
    for (const Row& row : rows) EXPECT_EQ(utcStamp(row.seconds), row.text) << row.seconds;
}

TEST(FileSettingsStore, CreatesAPrivateFolderAndPrivateFiles) {
    TemporaryFolder folder;
    // Two levels are missing here, so the first write has to create the parent folder as well.
    const fs::path root = folder.path() / "config" / "skerryvale";
    FileSettingsStore store(root.string());
    EXPECT_FALSE(store.data("muted").has_value());
    EXPECT_FALSE(fs::exists(root)) << "reading alone creates nothing";

    ::umask(0);  // the modes must not depend on the caller's umask
    // With a umask of 0 the system removes no bits from a requested mode, so the 0700 and 0600
    // checked below must come from the store itself.
    ASSERT_TRUE(store.setData("muted", "1"));
    ::umask(022);
    EXPECT_EQ(modeOf(root), 0700u);
    EXPECT_EQ(modeOf(root / "muted"), 0600u);
    EXPECT_EQ(namesIn(root), std::set<std::string>{"muted"}) << "no temporary file stays";

    // An existing folder that others could read is narrowed.
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    // No other store call comes between the chmod and this write, so the write itself has to
    // narrow the folder, not just the opening of the store.
    ASSERT_TRUE(store.setData("muted", "0"));
    EXPECT_EQ(modeOf(root), 0700u);
}

TEST(FileSettingsStore, AFailedWriteKeepsTheOldValueAndReportsFailure) {
    TemporaryFolder folder;
    const fs::path root = folder.path() / "skerryvale";
    FileSettingsStore store(root.string());

    // The rename cannot replace a non-empty folder standing under the key's name.
    fs::create_directories(root / "replay" / "inside");
    // The failure comes at the last step, when the new bytes already stand in a temporary file.
    // The store has to remove that file as well as report false.
    EXPECT_FALSE(store.setData("replay", "new"));
    EXPECT_TRUE(fs::is_directory(root / "replay" / "inside"));
    EXPECT_EQ(namesIn(root), std::set<std::string>{"replay"}) << "no temporary file stays";

    if (::geteuid() != 0) {  // permissions do not bind root
        ASSERT_TRUE(store.setData("campaign.v1", "old"));
        // Mode 0500 still lets the owner list and read, but not create or rename entries, so both
        // calls below must fail. The store must not get round this by giving the folder write
        // permission itself.
        ASSERT_EQ(::chmod(root.c_str(), 0500), 0);
        EXPECT_FALSE(store.setData("campaign.v1", "new"));
        EXPECT_FALSE(store.keepAside("campaign.v1"));
        ASSERT_EQ(::chmod(root.c_str(), 0700), 0);
        EXPECT_EQ(store.data("campaign.v1"), std::optional<std::string>("old"));
    }

    // A folder that cannot be created at all: a file stands where it should be.
    std::FILE* blocker = std::fopen((folder.path() / "blocked").c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    // No folder can be made below a regular file. Building the store still works, and the trouble
    // is reported by the first write.
    FileSettingsStore blocked((folder.path() / "blocked" / "skerryvale").string());
    EXPECT_FALSE(blocked.setData("muted", "1"));
}

TEST(FileSettingsStore, AFileItCannotReadIsKeptAsideNotOverwritten) {
    TemporaryFolder folder;
    const fs::path root = folder.path() / "skerryvale";
    FileSettingsStore store(root.string(), [] { return kMorning; });
    // This write also creates the root folder, which the steps below need, since create_directory
    // makes one level only and fopen makes none.
    ASSERT_TRUE(store.setData("leaderboard.v1", "x"));

    // A folder where a value should be, and a value larger than the store reads.
    fs::create_directory(root / "campaign.v1");
    {
        std::FILE* big = std::fopen((root / "replay").c_str(), "w");
        ASSERT_NE(big, nullptr);
        // Extends the file to one byte over the limit without writing that many bytes.
        ASSERT_EQ(::ftruncate(::fileno(big), FileSettingsStore::kMaximumValueBytes + 1), 0);
        std::fclose(big);
    }
    // The read itself moves the entry aside; keepAside is never called in this test. The caller
    // just sees a missing value.
    EXPECT_FALSE(store.data("campaign.v1").has_value());
    EXPECT_FALSE(store.data("replay").has_value());
    EXPECT_EQ(namesIn(root),
              (std::set<std::string>{"campaign.v1.unreadable-20261219T031502Z", "leaderboard.v1",
                                     "replay.unreadable-20261219T031502Z"}));
    // The name is free again after the read. Writing straight onto a folder that holds something
    // would fail, as the test above shows.
    EXPECT_TRUE(store.setData("campaign.v1", "fresh"));
    EXPECT_EQ(store.data("campaign.v1"), std::optional<std::string>("fresh"));
}

TEST(FileSettingsStore, OldTemporaryLeftoversAreClearedAtOpen) {
    TemporaryFolder folder;
    const fs::path root = folder.path();
    // A temporary's name is a dot, the key, ".partial-" and a suffix. Keys starting with a dot are
    // refused, so no stored value can have such a name.
    for (const char* name : {".campaign.v1.partial-AbC123", ".muted.partial-xyz999"}) {
        std::FILE* f = std::fopen((root / name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    // One is an hour old, the other was just made (perhaps by a second copy of the game).
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(root / ".campaign.v1.partial-AbC123", hourAgo);
    // Opening the store does the clearing, and age decides: the hour-old file goes, while the new
    // one stays because another process may still be writing it.
    FileSettingsStore store(root.string());
    EXPECT_EQ(namesIn(root), std::set<std::string>{".muted.partial-xyz999"});
}

// A process killed at any moment of a write must leave the old value or the new one, whole.
TEST(AtomicFile, AWriterKilledAtAnyMomentLeavesOneWholeValue) {
    TemporaryFolder folder;
    const fs::path file = folder.path() / "campaign.v1";
    // The two values differ in length and in every byte, so a cut or mixed file equals neither.
    const std::string first(300000, 'a');
    const std::string second(200000, 'b');
    // Written before the first fork, so a child killed before its first write finishes still
    // leaves a whole value to read.
    ASSERT_TRUE(writeFileAtomically(file, first));

    // The wait before the kill grows from 3000 to 21700 microseconds, which spreads the kills over
    // different points of the write loop.
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it cannot run the parent's checks or remove the
            // shared folder. It starts with the second value.
            for (int i = 0;; ++i) writeFileAtomically(file, i % 2 ? first : second);
        }
        ::usleep(3000 + 1700 * round);
        ::kill(child, SIGKILL);
        // Once waitpid has collected the child, nothing writes to the file any more and the read
        // below sees a settled state.
        int status = 0;
        ::waitpid(child, &status, 0);
        const FileContents read = readFileBounded(file, 1 << 20);
        ASSERT_EQ(read.status, ReadStatus::ok);
        EXPECT_TRUE(read.bytes == first || read.bytes == second)
            << "round " << round << ": " << read.bytes.size() << " bytes";
    }
}

TEST(AtomicFile, TheDataFolderIsMadeOnFirstWrite) {
    TemporaryFolder folder;
    const fs::path replay = folder.path() / "share" / "Skerryvale" / "last-replay.json";
    ASSERT_TRUE(writeFileCreatingFolders(replay, "{\"seed\":7}"));
    EXPECT_EQ(modeOf(replay.parent_path()), 0700u);
    EXPECT_EQ(modeOf(replay), 0600u);
    EXPECT_EQ(readFileBounded(replay, 100).bytes, "{\"seed\":7}");
    // The new text has 2 bytes where the old had 10, so a tail left over from the old value would
    // show.
    ASSERT_TRUE(writeFileCreatingFolders(replay, "{}"));
    EXPECT_EQ(readFileBounded(replay, 100).bytes, "{}");
    EXPECT_EQ(namesIn(replay.parent_path()), std::set<std::string>{"last-replay.json"});
    // A file standing where the folder should be: refused, nothing lost.
    ASSERT_TRUE(writeFileAtomically(folder.path() / "plain", "keep"));
    EXPECT_FALSE(writeFileCreatingFolders(folder.path() / "plain" / "x.json", "{}"));
    EXPECT_EQ(readFileBounded(folder.path() / "plain", 100).bytes, "keep");
}

TEST(AtomicFile, BoundedReadsTellMissingTooLargeAndFailedApart) {
    TemporaryFolder folder;
    ASSERT_TRUE(writeFileAtomically(folder.path() / "ten", "0123456789"));
    fs::create_directory(folder.path() / "folder");
    struct Row {
        const char* name;
        std::size_t limit;
        ReadStatus status;
        const char* bytes;
    };
    // The limit is inclusive: ten bytes pass at 10 and are too large at 9, where no partial bytes
    // come back. A missing parent folder counts as missing, but a folder in the file's place is a
    // failure.
    const Row rows[] = {
        {"ten", 10, ReadStatus::ok, "0123456789"}, {"ten", 9, ReadStatus::tooLarge, ""},
        {"none", 10, ReadStatus::missing, ""},     {"none/deeper", 10, ReadStatus::missing, ""},
        {"folder", 10, ReadStatus::failed, ""},
    };
    for (const Row& row : rows) {
        const FileContents read = readFileBounded(folder.path() / row.name, row.limit);
        EXPECT_EQ(read.status, row.status) << row.name << " " << row.limit;
        EXPECT_EQ(read.bytes, row.bytes) << row.name;
    }
    // A device that never ends is refused, not read forever.
    EXPECT_EQ(readFileBounded("/dev/zero", 10).status, ReadStatus::failed);
}

}  // namespace
}  // namespace skerryvale::platform
