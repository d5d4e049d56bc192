// Puts complete new files in the place of existing ones so that a failure at
// any step leaves the old files exactly as they were.
//
// Commit first renames every existing target aside (a hidden name beside
// it, ".NAME.replaced-PID"), then renames the new files into place.  When a
// step fails, the new files already placed go back to their own names and
// the old files are renamed back; only when every new file is in place are
// the old ones removed.  Renames are atomic one by one, not together: a
// crash between the first and the last leaves some targets missing, with
// the old files under their hidden names (see AsidePrefix).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

class TFileReplacement {
 public:
  using RenameFunction = std::function<int(const std::string& from, const std::string& to)>;

  // |rename| replaces the system's rename (tests inject failures with it).
  explicit TFileReplacement(RenameFunction rename = {});

  // |target| gets the complete file |fresh|; with |fresh| empty, only the
  // existing target (if any) is removed.  Targets are placed in the order
  // they are added and moved aside in the reverse order: add a file that
  // another depends on first (a memo file before its table), so that the
  // dependent file is never seen beside a partner that is not its own.
  void Add(const std::string& fresh, const std::string& target);

  // Carries the replacement out; throws Exception naming the target that
  // could not be replaced (after restoring everything).
  void Commit();

  // Throws Exception when |path| exists and may not be replaced: it is not
  // a regular file, or its mode grants no write permission to the user.
  static void CheckReplaceable(const std::string& path);
  // Whether |mode| (with the file's owner and group) lets the user |uid|,
  // member of |groups|, write the file.  Unlike the kernel, root gets no
  // exception for a file that nobody may write: such a file is marked
  // read-only on purpose, and cp refuses it for everyone else.
  static bool ModeAllowsWriting(mode_t mode, uid_t owner, gid_t group, uid_t uid,
                                const std::vector<gid_t>& groups);

  // |message| with the temporary file |temp|, as the engine may spell it
  // (the path or the name alone, as given or upper-cased), replaced by
  // |target|: the user knows only the target.
  static std::string NamingTarget(std::string message, const std::string& temp, const std::string& target);

  // The hidden name under which the old file of |target| is kept during a
  // replacement, and the prefix common to all such names.
  static std::string AsideName(const std::string& target);
  static std::string AsidePrefix(const std::string& target);

 private:
  struct TItem {
    std::string Fresh;
    std::string Target;
    std::string Aside;  // set while the old file is aside
    bool Placed = false;
  };
  // Undoes the steps done; returns the end of the failure message, saying
  // where old files are kept that could not be put back.
  std::string Restore();

  RenameFunction rename_;
  std::vector<TItem> items_;
};
