// Gives a file or folder a POSIX access list, as `setfacl -m` would, by
// writing the extended attribute the kernel keeps it in: the tests then
// need neither the acl package nor libacl.
#pragma once

#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/xattr.h>

#include <initializer_list>
#include <stdexcept>
#include <string>

namespace vemo::testing {

struct AclEntry {
  unsigned tag;          // ACL_USER_OBJ, ACL_USER, ACL_GROUP, ACL_MASK ...
  unsigned permissions;  // ACL_READ | ACL_WRITE | ACL_EXECUTE
  unsigned id = ACL_UNDEFINED_ID;  // the user or group, for ACL_USER, ACL_GROUP
};

inline void append_little_endian(std::string& bytes, unsigned value, int size) {
  for (int i = 0; i < size; ++i) {
    bytes += static_cast<char>((value >> (8 * i)) & 0xff);
  }
}

// Sets the access list of `path` to `entries`, which must be in the
// kernel's order (owner, named users, group, named groups, mask, others);
// its group bits then show the mask, as setfacl leaves them.
inline void set_access_list(const std::string& path,
                            std::initializer_list<AclEntry> entries) {
  std::string bytes;
  append_little_endian(bytes, POSIX_ACL_XATTR_VERSION, 4);
  for (const AclEntry& entry : entries) {
    append_little_endian(bytes, entry.tag, 2);
    append_little_endian(bytes, entry.permissions, 2);
    append_little_endian(bytes, entry.id, 4);
  }
  if (lsetxattr(path.c_str(), "system.posix_acl_access", bytes.data(),
                bytes.size(), 0) != 0) {
    throw std::runtime_error("setting an access list on " + path);
  }
}

// The list `setfacl -m u:USER:rw` gives a file of mode 0644.
inline void let_user_write(const std::string& path, unsigned user) {
  constexpr unsigned kRw = ACL_READ | ACL_WRITE;
  set_access_list(path, {{ACL_USER_OBJ, kRw},
                         {ACL_USER, kRw, user},
                         {ACL_GROUP_OBJ, ACL_READ},
                         {ACL_MASK, kRw},
                         {ACL_OTHER, ACL_READ}});
}

}  // namespace vemo::testing
