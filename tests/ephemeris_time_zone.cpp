// What TZ names, checked before the C library converts by it: compiled zones by their magic, no
// leap-second clocks, whole POSIX rules; and how close together a zone's clocks change, against
// the changes the C library itself makes.
#include "ephemeris/time_zone.h"

#include <gtest/gtest.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/civil_days.h"
#include "ephemeris/local_time.h"

namespace {

// Folder handed to the check for looking names up. The tests need its right/ and posix/ subfolders
// too, since some cases name zones or folders below them.
constexpr const char* kZones = "/usr/share/zoneinfo";
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;

// What the fault must say, in a word or two, or "" for a zone that can be followed.
struct Expected {
    const char* tz;
    // Searched for inside the fault's text, so the rest of the message may be reworded without
    // breaking a case.
    const char* fault;
    const char* what;
};

// Holds both ways: a zone expected to be good must give a null fault, and a bad one must give a
// fault that contains the expected words.
void ExpectFault(const ZoneCheck& check, const Expected& e) {
    if (*e.fault == '\0') {
        // The message streams check.fault only when the expectation fails, and then it is not
        // null.
        EXPECT_EQ(check.fault, nullptr) << e.tz << ": " << e.what << ": " << check.fault;
        return;
    }
    // A fatal check, because the next line builds a string from the pointer. It returns from this
    // helper alone, so the caller still goes on to its other cases.
    ASSERT_NE(check.fault, nullptr) << e.tz << ": " << e.what;
    EXPECT_NE(std::string(check.fault).find(e.fault), std::string::npos) << e.tz << ": " << e.what << ": " << check.fault;
}

TEST(TimeZoneCheck, TakesCompiledZonesAndWholeRulesAndRefusesTheRest) {
    // The refused rules sit right beside accepted ones to pin each limit: 24:59:59 passes and 25
    // hours does not, day 365 passes and 366 does not, 167 hours passes and 168 does not. Text
    // with a proper name and an offset is faulted as a rule that is not whole. Text that never
    // gets that far, such as XYZ or <AB>5, is faulted as an unknown name.
    const Expected cases[] = {
        {"Europe/Berlin", "", "a zone by its name"},
        {":Europe/Berlin", "", "a zone by its name after a colon"},
        {"/usr/share/zoneinfo/Asia/Kolkata", "", "a zone by its path"},
        {"EST5EDT", "", "a zone file whose name reads as a rule: the file comes first"},
        {"UTC", "", "UTC's file"},
        {"", "", "TZ empty is UTC"},
        {":", "", "a colon alone is UTC"},
        {"Europe/Berln", "no time zone known here", "a misspelt name"},
        {":Nowhere", "no time zone known here", "no such file after a colon"},
        {"XYZ", "no time zone known here", "letters without an offset name no rule"},
        {"/no/such/file", "no time zone known here", "no such path"},
        {"Europe", "a folder of time zones", "a folder"},
        {"Europe/", "a folder of time zones", "a folder, with its slash"},
        {"posix", "a folder of time zones", "the folder of the zones' copies"},
        {"zone1970.tab", "not a compiled time zone", "a table beside the zones"},
        {"/etc/passwd", "not a compiled time zone", "a text file"},
        {"/dev/null", "not a compiled time zone", "a device"},
        {"right/Europe/Berlin", "counts leap seconds", "a leap-second clock"},
        {"right/UTC", "counts leap seconds", "UTC with leap seconds"},
        {"/usr/share/zoneinfo/right/America/New_York", "counts leap seconds", "a leap-second clock by its path"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "", "a rule with summer time"},
        {"XYZ5", "", "standard time alone"},
        {"<+0530>-5:30", "", "a quoted name and an offset with minutes"},
        {"AAA-24:59:59", "", "the widest offset a rule writes"},
        {"AAA0BBB,J100/1,J100/5", "", "two changes on one day"},
        {"AAA0BBB,0/-167,365/167", "", "changes a week either side of their days"},
        {"NZST-12NZDT,M9.5.0,M4.1.0/3", "", "summer time over the new year"},
        {"XYZ5ABC", "without saying when it starts and ends", "summer time without its dates"},
        {"XYZ5ABC4,", "without saying when it starts and ends", "a comma and no dates"},
        {":CET-1CEST,M3.5.0,M10.5.0/3", "no time zone known here", "a colon asks for a file, not a rule"},
        {"CET-1CEST,M3.5.0,M10.5.0/3x", "nor a whole rule", "something after the rule"},
        {"CET-1CEST,M3.5.0", "nor a whole rule", "the end of summer time missing"},
        {"CET-1CEST,M13.5.0,M10.5.0", "nor a whole rule", "a thirteenth month"},
        {"CET-1CEST,M3.6.0,M10.5.0", "nor a whole rule", "a sixth week"},
        {"CET-1CEST,M3.5.7,M10.5.0", "nor a whole rule", "an eighth weekday"},
        {"AAA0BBB,J0,J100", "nor a whole rule", "day J0"},
        {"AAA0BBB,J100,366", "nor a whole rule", "day 366"},
        {"AAA0BBB,J100/168,J200", "nor a whole rule", "a change more than a week into its day"},
        {"AAA25", "nor a whole rule", "an offset past 24 hours"},
        {"AAA5:60", "nor a whole rule", "sixty minutes"},
        {"AAA5BB", "nor a whole rule", "a summer name of two letters"},
        {"<AB>5", "no time zone known here", "a quoted name of two letters"},
        {"<+05", "no time zone known here", "a quoted name never closed"},
    };
    for (const Expected& c : cases) ExpectFault(CheckTimeZone(c.tz, kZones), c);
    // A null TZ means the variable is unset. If /etc/localtime is missing, the right side is true
    // and no fault may be given; if it is there, both calls must agree on whether there is one.
    EXPECT_EQ(CheckTimeZone(nullptr, kZones).fault == nullptr, CheckZoneFile("/etc/localtime").fault == nullptr ||
                                                                   access("/etc/localtime", F_OK) != 0)
        << "the system's zone: a fault only where /etc/localtime is there and cannot be followed";
}

// Files made for the test in a folder of their own, looked for there as under TZDIR.
class ZoneFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal: mkdtemp writes the folder's real name over the
        // six X's.
        char folder[] = "/tmp/korvel-zones-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        // Read in binary and kept in a std::string, which holds the zero bytes a compiled zone is
        // full of.
        std::ifstream in(std::string(kZones) + "/Europe/Berlin", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        berlin_ = bytes.str();
        // A file that cannot be opened leaves the string empty. The tests index into the 44-byte
        // header and cut the bytes up, so they must not start without them.
        ASSERT_GT(berlin_.size(), 100u);
    }
    void TearDown() override {
        // FTW_DEPTH visits the files before their folder, which remove could not delete while it
        // still held any. FTW_PHYS keeps the walk from following symbolic links out of the folder.
        nftw(
            folder_.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 8,
            FTW_DEPTH | FTW_PHYS);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder_ + "/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller can check the file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Berlin's file with its 32-bit part alone, as the first compiled zones were.
    std::string FirstVersionOnly() const {
        // Reads the k-th of the six big-endian counts that start at byte 20 of a TZif header: UT
        // indicators, standard indicators, leap seconds, transitions, types, name characters. The
        // bytes are taken as unsigned so that values over 127 do not spread their sign into the
        // higher bits.
        auto count = [&](int k) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(berlin_.data()) + 20 + 4 * k;
            return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
        };
        // The header takes 44 bytes, a transition 4 for its time and 1 for its type, a type 6, a
        // leap second 4 + 4, and a name character or an indicator 1. With 2 transitions, 2 types,
        // 8 characters and nothing else, that is 44 + 10 + 12 + 8 = 74 bytes.
        const std::size_t size = 44 + count(3) * 5 + count(4) * 6 + count(5) + count(2) * 8 + count(1) + count(0);
        std::string v1 = berlin_.substr(0, size);
        // Byte 4 is the format's version. Zero says that no 64-bit part or footer follows, which
        // is true once they are cut off.
        v1[4] = '\0';
        return v1;
    }
    std::string folder_;
    // The bytes of the system's Berlin zone, from which the tests make their whole and damaged
    // copies.
    std::string berlin_;
};

