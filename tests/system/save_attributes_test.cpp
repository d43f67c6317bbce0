// What a save keeps of the file it replaces beside its bytes and bits: its group, its ACL and its
// extended attributes, given to the new file before the rename; where the new file cannot be
// given one of them, the target is written in place and keeps them all.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <optional>
#include <string>

#include "platform/file_fault_seam.h"
#include "platform/file_system.h"
#include "res/resource_ids.h"
#include "rig/file_fault.h"
#include "support/another_user.h"
#include "support/file_attributes.h"
#include "support/file_checks.h"
#include "support/versions_rig.h"

namespace {

// What the target had before the save, as far as this machine lets a test give it.
struct TargetAttributes {
    std::optional<uint32_t> group;
    std::optional<std::string> acl;
    std::optional<std::string> attribute;
    uint32_t bits = 0;
};

// Gives out a group other than the user's own, an ACL and an attribute of the user namespace,
// each where this machine allows it.
TargetAttributes GiveAttributes(const std::string& out) {
    TargetAttributes given;
    if (const std::optional<uint32_t> group = AnotherGroupOfOurs();
        group && ::chown(out.c_str(), static_cast<uid_t>(-1), *group) == 0) {
        given.group = group;
    }
    if (SetAttributeOf(out, kAccessAcl, AclLettingUserWrite(kAnotherUser))) {
        given.acl = AttributeOf(out, kAccessAcl);
    }
    if (SetAttributeOf(out, "user.origin", "take 3")) {
        given.attribute = "take 3";
    }
    given.bits = ModeBits(out);
    return given;
}

TEST(SaveAttributesTest, AReplacedTargetKeepsItsGroupAclAndAttributesOrIsWrittenInPlace) {
    for (const bool refused : {false, true}) {
        const char* what = refused ? "an attribute refused" : "every attribute given";
        VersionsRig s;
        const std::string out = s.folder.File("out.wav");
        WriteFileBytes(out, PatternBytes(1000, 4));
        const TargetAttributes given = GiveAttributes(out);
        if (!given.group) {
            std::cout << "no group but the user's own can be given here: the group not tried\n";
        }
        if (!given.acl || !given.attribute) {
            std::cout << "this file system keeps no ACL or no user attribute: not tried\n";
        }
        if (!given.group && !given.acl && !given.attribute) {
            GTEST_SKIP() << "no group, ACL or attribute can be given a file here";
        }
        const uint64_t inode = platform::StatusOf(out)->inode;
        s.Repair(ZeroBytes(100, 200));
        {
            std::optional<FileFault> fault;
            if (refused) {
                fault.emplace(s.folder.Path(), platform::FileStep::Attribute, 1, EPERM);
            }
            s.windows.QueueFileDialogAnswer(out);
            s.Window().Command(ID_FILE_SAVE_AS);
            EXPECT_TRUE(!fault || fault->Fired()) << what;
        }
        EXPECT_TRUE(s.windows.TakeMessageBoxes().empty()) << what;
        EXPECT_EQ(ReadFileBytes(out), s.Active()) << what;
        EXPECT_EQ(platform::StatusOf(out)->inode == inode, refused)
            << what << ": replaced by a rename, or written in place";
        EXPECT_EQ(ModeBits(out), given.bits) << what;
        if (given.group) {
            EXPECT_EQ(GroupOf(out), *given.group) << what;
        }
        EXPECT_EQ(AttributeOf(out, kAccessAcl), given.acl) << what;
        EXPECT_EQ(AttributeOf(out, "user.origin"), given.attribute) << what;
        EXPECT_EQ(AttributeOf(out, kSaveMark), std::nullopt) << what << ": no mark of ours stays";
    }
}

}  // namespace
