#include "platform/linux/trust.h"

#include <fcntl.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/linux/accounts.h"
#include "platform/linux/descriptor.h"

namespace vemo::platform {
namespace {

// The access list as the kernel stores it, in the extended attribute
// "system.posix_acl_access": a 4-byte version, then entries of 8 bytes
// (tag, permissions, user or group ID), all little-endian. Decoded here
// from the kernel's own header rather than through libacl, which the
// static programs would have to carry for these few lines.
constexpr std::size_t kAclHeaderBytes = 4;
constexpr std::size_t kAclEntryBytes = 8;
// Room for 500 entries; a longer list is judged by its mode alone.
constexpr std::size_t kAclMostBytes = 4096;

unsigned little_endian(const unsigned char* bytes, std::size_t size) {
  unsigned value = 0;
  for (std::size_t i = size; i > 0; --i) value = (value << 8) | bytes[i - 1];
  return value;
}

struct AclEntry {
  unsigned tag;
  unsigned permissions;
  unsigned id;
};

// The object's access list, read from `fd` (a folder's O_PATH descriptor
// is opened again as ".", which is that very folder); nothing where it
// has none, or it cannot be read.
std::optional<std::vector<AclEntry>> access_list(int fd,
                                                 const struct stat& info) {
  Descriptor listing;
  if (S_ISDIR(info.st_mode)) {
    listing = Descriptor(openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.is_open()) return std::nullopt;
    fd = listing.get();
  }
  std::array<unsigned char, kAclMostBytes> bytes{};
  const ssize_t size =
      fgetxattr(fd, "system.posix_acl_access", bytes.data(), bytes.size());
  if (size < static_cast<ssize_t>(kAclHeaderBytes) ||
      little_endian(bytes.data(), 4) != POSIX_ACL_XATTR_VERSION) {
    return std::nullopt;
  }
  std::vector<AclEntry> entries;
  for (std::size_t at = kAclHeaderBytes;
       at + kAclEntryBytes <= static_cast<std::size_t>(size);
       at += kAclEntryBytes) {
    entries.push_back({little_endian(&bytes[at], 2),
                       little_endian(&bytes[at + 2], 2),
                       little_endian(&bytes[at + 4], 4)});
  }
  return entries;
}

// Who besides the owner the entries of an access list let write: a named
// user first, then the owning group, then a named group. Every entry but
// the owner's and the others' counts only as far as the mask allows.
std::optional<Writer> writer_in(const std::vector<AclEntry>& entries,
                                const struct stat& info) {
  unsigned mask = ACL_READ | ACL_WRITE | ACL_EXECUTE;
  for (const AclEntry& entry : entries) {
    if (entry.tag == ACL_MASK) mask = entry.permissions;
  }
  std::optional<Writer> group;
  for (const AclEntry& entry : entries) {
    if ((entry.permissions & mask & ACL_WRITE) == 0) continue;
    if (entry.tag == ACL_USER && entry.id != info.st_uid) {
      return Writer{Writer::Kind::kUser, entry.id, true};
    }
    // The kernel keeps the entries sorted: the owning group's comes
    // before the named groups'.
    if (!group && (entry.tag == ACL_GROUP_OBJ || entry.tag == ACL_GROUP)) {
      const bool named = entry.tag == ACL_GROUP;
      group =
          Writer{Writer::Kind::kGroup, named ? entry.id : info.st_gid, named};
    }
  }
  return group;
}

}  // namespace

std::optional<Writer> other_writer(int fd, const struct stat& info) {
  if ((info.st_mode & S_IWOTH) != 0) return Writer{};
  // With an access list the group bits show its mask, so no group write
  // bit means that no entry grants writing either; no call is needed.
  if ((info.st_mode & S_IWGRP) == 0) return std::nullopt;
  if (const auto entries = access_list(fd, info)) {
    return writer_in(*entries, info);
  }
  return Writer{Writer::Kind::kGroup, info.st_gid, false};
}

std::optional<Distrust> distrust(Trust trust, int fd, const struct stat& info,
                                 Use use, uid_t holder) {
  if (trust == Trust::kOwnRights) return std::nullopt;
  if (info.st_uid != 0 &&
      (S_ISLNK(info.st_mode) || trust == Trust::kRootsOnly)) {
    return Distrust{S_ISLNK(info.st_mode) ? FileProblem::kOthersLink
                                          : FileProblem::kOthersObject,
                    info.st_uid};
  }
  if (trust == Trust::kRootsLinks) {
    if (holder == 0 || info.st_uid == holder) return std::nullopt;
    Distrust slipped_in{FileProblem::kUnsafeTransition, info.st_uid};
    slipped_in.holder = holder;
    return slipped_in;
  }
  if (use == Use::kMet || (use == Use::kEntered && (info.st_mode & S_ISVTX))) {
    return std::nullopt;
  }
  if (use == Use::kRead && info.st_nlink > 1) {
    Distrust linked{FileProblem::kManyLinks, info.st_uid};
    linked.links = static_cast<unsigned>(info.st_nlink);
    return linked;
  }
  if (const auto writer = other_writer(fd, info)) {
    Distrust writable{FileProblem::kOthersCanWrite, info.st_uid};
    writable.writer = *writer;
    return writable;
  }
  return std::nullopt;
}

FileError refusal(const Distrust& why, const std::string& shown,
                  std::string_view at) {
  FileError refused{why.problem, shown, std::string(at)};
  switch (why.problem) {
    case FileProblem::kOthersCanWrite: {
      const Writer& writer = why.writer;
      refused.user = "every user";
      if (writer.kind == Writer::Kind::kUser) {
        refused.user = "user " + user_name(writer.id);
      } else if (writer.kind == Writer::Kind::kGroup) {
        refused.user =
            "group " + group_name(read_host_file("/etc/group"), writer.id);
      }
      if (writer.by_access_list) refused.user += " (ACL)";
      break;
    }
    case FileProblem::kManyLinks:
      refused.links = why.links;
      break;
    case FileProblem::kUnsafeTransition:
      refused.user = user_name(why.owner);
      refused.holder = user_name(why.holder);
      break;
    default:
      refused.user = user_name(why.owner);
      break;
  }
  return refused;
}

std::optional<FileError> refusal(const std::optional<Distrust>& why,
                                 const std::string& shown,
                                 std::string_view at) {
  if (!why) return std::nullopt;
  return refusal(*why, shown, at);
}

}  // namespace vemo::platform