TEST_F(ZoneFiles, AFileIsAZoneOnlyWhenItIsAWholeCompiledZone) {
    std::string wrongMagic = berlin_;
    wrongMagic[0] = 'X';
    std::string badFooter = berlin_;
    // rfind picks the last match, the one in the footer's rule. The added comma makes the rule
    // begin CET-1CEST,, so its first date is empty while the transitions before it stay whole.
    badFooter.replace(badFooter.rfind("CET-1CEST"), 9, "CET-1CEST,");
    const struct Made {
        const char* name;
        std::string bytes;
        Expected expected;
    } made[] = {
        {"Copy", berlin_, {"", "", "a copy of a zone"}},
        {"Old", FirstVersionOnly(), {"", "", "a zone of 32-bit transitions only"}},
        {"Cut", berlin_.substr(0, berlin_.size() / 2), {"", "not a compiled time zone", "a zone cut in half"}},
        {"Header", berlin_.substr(0, 44), {"", "not a compiled time zone", "a header alone"}},
        {"Magic", wrongMagic, {"", "not a compiled time zone", "a wrong magic"}},
        {"Empty", "", {"", "not a compiled time zone", "an empty file"}},
        {"Footer", badFooter, {"", "not a compiled time zone", "a rule after the transitions that is no rule"}},
        {"Text", "TZif is how zone files begin\n", {"", "not a compiled time zone", "text that begins with the magic"}},
    };
    // Each file is checked by its path and then by its name, and both ways must come to the same
    // verdict.
    for (const Made& m : made) {
        Write(m.name, m.bytes);
        ExpectFault(CheckZoneFile((folder_ + "/" + m.name).c_str()), m.expected);
        // Looked for by its name in a zone folder of one's own (TZDIR), as the C library does.
        ExpectFault(CheckTimeZone(m.name, folder_.c_str()), m.expected);
    }
    EXPECT_EQ(CheckZoneFile((folder_ + "/Copy").c_str()).closestChanges,
              CheckZoneFile("/usr/share/zoneinfo/Europe/Berlin").closestChanges);
    EXPECT_EQ(CheckZoneFile((folder_ + "/Old").c_str()).closestChanges,
              CheckZoneFile("/usr/share/zoneinfo/Europe/Berlin").closestChanges)
        << "Berlin's closest changes are in its 20th-century history, which both parts hold";
    // A FIFO in the zone's place is refused without waiting for a writer.
    ASSERT_EQ(mkfifo((folder_ + "/Fifo").c_str(), 0600), 0);
    ExpectFault(CheckTimeZone("Fifo", folder_.c_str()), {"Fifo", "not a compiled time zone", "a FIFO"});
}

