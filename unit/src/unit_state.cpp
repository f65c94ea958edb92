/*
 * Keeps named groups of text values in one file and replaces one group at a time. A write reads
 * the whole file into a sorted map, swaps the keys of its group, then puts the full text into a
 * temporary file that is renamed over the old one. Nothing is held in memory between calls, so
 * each works from what the file contains at that moment.
 */
#include "unit_state.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vsim {

namespace {

constexpr const char* kFormatKey = "format";
constexpr size_t kMaxFileBytes = 1u << 20;

std::string envOr(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The size test demands at least one character after the dot, and the dot test keeps longer
// section names out. For "offsets", the key "offsets.a" belongs (9 > 8, dot at index 7), while
// "offsets." and "offsets2.a" do not.
bool inSection(const std::string& key, std::string_view name) {
  return key.size() > name.size() + 1 && key.compare(0, name.size(), name) == 0 &&
         key[name.size()] == '.';
}

}  // namespace

std::string UnitState::defaultPath() {
  std::string p = envOr("VARNELTA_SIM_STATE");
  if (!p.empty()) return p;
  std::string base = envOr("XDG_STATE_HOME");
  if (base.empty()) {
    std::string home = envOr("HOME");
    if (home.empty()) home = "/tmp";
    base = home + "/.local/state";
  }
  return base + "/varnelta/sim_unit.state";
}

UnitState::Keys UnitState::read(const std::string& path) {
  Keys keys;
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return keys;
  if (std::filesystem::file_size(path, ec) > kMaxFileBytes || ec) return keys;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    // Only the first '=' splits: "a=b=c" stores "b=c" under "a". A repeated key keeps its last
    // value.
    keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  // Checked after the loop, so the format line may stand anywhere in the file.
  auto f = keys.find(kFormatKey);
  if (f == keys.end() || f->second != std::to_string(kFormat)) return {};
  return keys;
}

UnitState::Keys UnitState::section(const Keys& all, std::string_view name) {
  Keys out;
  for (const auto& [k, v] : all)
    if (inSection(k, name)) out[k.substr(name.size() + 1)] = v;
  return out;
}

bool UnitState::writeSection(const std::string& path, std::string_view name, const Keys& keys) {
  if (path.empty()) return false;
  Keys all = read(path);
  // Old keys go first; otherwise those absent from the new set would linger.
  for (auto it = all.begin(); it != all.end();) {
    if (inSection(it->first, name)) it = all.erase(it);
    else ++it;
  }
  for (const auto& [k, v] : keys) all[std::string(name) + "." + k] = v;
  all[kFormatKey] = std::to_string(kFormat);

  std::ostringstream text;
  text << "# VARNELTA simulated unit: memory that outlives a program run\n";
  text << kFormatKey << '=' << kFormat << '\n';
  for (const auto& [k, v] : all)
    if (k != kFormatKey) text << k << '=' << v << '\n';
  const std::string data = text.str();

  std::error_code ec;
  std::filesystem::path target(path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  // Same folder as the target, so the rename stays within one file system; the process id keeps
  // two programs from sharing a temporary file.
  const std::string tmp = path + ".tmp." + std::to_string(::getpid());
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // Each call stands left of &&, so it runs even after an earlier failure, and the stream is
  // closed in every case. Syncing before the rename gets the data to disk before the name points
  // to it.
  ok = (std::fflush(f) == 0) && ok;
  ok = (::fsync(::fileno(f)) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (ok && std::rename(tmp.c_str(), path.c_str()) == 0) return true;
  std::remove(tmp.c_str());
  return false;
}

}  // namespace vsim
