/*
 * Turns a folder's host names into 8.3 names, and tests which host names could lie behind a given
 * 8.3 name. dosbox_names capitalises an entry that needs_short_name lets pass, and builds the
 * others from a stem, a number and an extension. may_stand_behind derives the same stem and
 * extension but leaves the number's value out, since only the whole listing can settle it. The
 * counters live for one call, so a folder must be handed over whole and in its listed order.
 */
#include "dosformats/dosbox_names.h"

#include <algorithm>
#include <map>

namespace vemo::dosformats {
namespace {

// Only ASCII a to z change, whatever the locale; other bytes pass as they are.
char capital(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string capitals(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), capital);
  return out;
}

// The stem of `host_name`'s short name, before it is cut for the number.
std::string full_stem(std::string_view host_name) {
  const std::size_t start = host_name.find_first_not_of('.');
  if (start == std::string_view::npos) return "";
  std::string_view name = host_name.substr(start);
  name = name.substr(0, name.find('.'));
  std::string stem;
  for (const char c : name) {
    if (c != ' ') stem += capital(c);
  }
  return stem;
}

// The extension of `host_name`'s short name, with its dot; empty where it
// has none.
std::string extension(std::string_view host_name) {
  const std::size_t start = host_name.find_first_not_of('.');
  if (start == std::string_view::npos) return "";
  const std::size_t dot = host_name.rfind('.');
  // When the last dot is one of the leading dots there is no extension: ".hidden" gives "" here,
  // and its letters become the stem.
  if (dot == std::string_view::npos || dot < start) return "";
  std::string ext;
  for (const char c : host_name.substr(dot + 1)) {
    if (c != ' ' && ext.size() < 3) ext += capital(c);
  }
  return ext.empty() ? "" : "." + ext;
}

}  // namespace

bool needs_short_name(std::string_view host_name) {
  // The split is at the last dot, so the name part may hold dots itself: "ab.cdefghijk.txt" has 12
  // characters there and is too long. A "~" counts only in that part, so "name.tx~" keeps its own
  // name.
  const std::size_t dot = host_name.rfind('.');
  const std::string_view name =
      dot == std::string_view::npos ? host_name : host_name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos
                                   ? std::string_view()
                                   : host_name.substr(dot + 1);
  return name.size() > 8 || ext.size() > 3 ||
         host_name.find(' ') != std::string_view::npos ||
         name.find('~') != std::string_view::npos;
}

std::vector<std::string> dosbox_names(const std::vector<std::string>& listed) {
  std::vector<std::string> shown;
  shown.reserve(listed.size());
  // How many entries of each stem were numbered so far: the stem as a
  // number under ten leaves it, so that "abcdefgh.ansi" and "abcdefghijk"
  // share one.
  std::map<std::string, int> numbered;
  for (const std::string& name : listed) {
    if (!needs_short_name(name)) {
      shown.push_back(capitals(name));
      continue;
    }
    const std::string stem = full_stem(name);
    const std::string number =
        "~" + std::to_string(++numbered[stem.substr(0, 6)]);
    // The number's size includes its "~": "~9" leaves six letters of the stem and "~10" five,
    // while the counter's key stays at six.
    shown.push_back(stem.substr(0, 8 - number.size()) + number +
                    extension(name));
  }
  return shown;
}

bool looks_like_short_name(std::string_view name) {
  const std::size_t tilde = name.find('~');
  if (tilde == std::string_view::npos || tilde == 0) return false;
  const std::size_t dot = name.find('.', tilde);
  const std::string_view number = name.substr(
      tilde + 1,
      dot == std::string_view::npos ? std::string_view::npos : dot - tilde - 1);
  // The empty test must come first, because front() needs a character to read.
  return !number.empty() && number.front() != '0' &&
         std::all_of(number.begin(), number.end(),
                     [](char c) { return c >= '0' && c <= '9'; }) &&
         (dot == std::string_view::npos ? name.size() : dot) <= 8 &&
         (dot == std::string_view::npos || name.size() - dot - 1 <= 3);
}

bool may_stand_behind(std::string_view host_name, std::string_view short_name) {
  if (!needs_short_name(host_name)) return false;
  const std::size_t tilde = short_name.find('~');
  const std::size_t dot = short_name.find('.', tilde);
  // Counts the "~" with its digits: "AAAAA~10" gives 3, so five letters of the host name's stem
  // are compared.
  const std::size_t number_size =
      (dot == std::string_view::npos ? short_name.size() : dot) - tilde;
  const std::string stem = full_stem(host_name);
  return stem.substr(0, 8 - number_size) ==
             capitals(short_name.substr(0, tilde)) &&
         extension(host_name) == (dot == std::string_view::npos
                                      ? ""
                                      : capitals(short_name.substr(dot)));
}

}  // namespace vemo::dosformats