// Every zone the system has can be followed, and every leap-second clock is refused.
TEST(TimeZoneCheck, EveryZoneOfTheSystemIsReadAndEveryLeapSecondClockRefused) {
    // Static because nftw takes a plain function pointer: the callback can capture nothing, but it
    // can reach static locals. They are reset below because they outlive one run of the test when
    // it is repeated in the same process.
    static int zones = 0, leapClocks = 0;
    static std::vector<std::string> wrong;
    zones = leapClocks = 0;
    wrong.clear();
    nftw(
        kZones,
        [](const char* path, const struct stat*, int type, struct FTW*) {
            // Folders and, under FTW_PHYS, symbolic links are passed over. Returning 0 keeps the
            // walk going; another value would end it.
            if (type != FTW_F) return 0;
            char magic[4] = {};
            if (FILE* f = std::fopen(path, "rb")) {
                const std::size_t n = std::fread(magic, 1, 4, f);
                std::fclose(f);
                if (n != 4 || std::memcmp(magic, "TZif", 4) != 0) return 0;
            }
            const bool right = std::strstr(path, "/right/") != nullptr;
            const ZoneCheck check = CheckZoneFile(path);
            const bool refused = check.fault != nullptr && std::strstr(check.fault, "leap seconds") != nullptr;
            // Under right/ a zone is wrong unless it is refused for its leap seconds; elsewhere a
            // fault of whatever kind is wrong.
            if (right ? !refused : check.fault != nullptr) wrong.push_back(path);
            // No zone of the tz database changes its clocks twice within three days.
            if (!right && check.closestChanges < 3 * kDay) wrong.push_back(std::string(path) + " (closest changes)");
            ++(right ? leapClocks : zones);
            return 0;
        },
        16, FTW_PHYS);
    // Without these two floors, a walk that found no zones would leave the list empty and pass.
    EXPECT_GT(zones, 300);
    EXPECT_GT(leapClocks, 300);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " files, the first " << wrong.front();
}

