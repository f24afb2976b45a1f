// Uids: one pointer for each string, kept while the process's table of
// names grows many times over, for short names, names longer than a slot
// holds, and names that differ only past that point or only in length;
// each with the hash of its text beside it, and found from text that is
// not ended by a NUL.
#include "vekTest.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(Uid, SameNameSamePointerAfterGrowth)
{
    const std::vector<std::string> names = {
        "",
        "a",
        "UidTestShort",
        "UidTest16bytes__",
        "UidTest16bytes__x",
        "UidTest16bytes__y",
        "UidTest16bytes__xy",
        "UidTest a name well past sixteen bytes, with blanks",
    };
    std::vector<Vek_Uid> first;
    for (const std::string &name : names) {
        Vek_Uid uid = Vek_GetUid(name.c_str());
        EXPECT_STREQ(uid, name.c_str());
        EXPECT_NE(uid, name.c_str());
        first.push_back(uid);
    }
    for (size_t i = 0; i < first.size(); i++) {
        for (size_t j = i + 1; j < first.size(); j++) {
            EXPECT_NE(first[i], first[j]) << names[i] << " / " << names[j];
        }
    }

    std::vector<Vek_Uid> more;
    for (int i = 0; i < 100000; i++) {
        const std::string name = (i % 2 ? "UidTestMore" : "UidTest long name number ") +
                                 std::to_string(i);
        more.push_back(Vek_GetUid(name.c_str()));
    }
    for (size_t i = 0; i < names.size(); i++) {
        std::string copy = names[i];
        EXPECT_EQ(Vek_GetUid(copy.c_str()), first[i]) << names[i];
    }
    for (int i = 0; i < 100000; i += 997) {
        const std::string name = (i % 2 ? "UidTestMore" : "UidTest long name number ") +
                                 std::to_string(i);
        EXPECT_EQ(Vek_GetUid(name.c_str()), more[static_cast<size_t>(i)]) << name;
        EXPECT_STREQ(more[static_cast<size_t>(i)], name.c_str());
    }
}

// The hash kept beside a uid is the hash of its text, before and after the
// table grows; a name given by length, inside longer text, is the uid of
// the same name given alone.
TEST(Uid, HashBesideTextAndNamesByLength)
{
    const std::vector<std::string> names = {
        "",
        "b",
        "UidHash",
        "UidHash8",
        "UidHash a name well past sixteen bytes",
        std::string(254, 'h'),
        std::string(255, 'h'),
        std::string(300, 'h'),
        std::string(301, 'h'),
    };
    std::vector<Vek_Uid> uids;
    for (const std::string &name : names) {
        uids.push_back(Vek_GetUid(name.c_str()));
    }
    for (int i = 0; i < 20000; i++) {
        Vek_GetUid(("UidHashMore" + std::to_string(i)).c_str());
    }
    for (size_t i = 0; i < names.size(); i++) {
        const std::string &name = names[i];
        EXPECT_EQ(VekHashOfUid(uids[i]), VekUidHash(name.data(), name.size())) << name.size();
        const std::string within = "<<" + name + ">>x";
        EXPECT_EQ(VekGetUidHashed(within.data() + 2, name.size(),
                                  VekUidHash(within.data() + 2, name.size())),
                  uids[i])
            << name.size();
        EXPECT_EQ(Vek_GetUid(name.c_str()), uids[i]) << name.size();
    }
    for (size_t i = 0; i < uids.size(); i++) {
        for (size_t j = i + 1; j < uids.size(); j++) {
            EXPECT_NE(uids[i], uids[j]) << names[i].size() << " / " << names[j].size();
        }
    }
}

}  // namespace
