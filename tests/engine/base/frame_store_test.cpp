#include "engine/base/frame_store.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <functional>
#include <semaphore>
#include <set>
#include <thread>

#include "engine/base/file_utilities.h"
#include "engine/base/record_archive.h"
#include "engine/base/user_folders.h"
#include "tests/support/engine/recording_host.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;

// Whether the folder takes a new file, as it does for the super-user whatever its permissions.
bool CreateUniqueFileProbe(const fs::path& folder) {
    const fs::path file = CreateUniqueFile(".probe", ".tmp", folder);
    std::error_code ignored;
    fs::remove(file, ignored);
    return !file.empty();
}

// Holds the next record read from disk until the test lets it go. Gives up after a while, so that a
// store that waits for the read fails the test instead of hanging it.
struct LoadGate {
    std::atomic<bool> armed = true;
    std::binary_semaphore entered{0};
    std::binary_semaphore go{0};
    bool gaveUp = false;

    void Pass() {
        if (armed.exchange(false)) {
            entered.release();
            gaveUp = !go.try_acquire_for(std::chrono::seconds(5));
        }
    }
};

struct Record : CCachedObject {
    explicit Record(std::uint32_t number = 0) : text(std::to_string(number)) { ++alive; }
    ~Record() override { --alive; }

    static Handle<Record> Load(CSerialFile& file) {
        if (LoadGate* const held = gate.load()) {
            held->Pass();
        }
        auto record = MakeHandle<Record>();
        CRecordArchive(file, CRecordArchive::Direction::Load)(record->text);
        return file.Failed() ? nullptr : record;
    }
    std::uint32_t GetTypeWord() const override { return 0; }
    std::uint32_t Write(CSerialFile& file) const override {
        std::string copy = text;
        CRecordArchive(file, CRecordArchive::Direction::Store)(copy);
        return 0;
    }

    static inline std::atomic<int> alive = 0;
    static inline std::atomic<LoadGate*> gate = nullptr;
    std::string text;
};

using Store = CFrameStore<Record>;

void Fill(Store& store, std::uint32_t count) {
    for (FrameNumber number = store.GetKeptRange().end, end = number + count; number < end; ++number) {
        store.Add(MakeHandle<Record>(number));
    }
}

std::string TextOf(const Handle<const Record>& record) {
    return record ? record->text : "none";
}

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    return names;
}

TEST(Handle, KeepsAnObjectExactlyAsLongAsItIsHeld) {
    auto first = MakeHandle<Record>();
    const Handle<Record>& same = first;
    first = same;
    EXPECT_EQ(first->GetRefCount(), 1);
    Handle<const CCachedObject> second = first;
    EXPECT_EQ(first->GetRefCount(), 2);
    first.Clear();
    EXPECT_EQ(Record::alive, 1);
    second = nullptr;
    EXPECT_EQ(Record::alive, 0);
}

TEST(FrameStore, SpillsAndSlidesKeepingFrameNumbers) {
    Store store;
    store.Configure(10, 4, 2);
    Fill(store, 12);

    const fs::path folder = store.GetCacheFolder();
    EXPECT_THAT(FileNames(folder),
                testing::UnorderedElementsAre("TsqFrameCache.1", "TsqFrameCache.2", "TsqFrameCache.3"));
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    for (FrameNumber number = 0; number < 14; ++number) {
        EXPECT_EQ(TextOf(store.GetFrame(number)),
                  number >= 2 && number < 12 ? std::to_string(number) : "none");
    }
    FrameNumber mark = 0;
    EXPECT_EQ(store.GetNewFrameRange(mark), (FrameRange{2, 12}));
    EXPECT_EQ(mark, 12u);

    store.Clear();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(Record::alive, 0);
    EXPECT_TRUE(store.GetNewFrameRange(mark).Empty());
    EXPECT_EQ(mark, 12u);
}