int64_t At(int64_t year, unsigned month, unsigned day, int64_t seconds) {
    return DaysFromCivil(year, month, day) * SecondsPerDay + seconds;
}

// The changes of the offset the C library makes in from..to: probed every quarter of an hour,
// each found to the second.
std::vector<int64_t> LibraryChanges(int64_t from, int64_t to) {
    std::vector<int64_t> changes;
    int32_t before = 0;
    EXPECT_TRUE(LocalOffsetAt(from, before));
    // Two changes inside one quarter of an hour could cancel out and be missed. The closest pair
    // worked out by hand below is an hour apart, four probes.
    for (int64_t t = from; t < to; t += 900) {
        int32_t after = 0;
        EXPECT_TRUE(LocalOffsetAt(t + 900, after));
        if (after == before) continue;
        int64_t low = t, high = t + 900;
        // The offset at low is still the old one and at high it is not, so the change lies between
        // them. At most ten halvings bring 900 seconds down to one, and high is then the first
        // second of the new offset.
        while (high - low > 1) {
            const int64_t middle = low + (high - low) / 2;
            int32_t offset = 0;
            EXPECT_TRUE(LocalOffsetAt(middle, offset));
            (offset == before ? low : high) = middle;
        }
        changes.push_back(high);
        before = after;
    }
    return changes;
}

