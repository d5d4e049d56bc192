/*
 * Replaces a set of files as one step: each existing target is moved aside, the fresh files are
 * renamed into place, and the set-aside copies are removed. A failing rename calls Restore, which
 * undoes what was done and appends to the exception message whether the old files came back. The
 * rename function can be replaced at construction, and std::rename is the default.
 * CheckReplaceable tests a path before replacing it, and NamingTarget rewrites messages that
 * mention a temporary path.
 */
#include "tools/TFileReplacement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Exception.h"
#include "platform/Paths.h"

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat is used, so a dangling symbolic link still counts as present and is moved aside.
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

TFileReplacement::TFileReplacement(RenameFunction rename) : rename_(std::move(rename)) {
  if (!rename_)
    rename_ = [](const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()); };
}

void TFileReplacement::Add(const std::string& fresh, const std::string& target) {
  // An empty fresh path makes Commit move the target aside and delete it, with nothing put in its
  // place.
  items_.push_back({fresh, target, "", false});
}

std::string TFileReplacement::AsidePrefix(const std::string& target) {
  return FolderOf(target) + "." + NameOf(target) + ".replaced-";
}

std::string TFileReplacement::AsideName(const std::string& target) {
  // The process id keeps two running processes from choosing the same aside name.
  return AsidePrefix(target) + std::to_string(::getpid());
}

void TFileReplacement::Commit() {
  // Existing targets are moved aside in reverse order; a missing target gets no aside.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (!Exists(it->Target)) continue;
    const std::string aside = AsideName(it->Target);
    if (rename_(it->Target, aside) != 0) {
      const std::string failure = it->Target + ": cannot move the old file aside: " + std::strerror(errno);
      throw Exception(failure + Restore());
    }
    it->Aside = aside;
  }
  for (TItem& item : items_) {
    if (item.Fresh.empty()) continue;
    if (rename_(item.Fresh, item.Target) != 0) {
      const std::string failure = item.Target + ": cannot put the new file in place: " + std::strerror(errno);
      throw Exception(failure + Restore());
    }
    // Placed marks the files that Restore must take back out.
    item.Placed = true;
  }
  for (TItem& item : items_)
    if (!item.Aside.empty()) ::unlink(item.Aside.c_str());
  items_.clear();
}

std::string TFileReplacement::Restore() {
  std::string lost;
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    // A placed file is renamed back to its fresh name, or deleted if that fails, so the target is
    // free for its old file.
    if (it->Placed && rename_(it->Target, it->Fresh) != 0) ::unlink(it->Target.c_str());
    it->Placed = false;
  }
  for (TItem& item : items_) {
    if (item.Aside.empty()) continue;
    // Asides that cannot be renamed back are kept and listed in the returned text.
    if (rename_(item.Aside, item.Target) != 0) lost += " " + item.Aside + " (old " + item.Target + ")";
    item.Aside.clear();
  }
  items_.clear();
  return lost.empty() ? "; nothing was changed" : "; the old files could not be put back, they are kept as" + lost;
}

bool TFileReplacement::ModeAllowsWriting(mode_t mode, uid_t owner, gid_t group, uid_t uid,
                                         const std::vector<gid_t>& groups) {
  // Root may write when any write bit is set.
  if (uid == 0) return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  // The owner is judged by the user bits alone, even when the group or other bits allow writing.
  if (uid == owner) return (mode & S_IWUSR) != 0;
  for (gid_t g : groups)
    if (g == group) return (mode & S_IWGRP) != 0;
  return (mode & S_IWOTH) != 0;
}

void TFileReplacement::CheckReplaceable(const std::string& path) {
  struct stat st;
  // A path that stat cannot read, such as a missing one, is not checked. stat follows links, so a
  // link to a regular file passes.
  if (::stat(path.c_str(), &st) != 0) return;
  if (!S_ISREG(st.st_mode)) throw Exception(path + ": not a regular file; it is not replaced");
  // getgroups(0) gives the count, and the second call fills the list; a failure leaves the list
  // empty.
  std::vector<gid_t> groups(static_cast<size_t>(std::max(0, ::getgroups(0, nullptr))));
  const int n = ::getgroups(static_cast<int>(groups.size()), groups.data());
  groups.resize(static_cast<size_t>(std::max(0, n)));
  // The effective group is added because the supplementary list need not contain it.
  groups.push_back(::getegid());
  if (!ModeAllowsWriting(st.st_mode, st.st_uid, st.st_gid, ::geteuid(), groups))
    throw Exception(path + ": the file is read-only for you; it is not replaced (give it write permission first)");
}

std::string TFileReplacement::NamingTarget(std::string message, const std::string& temp,
                                           const std::string& target) {
  const std::string name = NameOf(temp);
  for (const std::string& spelling : {temp, UpperCaseAscii(temp), name, UpperCaseAscii(name)}) {
    if (spelling.empty()) continue;
    // The search resumes past the inserted target, so a target that contains the spelling is not
    // matched again.
    for (size_t at = message.find(spelling); at != std::string::npos; at = message.find(spelling, at + target.size()))
      message.replace(at, spelling.size(), target);
  }
  return message;
}
