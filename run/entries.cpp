#include "run/entries.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "run/user_texts.h"
#include "text/full_width.h"
#include "text/number.h"

namespace vyrel {
namespace {

// Whether the text holds a comma with a digit before and after it, blanks
// aside, as in a digit group separator ("1,500", "1, 500").
bool CommaBetweenDigits(std::string_view text) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  for (std::size_t at = text.find(','); at != std::string_view::npos; at = text.find(',', at + 1)) {
    std::size_t before = at;
    while (before > 0 && isBlank(text[before - 1])) --before;
    std::size_t after = at + 1;
    while (after < text.size() && isBlank(text[after])) ++after;
    if (before > 0 && isDigit(text[before - 1]) && after < text.size() && isDigit(text[after])) return true;
  }
  return false;
}


}  // namespace

// Whether the value lies in the row's range: above its least value, or at
// it when it is included, and whole where the row says so. NaN lies in no
// range.
bool InRange(const EntryDef& row, double value) {
  if (row.range.whole && !(std::isfinite(value) && value == std::floor(value))) return false;
  return row.range.leastIncluded ? value >= row.range.least : value > row.range.least;
}

std::string_view EndsWord(Ends ends) {
  return entries_table::kEndsChoicesTable[static_cast<std::size_t>(static_cast<int>(ends) - static_cast<int>(Ends::Plain))].word;
}

NumberReading ReadNumberText(std::string_view typed) {
  NumberReading reading;
  reading.folded = FoldFullWidth(typed);
  reading.value = TextToNumber(reading.folded);
  reading.number = NumberPart(reading.folded);
  reading.beginsWithNumber = BeginsWithNumber(reading.folded);
  reading.commaBetweenDigits = CommaBetweenDigits(reading.folded);
  return reading;
}

std::string NumberTip(const EntryDef& row, const NumberReading& reading) {
  // Appended piece by piece: GCC 12 warns of an overlap, wrongly, where
  // std::string's operator+ makes the same text.
  std::string tip(row.name);
  tip.append(" ").append(FormatNumber(reading.value));
  if (!row.unit.empty()) tip.append(" ").append(row.unit);
  if (!row.tip.empty()) tip.append("\n").append(row.tip);
  return tip;
}

const NumberReading& EntryValues::Number(Entry entry) const {
  const EntryDef& row = EntryRow(entry);
  assert(row.reading);
  return this->*row.reading;
}

EntryValues ValuesOf(const DialogEntries& entries) {
  EntryValues values;
  for (const EntryDef& row : kEntryDefs) {
    if (row.kind == EntryKind::Number) values.*row.reading = ReadNumberText(entries.*row.text);
  }
  values.switches = entries.switches;
  values.basePointChoice = entries.basePointChoice;
  values.ends = entries.ends;
  values.rowEnds = entries.rowEnds;
  values.stagger = entries.stagger;
  values.corners = entries.corners;
  values.joinLines = entries.joinLines;
  values.cutLines = entries.cutLines;
  return values;
}

std::optional<EntryFault> FirstFault(const EntryValues& values) {
  const SwitchStates& switches = values.switches;
  // The checks in this order; each sends the user back to the entry to
  // correct: the width, or the height when only the height is wrong.
  for (const Entry size : {Entry::Width, Entry::Height}) {
    const EntryDef& row = EntryRow(size);
    if (!InRange(row, values.Number(size).value) && !std::isnan(values.Number(size).value)) {
      return EntryFault{row.fault, size};
    }
  }
  for (const Entry size : {Entry::Width, Entry::Height}) {
    if (!std::isfinite(values.Number(size).value)) return EntryFault{EntryRow(size).tooLargeFault, size};
  }
  bool anyOn = false;
  for (std::size_t s = 1; s <= kCircleSlot; ++s) anyOn = anyOn || switches[s] != 0;
  if (!anyOn) return EntryFault{warning::kNoLineSelected, Entry::None};
  if (switches[kAcrossSlot] == 1 && switches[kAlongSlot] == 0 &&
      switches[kCopySlot] == 0) {
    return EntryFault{warning::kAcrossAlone, Entry::AcrossSwitch};
  }
  const EntryDef& count = EntryRow(Entry::CopyCount);
  if (values.copyCount.value < count.range.least) return EntryFault{count.fault, Entry::CopyCount};
  // The joints may be 0, so a text without a number, which reads as 0, is
  // told apart from a typed zero; the row count must be a whole number too.
  for (const Entry entry : {Entry::Joint, Entry::RowJoint, Entry::RowCount}) {
    const EntryDef& row = EntryRow(entry);
    const NumberReading& reading = values.Number(entry);
    if (!reading.beginsWithNumber || !InRange(row, reading.value) || !std::isfinite(reading.value)) {
      return EntryFault{row.fault, entry};
    }
  }
  return std::nullopt;
}

}  // namespace vyrel