// A rule's closest changes, worked out by hand where the rule makes it plain, and never closer
// than the C library's own changes over the years scanned.
TEST(TimeZoneCheck, TheClosestChangesAreTheLibrarysOwn) {
    struct Case {
        const char* tz;
        // In seconds. ZoneNeverChanges stands for a zone without two changes to measure between.
        int64_t closest;  // 0: not worked out by hand
        const char* why;
    };
    // A rule's hours are read on the clock in force before the change. For CET-1CEST, summer time
    // ends at 03:00 at UT+2 and starts at the default 02:00 at UT+1, both 01:00 UT. From 31
    // October to 27 March is 30 + 31 + 31 + 28 + 27 = 147 days.
    const Case cases[] = {
        {"AAA0BBB,J100/1,J100/5", 3 * kHour, "01:00 UT to 05:00 summer time, 04:00 UT"},
        {"AAA0BBB,J100/5,J100/1", 5 * kHour, "summer time all year but 00:00 to 05:00 UT of one day"},
        {"AAA0BBB,0/1,0/3", 1 * kHour, "the first hour after 01:00 UT on 1 January"},
        {"AAA0BBB,J365/23,J1/1", 1 * kHour, "summer time from 23:00 UT on 31 December to the new year of UT"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 147 * kDay, "31 October 2021 to 27 March 2022, both 01:00 UT"},
        {"XYZ5", ZoneNeverChanges, "standard time alone"},
        {"AAA0BBB0,J100,J200", ZoneNeverChanges, "summer time at standard time's offset"},
        {"NZST-12NZDT,M9.5.0,M4.1.0/3", 0, "summer time over the new year"},
        {"AAA0BBB,0/-167,365/167", ZoneNeverChanges,
         "each year's summer time from a week before it to a week after: one change in 1969, none after"},
        {"Europe/Berlin", 0, "a zone file: its transitions, then its rule"},
        {"Asia/Tehran", 0, "a zone whose summer time ended in 2022: transitions, then standard time alone"},
        {"Africa/Freetown", 0, "the closest two changes of the tz database"},
    };
    const char* saved = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer getenv gave. The pointer is still tested
    // for null at the end, since an unset TZ and an empty one mean different zones.
    const std::string savedTz = saved != nullptr ? saved : "";
    for (const Case& c : cases) {
        const ZoneCheck check = CheckTimeZone(c.tz, kZones);
        ASSERT_EQ(check.fault, nullptr) << c.tz;
        if (c.closest != 0) {
            EXPECT_EQ(check.closestChanges, c.closest) << c.tz << ": " << c.why;
        }
        setenv("TZ", c.tz, 1);
        ReadSystemTimeZone();
        // The spans take in several turns of the year, the winter of 2021 to 2022, wartime clock
        // changes, and January 2038, when signed 32-bit seconds run out.
        const int64_t spans[][2] = {{At(1969, 12, 20, 0), At(1972, 1, 10, 0)}, {At(2021, 1, 1, 0), At(2023, 1, 1, 0)},
                                    {At(1935, 1, 1, 0), At(1945, 1, 1, 0)}, {At(2036, 12, 1, 0), At(2039, 1, 1, 0)}};
        int64_t closest = ZoneNeverChanges;
        std::size_t found = 0;
        for (const auto& span : spans) {
            const std::vector<int64_t> changes = LibraryChanges(span[0], span[1]);
            found += changes.size();
            // Gaps are measured within one span only, as changes between the spans are not
            // scanned. A span with fewer than two changes adds none.
            for (std::size_t k = 1; k < changes.size(); ++k) {
                // A lower bound and not an equality: a zone's closest pair may fall outside the
                // years scanned.
                EXPECT_GE(changes[k] - changes[k - 1], check.closestChanges)
                    << c.tz << ": " << c.why << ": changes at " << changes[k - 1] << " and " << changes[k];
                closest = std::min(closest, changes[k] - changes[k - 1]);
            }
        }
        // The closest pair worked out by hand happens in the years scanned.
        if (c.closest == ZoneNeverChanges) {
            EXPECT_LE(found, 1u) << c.tz << ": " << c.why;
        } else if (c.closest != 0) {
            EXPECT_EQ(closest, c.closest) << c.tz << ": " << c.why;
        } else {
            // For zones not worked out by hand, this keeps the bound above from passing merely
            // because hardly a change was found.
            EXPECT_GT(found, 2u) << c.tz << ": " << c.why;
        }
    }
    if (saved != nullptr) {
        setenv("TZ", savedTz.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    // Read again after TZ is put back, so that later tests in this process do not run on the last
    // case's zone.
    ReadSystemTimeZone();
}

TEST(TimeZoneCheck, RulesAreToldFromNamesByTheirOffset) {
    struct Case {
        const char* text;
        bool rule;
    };
    // Only the form is judged: a name of at least three letters, or a quoted one that is closed,
    // and then an offset. CET-1CEST counts as a rule here although it gives no dates, which
    // CheckTimeZone faults in XYZ5ABC.
    const Case cases[] = {
        {"CET-1CEST", true}, {"XYZ5", true},   {"<+0530>-5:30", true}, {"EST+5", true}, {"Europe/Berlin", false},
        {"XYZ", false},      {"AB5", false},   {"<+05", false},        {"", false},     {"5XYZ", false},
    };
    for (const Case& c : cases) EXPECT_EQ(LooksLikeZoneRule(c.text), c.rule) << c.text;
}

}  // namespace
