// The unit's memory that outlives a program run (stored offset trims today; the pre-trigger
// record joins later): a small versioned text file of "section.key=value" lines. Each part of
// the unit owns the keys under its own section prefix and rewrites only those, so sections
// written by other parts survive. Every write goes to a temporary file renamed into place.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vsim {

class UnitState {
 public:
  using Keys = std::map<std::string, std::string>;

  static constexpr int kFormat = 1;

  // The state file: VARNELTA_SIM_STATE when set and not empty, else
  // $XDG_STATE_HOME/varnelta/sim_unit.state, else ~/.local/state/varnelta/sim_unit.state.
  static std::string defaultPath();

  // Every key of the file. A missing file, one of another format or an unreadable one gives no
  // keys. Lines without '=' and comment lines ('#') are skipped.
  static Keys read(const std::string& path);

  // The keys of one section ("offsets" reads "offsets.*"), with the prefix removed.
  static Keys section(const Keys& all, std::string_view name);

  // Replaces the keys of one section (given without the prefix) and keeps every other section
  // as the file holds it. Creates the folder when needed. False when the file cannot be written;
  // the previous file is then left whole.
  static bool writeSection(const std::string& path, std::string_view name, const Keys& keys);
};

}  // namespace vsim
