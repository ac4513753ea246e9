#include "platform/Administrator.h"

#ifndef _WIN32
#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <vector>
#endif

namespace orlimo {

#ifdef _WIN32
bool IsSuperuser() { return false; }
bool IsAdministrator() { return false; }
#else
bool IsSuperuser() { return geteuid() == 0; }

bool IsAdministrator() {
  if (IsSuperuser()) return true;
  const int count = getgroups(0, nullptr);
  if (count < 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count) + 1);
  groups.resize(static_cast<size_t>(std::max(0, getgroups(count, groups.data()))));
  groups.push_back(getegid());
  for (const char* name : {"sudo", "wheel", "admin"}) {
    const group* entry = getgrnam(name);
    if (!entry) continue;
    for (const gid_t id : groups)
      if (id == entry->gr_gid) return true;
  }
  return false;
}
#endif

}  // namespace orlimo
