#pragma once
// What a file has beside its bytes, set and read by the plain system calls as another program
// would: its group, its extended attributes and its ACL.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The mark that a new file of Tavrin's carries while it has a hidden name.
constexpr const char* kSaveMark = "user.tavrin.save";
constexpr const char* kAccessAcl = "system.posix_acl_access";

// Gives path the extended attribute name with value; false where the file system or the user
// may not.
inline bool SetAttributeOf(const std::string& path, const std::string& name,
                           const std::string& value) {
    return ::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0;
}

// The value of path's extended attribute name; none where it has none.
inline std::optional<std::string> AttributeOf(const std::string& path, const std::string& name) {
    std::string value(65536, '\0');
    const ssize_t n = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (n < 0) {
        return std::nullopt;
    }
    value.resize(static_cast<size_t>(n));
    return value;
}

inline uint32_t GroupOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_gid;
}

// A group other than the process's own that it may give its files: any for root, else one of
// its supplementary groups; none when it has no other.
inline std::optional<uint32_t> AnotherGroupOfOurs() {
    const gid_t own = ::getegid();
    if (::geteuid() == 0) {
        return own == 65534 ? 65533u : 65534u;
    }
    std::vector<gid_t> groups(static_cast<size_t>(::getgroups(0, nullptr)));
    groups.resize(static_cast<size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
    for (gid_t group : groups) {
        if (group != own) {
            return group;
        }
    }
    return std::nullopt;
}

// The value of an access ACL, as the kernel keeps it in kAccessAcl: the owner may read and
// write, user may read and write, the group and others may read, and the mask lets user write.
// Its mode shows 0664, the mask as the group's bits, while the group itself may only read.
inline std::string AclLettingUserWrite(uint32_t user) {
    std::string value;
    const auto put16 = [&](uint16_t v) {
        value += static_cast<char>(v & 0xff);
        value += static_cast<char>(v >> 8);
    };
    const auto put32 = [&](uint32_t v) {
        put16(static_cast<uint16_t>(v & 0xffff));
        put16(static_cast<uint16_t>(v >> 16));
    };
    constexpr uint32_t kNoId = 0xffffffff;
    put32(2);  // the version of the format
    const struct {
        uint16_t tag;
        uint16_t permissions;
        uint32_t id;
    } entries[] = {
        {0x01, 6, kNoId}, {0x02, 6, user}, {0x04, 4, kNoId}, {0x10, 6, kNoId}, {0x20, 4, kNoId}};
    for (const auto& entry : entries) {
        put16(entry.tag);
        put16(entry.permissions);
        put32(entry.id);
    }
    return value;
}

// Whether files in folder may carry extended attributes of the user namespace, as Tavrin's mark.
inline bool UserAttributesAllowedIn(const std::string& folder) {
    const std::string probe = folder + ".attribute-probe";
    const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    const bool allowed = fd >= 0 && ::fsetxattr(fd, "user.probe", "y", 1, 0) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    ::unlink(probe.c_str());
    return allowed;
}