// A run of frames read at once, from disk and from memory alike, is the same as frames read one by one;
// those no longer kept are left out at the front and those not yet stored at the back.
TEST(FrameStore, ReadsARunOfFramesInOrderFromDiskAndMemory) {
    Store store;
    store.Configure(10, 4, 2);
    Fill(store, 12);  // 0 and 1 are gone, 2 to 7 on disk, 8 to 11 in memory
    const struct {
        FrameRange range;
        FrameNumber first;
        std::vector<std::string> texts;
    } cases[] = {
        {{0, 14}, 2, {"2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
        {{0, 2}, 2, {}},
        {{1, 4}, 2, {"2", "3"}},
        {{6, 10}, 6, {"6", "7", "8", "9"}},
        {{9, 9}, 9, {}},
        {{10, 20}, 10, {"10", "11"}},
        {{12, 20}, 12, {}},
    };
    for (const auto& row : cases) {
        std::vector<Handle<const Record>> frames = {MakeHandle<Record>(99)};
        const FrameNumber first = store.GetFrames(row.range, frames);
        std::vector<std::string> texts;
        for (const Handle<const Record>& frame : frames) {
            texts.push_back(TextOf(frame));
        }
        EXPECT_EQ(texts, row.texts) << row.range.first << "-" << row.range.end;
        if (!row.texts.empty()) {
            EXPECT_EQ(first, row.first) << row.range.first << "-" << row.range.end;
        }
    }
}

// Frames fetched by their numbers, in any order, are those read one by one: a frame on disk comes back
// in its place, and a number that is gone or not yet stored gives an empty handle there.
TEST(FrameStore, ReadsFramesByNumberInTheirOrderFromDiskAndMemory) {
    Store store;
    store.Configure(10, 4, 2);
    Fill(store, 12);  // 0 and 1 are gone, 2 to 7 on disk, 8 to 11 in memory
    const struct {
        std::vector<FrameNumber> numbers;
        std::vector<std::string> texts;
    } cases[] = {
        {{}, {}},
        {{11, 0, 5, 9, 2, 14, 7}, {"11", "none", "5", "9", "2", "none", "7"}},
        {{8, 8, 3}, {"8", "8", "3"}},
        {{1, kNoFrame, 12}, {"none", "none", "none"}},
    };
    for (const auto& row : cases) {
        std::vector<Handle<const Record>> frames = {MakeHandle<Record>(99)};
        store.GetFramesAt(row.numbers, frames);
        std::vector<std::string> texts;
        for (const Handle<const Record>& frame : frames) {
            texts.push_back(TextOf(frame));
        }
        EXPECT_EQ(texts, row.texts) << testing::PrintToString(row.numbers);
    }

    // Many at once, as a stream asks for them, are each the frame that a read of its own gives.
    std::vector<FrameNumber> numbers;
    std::vector<std::string> expected;
    for (FrameNumber step = 0; step < 300; ++step) {
        numbers.push_back((step * 7) % 15);
        expected.push_back(TextOf(store.GetFrame(numbers.back())));
    }
    std::vector<Handle<const Record>> frames;
    store.GetFramesAt(numbers, frames, sizeof(Record));
    std::vector<std::string> texts;
    for (const Handle<const Record>& frame : frames) {
        texts.push_back(TextOf(frame));
    }
    EXPECT_EQ(texts, expected);
}

std::vector<std::string> TextsOf(const std::vector<const Record*>& records) {
    std::vector<std::string> texts;
    for (const Record* record : records) {
        texts.push_back(record ? record->text : "none");
    }
    return texts;
}

// Frames lent under a pin are those fetched one by one, from memory and from disk, and stay whole while
// the pin is held, whichever way they leave the store; letting the pin go frees what it held back.
TEST(FrameStore, LendsFramesThatOutliveTheirLeavingWhileThePinIsHeld) {
    const struct {
        const char* way;
        StoreLimits limits;
        std::function<void(Store&)> leave;
    } cases[] = {
        {"dropped", {8, 8, 2}, [](Store& store) { Fill(store, 20); }},
        {"spilled and slid away", {10, 4, 2}, [](Store& store) { Fill(store, 20); }},
        {"cleared", {10, 4, 2}, [](Store& store) { store.Clear(); }},
        {"cleared in the background",
         {10, 4, 2},
         [](Store& store) {
             store.ClearInBackground();
             store.WaitUntilReleased();
         }},
        {"taken",
         {10, 4, 2},
         [](Store& store) {
             for (std::uint32_t index = 0; index < 10; ++index) {
                 store.TakeAt(index);
             }
         }},
        {"moved to another store that is cleared",
         {10, 4, 2},
         [](Store& store) {
             Store other;
             store.MoveFramesTo(other);
         }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.way);
        {
            Store store;
            store.Configure(row.limits.total, row.limits.inMemory, row.limits.framesPerBlock);
            Fill(store, 12);
            const FrameRange kept = store.GetKeptRange();
            // The newest in memory, one on disk where there is a disk, one gone and one not yet stored.
            const std::vector<FrameNumber> numbers = {11, 9, kept.first, kept.first - 1, 12};
            std::vector<std::string> expected;
            for (const FrameNumber number : numbers) {
                expected.push_back(TextOf(store.GetFrame(number)));
            }
            Store::CPin pin;
            std::vector<const Record*> lent = {nullptr};
            store.LendFramesAt(numbers, lent, pin, sizeof(Record));
            lent.erase(lent.begin());
            EXPECT_EQ(TextsOf(lent), expected);

            // Those on disk were read back for the pin, and may be held by the page last read as well.
            const FrameNumber inMemory = store.GetResidentFrames().range.first;
            const auto readBack = std::ranges::count_if(
                numbers, [&](FrameNumber number) { return number >= kept.first && number < inMemory; });
            row.leave(store);
            EXPECT_EQ(TextsOf(lent), expected);
            const std::size_t heldBack = store.GetHeldBackCount();
            EXPECT_GT(heldBack, 0u);
            const int alive = Record::alive;
            pin.Release();
            EXPECT_EQ(store.GetHeldBackCount(), 0u);
            EXPECT_LE(Record::alive, alive - static_cast<int>(heldBack));
            EXPECT_GE(Record::alive, alive - static_cast<int>(heldBack + readBack));
        }
        EXPECT_EQ(Record::alive, 0);
    }
}

// A pin taken anew lets go of what it lent before, so a walk that renews its pin batch by batch holds
// back only the frames that left during a batch, however far the capture slides; an older pin still
// holds back what left after it was taken.
TEST(FrameStore, APinTakenAnewHoldsBackOnlyWhatLeftSince) {
    Store store;
    store.Configure(100, 100, 10);  // a ring that drops
    Fill(store, 100);
    Store::CPin walk;
    Store::CPin older;
    std::vector<const Record*> lent;
    store.LendFramesAt(std::vector<FrameNumber>{0}, lent, older);
    for (int batch = 0; batch < 50; ++batch) {
        const FrameNumber newest = store.GetKeptRange().end - 1;
        store.LendFramesAt(std::vector<FrameNumber>{newest - 1, newest}, lent, walk);
        Fill(store, 30);
    }
    // The older pin holds every frame dropped since it was taken: 1500 of them, and frame 0.
    EXPECT_EQ(store.GetHeldBackCount(), 1500u);
    EXPECT_EQ(lent.front()->text, "0");
    older.Release();
    // The walk's pin, taken before the last 30 were added, holds back only those that left since.
    EXPECT_EQ(store.GetHeldBackCount(), 30u);
    EXPECT_EQ(TextsOf({lent.end() - 2, lent.end()}), (std::vector<std::string>{"1568", "1569"}));
    EXPECT_EQ(Record::alive, 130);
    walk.Release();
    EXPECT_EQ(Record::alive, 100);
}

// The store is empty at once for every reader; the frames and page files go on a worker. A frame that a
// reader still holds outlives both.
TEST(FrameStore, ClearsInTheBackgroundAndStartsAgainFromZero) {
    Store store;
    store.Configure(10, 4, 2);
    Fill(store, 12);
    const Handle<const Record> held = store.GetFrame(11);
    const fs::path folder = store.GetCacheFolder();

    store.ClearInBackground();
    EXPECT_TRUE(store.GetKeptRange().Empty());
    EXPECT_EQ(TextOf(store.GetFrame(11)), "none");
    Fill(store, 5);
    EXPECT_EQ(store.GetKeptRange(), (FrameRange{0, 5}));
    EXPECT_EQ(TextOf(store.GetFrame(0)), "0");
    EXPECT_NE(store.GetCacheFolder(), folder);

    store.ClearInBackground();
    store.WaitUntilReleased();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(Record::alive, 1);
    EXPECT_EQ(TextOf(held), "11");
}

// A frame in memory under an unchanged generation is the one fetched before: the generation lasts while
// frames are added, spilled or dropped, and ends with every renumbering and every frame taken away.
TEST(FrameStore, ResidentFramesStayTheSameFramesWhileTheGenerationLasts) {
    Store store;
    store.Configure(10, 4, 2);
    Fill(store, 3);
    const Store::ResidentFrames first = store.GetResidentFrames();
    EXPECT_EQ(first.range, (FrameRange{0, 3}));
    Fill(store, 9);  // 0 and 1 are gone, 2 to 7 on disk, 8 to 11 in memory
    const Store::ResidentFrames later = store.GetResidentFrames();
    EXPECT_EQ(later.generation, first.generation);
    EXPECT_EQ(later.range, (FrameRange{8, 12}));
    for (FrameNumber number = later.range.first; number != later.range.end; ++number) {
        EXPECT_EQ(TextOf(store.GetFrame(number)), std::to_string(number));
    }

    Store other;
    EXPECT_NE(other.GetResidentFrames().generation, later.generation);
    const std::vector<std::function<void()>> renumberings = {
        [&] { store.MoveFramesTo(other); }, [&] { store.TakeAt(0); },           [&] { store.Clear(); },
        [&] { store.ClearInBackground(); }, [&] { store.Configure(10, 4, 2); },
    };
    std::set<std::uint64_t> generations{later.generation, other.GetResidentFrames().generation};
    for (const auto& renumber : renumberings) {
        Fill(store, 12 - store.GetKeptRange().end);
        renumber();
        EXPECT_TRUE(generations.insert(store.GetResidentFrames().generation).second);
    }
    EXPECT_TRUE(generations.insert(other.GetResidentFrames().generation).second);
}

TEST(FrameStore, DropsWhenEverythingIsToBeInMemory) {
    Store store;
    store.Configure(3, 3, 2);
    Fill(store, 8);
    EXPECT_EQ(store.GetKeptRange(), (FrameRange{5, 8}));
    EXPECT_EQ(TextOf(store.GetAt(0)), "5");
    EXPECT_TRUE(store.GetCacheFolder().empty());

    FrameNumber cursor = 6;
    EXPECT_EQ(TextOf(store.GetPreviousFrame(cursor)), "5");
    EXPECT_EQ(TextOf(store.GetPreviousFrame(cursor)), "none");
    cursor = 7;
    EXPECT_EQ(TextOf(store.GetNextFrame(cursor)), "7");
    EXPECT_EQ(TextOf(store.GetNextFrame(cursor)), "none");
    EXPECT_EQ(cursor, kNoFrame);
}

TEST(FrameStore, ReportsLostPagesOnceAndKeepsTheRest) {
    test::RecordingHost host;
    Store store;
    store.Configure(1000, 1, 100);
    Fill(store, 101);
    {
        const test::FileSizeLimit fullDisk(50);
        Fill(store, 200);
    }
    Fill(store, 100);
    const std::vector<std::string> shown = host.Take();
    ASSERT_EQ(shown.size(), 1u);
    // It says where and why.
    EXPECT_TRUE(
        shown[0].ends_with(store.GetCacheFolder().string() + ": " + std::generic_category().message(EFBIG)))
        << shown[0];
    EXPECT_EQ(TextOf(store.GetFrame(99)), "99");
    EXPECT_EQ(TextOf(store.GetFrame(150)), "none");
    EXPECT_EQ(TextOf(store.GetFrame(350)), "350");
}

// Points a variable elsewhere for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name), old_(std::getenv(name)) {
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() { ::setenv(name_, old_.c_str(), 1); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::string old_;
};

// A cache folder that cannot be made: the message names it and says why, and the full disk is not blamed.
// A file where a folder should be refuses even the super-user; a read-only folder refuses everyone else.
TEST(FrameStore, NamesTheCacheFolderThatTakesNoPagesAndWhy) {
    const test::TempFolder root;
    test::WriteFile(root / "file", "");
    fs::create_directory(root / "read-only");
    fs::permissions(root / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
    const bool readOnlyRefuses = !CreateUniqueFileProbe(root / "read-only");
    const struct {
        fs::path cacheHome;
        int error;
        bool provoked;
    } cases[] = {
        {root / "file" / "cache", ENOTDIR, true},
        {root / "read-only" / "cache", EACCES, readOnlyRefuses},
    };
    for (const auto& [cacheHome, error, provoked] : cases) {
        if (!provoked) {
            continue;
        }
        const ScopedVariable variable("XDG_CACHE_HOME", cacheHome.string());
        test::RecordingHost host;
        Store store;
        store.Configure(1000, 1, 100);
        Fill(store, 300);
        const std::vector<std::string> shown = host.Take();
        ASSERT_EQ(shown.size(), 1u) << cacheHome;
        EXPECT_TRUE(shown[0].ends_with((cacheHome / "Vantrel" / "Tamsorix").string() + ": " +
                                       std::generic_category().message(error)))
            << shown[0];
        EXPECT_EQ(shown[0].find("disk may be full"), std::string::npos) << shown[0];
        EXPECT_TRUE(store.HasLostFrames());
    }
    fs::permissions(root / "read-only", fs::perms::owner_all);
}

TEST(FrameStore, SurvivesADamagedPage) {
    Store store;
    store.Configure(100, 1, 4);
    Fill(store, 9);
    test::WriteFile(store.GetCacheFolder() / "TsqFrameCache.0",
                    std::string_view("\1\0\0\0A\xFF\xFF\xFF\x7F", 9));
    EXPECT_EQ(TextOf(store.GetFrame(0)), "A");
    EXPECT_EQ(TextOf(store.GetFrame(1)), "none");
    EXPECT_EQ(TextOf(store.GetFrame(4)), "4");
}

TEST(FrameStore, NeverSharesAFolderAndRemovesAbandonedOnes) {
    const fs::path abandoned = UserCacheFolder() / "$TsqFrameCache.7$";
    fs::create_directory(abandoned);
    Store stores[2];
    for (Store& store : stores) {
        store.Configure(10, 1, 2);
        Fill(store, 3);
    }
    EXPECT_NE(stores[0].GetCacheFolder(), stores[1].GetCacheFolder());
    EXPECT_EQ(TextOf(stores[0].GetFrame(0)), "0");
    EXPECT_FALSE(fs::exists(abandoned));
}

TEST(FrameStore, ReadersNeverSeeTheWrongFrameWhileItSlides) {
    Store store;
    store.Configure(2000, 50, 100);
    std::jthread writer([&] { Fill(store, 20000); });
    for (FrameRange kept; kept.end < 20000; kept = store.GetKeptRange()) {
        for (FrameNumber number = kept.first; number < kept.end; number += 37) {
            ASSERT_THAT(TextOf(store.GetFrame(number)), testing::AnyOf(std::to_string(number), "none"));
        }
    }
}

// While a frame is read back from its page file, frames go on being added; neither the slide that
// deletes that page nor a clear that writes a new file of the same name changes what the read gives,
// and what it read is not taken for the new frames.
TEST(FrameStore, AReadFromDiskLetsFramesBeAddedAndIsNotMisledBySlidesOrClears) {
    Store store;
    store.Configure(6, 2, 2);
    Fill(store, 4);  // frames 0 and 1 on disk
    const fs::path page = store.GetCacheFolder() / "TsqFrameCache.0";
    ASSERT_TRUE(fs::exists(page));

    LoadGate gate;
    Record::gate = &gate;
    std::string read;
    std::jthread reader([&] { read = TextOf(store.GetFrame(0)); });
    gate.entered.acquire();
    Fill(store, 20);
    EXPECT_FALSE(fs::exists(page));
    EXPECT_EQ(TextOf(store.GetFrame(0)), "none");
    store.Clear();
    for (std::uint32_t number = 100; number < 104; ++number) {
        store.Add(MakeHandle<Record>(number));
    }
    gate.go.release();
    reader.join();
    Record::gate = nullptr;

    EXPECT_FALSE(gate.gaveUp) << "adding frames waited for the read";
    EXPECT_EQ(read, "0");
    EXPECT_EQ(TextOf(store.GetFrame(0)), "100");
    EXPECT_EQ(TextOf(store.GetFrame(1)), "101");
}

// A reader that lends frames while they are added, spilled, dropped and read back from disk reads each
// whole, and only the frame of its number.
TEST(FrameStore, LentFramesStayWholeWhileTheStoreSlidesUnderTheReader) {
    Store store;
    store.Configure(2000, 50, 100);
    std::jthread writer([&] { Fill(store, 20000); });
    Store::CPin pin;
    std::vector<FrameNumber> numbers;
    std::vector<const Record*> lent;
    for (FrameRange kept; kept.end < 20000; kept = store.GetKeptRange()) {
        numbers.clear();
        for (FrameNumber number = kept.first; number < kept.end; number += 29) {
            numbers.push_back(number);
        }
        lent.clear();
        store.LendFramesAt(numbers, lent, pin, sizeof(Record));
        // Enough time for the writer to push these out of memory.
        std::this_thread::yield();
        for (std::size_t at = 0; at < numbers.size(); ++at) {
            if (lent[at]) {
                ASSERT_EQ(lent[at]->text, std::to_string(numbers[at]));
            }
        }
    }
    writer.join();
    pin.Release();
    EXPECT_EQ(store.GetHeldBackCount(), 0u);
}

}  // namespace
}  // namespace tamsor
