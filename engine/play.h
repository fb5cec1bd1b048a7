// The passage played as the expected numbers arrive, one number at a time, without knowing how
// many mice there are until the text ends; the core of the statistics command.
#pragma once

#include "check.h"
#include "report.h"
#include "tally.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace tally::detail {

// The bound. Every mouse needs an entry of its own to come out, so a text of n entries can let
// at most n mice through: a larger number is impossible at once, and every table here is sized
// by the entries of the text, never by a number in it.
//
// The rules. Between two calls of Expect the members hold:
//
// 1. Mice 1..m_in went in, in that order, and m_depth of them are inside, in
//    m_passage[1..m_depth] from the closed end to the open end, rising. m_passage[0] is a
//    sentinel, -1, which no entry matches, so an empty passage needs no test of its own.
//    0 <= m_depth <= m_in <= m_entries.
// 2. The slots above the depth. Once a mouse left, m_passage[m_depth + 1] is the one that left
//    last. Right after mouse m_in went in, m_passage[1..m_depth + 1] was the passage with m_in
//    on top; taking mice out never writes a slot at or above 1, so while nobody goes in, those
//    slots still name who was inside when m_in went in, and the ones above the depth are those
//    that have left since. Slots further up, and the m_winCounts entries above m_in, hold mice
//    and wins written ahead (see Expect): written again before anything reads them.
// 3. The early wins. A mouse wins when it goes in while another sits at the open end, and when
//    it comes out while another still waits to go in. Who waits is known only at the end, so
//    while m_comingOutWins is 1, every mouse that comes out is counted a win at once.
//    m_comingOutWins becomes 0 when mouse m_entries went in, the largest there can be, after
//    which nobody waits. If the order ends with m_in below m_entries, nobody waited after m_in
//    went in: Finish takes back the win of m_in and of every mouse that came out since, which
//    by rule 2 are m_passage[1..] up to the slot that holds m_in. So m_winCounts[i] for
//    1 <= i <= m_in is the wins of mouse i so far, counted as if somebody still waited.
// 4. Decided. m_state is Playing until the verdict is known before the end: Impossible when a
//    mouse cannot come out in time, AllOut when everybody inside came out and a number names
//    nobody (possible, if no larger number follows: the rest is surplus). Once decided, no
//    mouse may go in: m_inLimit, the largest mouse that may still go in, is m_entries while
//    Playing and 0 once decided, so that the quick way of Expect needs no test of the state.
//    Taking a mouse out after that changes nothing that is reported.
class Play {
public:
  // entries is the number of entries the text has: no more mice than that can ever come out.
  explicit Play(std::size_t entries)
      : m_slots(new std::int32_t[kSpare + entries + 1 + kRoom]), m_passage(m_slots.get() + kSpare),
        m_winCounts(new char8_t[entries + 2 + kRoom]), m_entries(entries), m_inLimit(entries) {
    m_passage[0] = -1;
  }

  // Takes the next expected number.
  //
  // In a mixed order, whether a number lets mice in or takes one out follows no pattern that the
  // processor could learn, so the usual cases are played without a branch on it: the next kRun
  // mice are written into the passage and the win table as if they all went in, the new depth
  // is chosen by a mask and the largest mouse by a maximum. Everything else (more mice going in
  // at once, the largest mouse there can be, a number that does not fit, a decided order) goes
  // one step at a time.
  void Expect(std::int32_t expected) {
    const auto mouse = static_cast<std::size_t>(expected);
    // Mice going in that stay, or below 0 when the number is not above m_in.
    const std::int64_t staying = std::int64_t{expected} - static_cast<std::int64_t>(m_in) - 1;
    // Only a mouse inside can match the one at the open end, and each of them is below mouse
    // when mice go in. The two tests are combined by a product, which compilers do not split
    // into a branch on either; written with && the play costs a third more on a mixed order
    // (the release build's count of mispredicted branches guards this).
    const auto cannotGoIn = static_cast<std::uint32_t>(
        (static_cast<std::uint64_t>(staying) >= kRun) | (mouse >= m_inLimit));
    const auto notAtEnd = static_cast<std::uint32_t>(m_passage[m_depth] ^ expected);
    if (cannotGoIn * notAtEnd != 0) [[unlikely]] {
      ExpectCarefully(expected);
      CheckRules();
      return;
    }
    // When a mouse comes out the slots above the passage stay as they are (rule 2): the mice
    // go to the spare slots below the sentinel instead.
    const auto out = static_cast<std::size_t>(staying >> 63); // all ones when one comes out
    std::int32_t* const first = m_passage + ((m_depth + 1 + kSpare) & ~out) - kSpare;
    for (std::size_t k = 0; k < kRun; ++k)
      first[k] = static_cast<std::int32_t>(m_in + 1 + k);
    // Going in, the first one meets whoever is inside, the others the one before them; coming
    // out, each one wins once more while somebody may wait (rule 3). A mouse that goes in and
    // out at once gets both.
    m_winCounts[m_in + 1] = m_depth > 0;
    std::memset(&m_winCounts[m_in + 2], 1, kRun);
    m_in = std::max(m_in, mouse);
    m_winCounts[mouse] = static_cast<char8_t>(m_winCounts[mouse] + m_comingOutWins);
    // Deeper by those that stay, or one less (all ones added).
    m_depth += static_cast<std::size_t>(staying) | out;
    CheckRules();
  }

  // The report, or the impossibility text, once the text is read to its end.
  std::string Finish() {
    if (m_state == State::Impossible || m_depth > 0)
      return std::string(kImpossibleText);
    // Everybody came out, so nMax is m_in. Below the number of entries, the early wins since
    // m_in went in are taken back (rule 3). The slots rise from 1 to m_in, so m_in is found
    // within its own number of slots.
    if (m_in > 0 && m_in < m_entries) {
      std::size_t i = 1;
      for (; i < m_in && static_cast<std::size_t>(m_passage[i]) != m_in; ++i) {
        TALLY_CHECK(i == 1 || m_passage[i - 1] < m_passage[i]);
        --m_winCounts[static_cast<std::size_t>(m_passage[i])];
      }
      TALLY_CHECK(static_cast<std::size_t>(m_passage[i]) == m_in);
      --m_winCounts[m_in];
    }
    m_winCounts[0] = 0;
    if constexpr (kChecks) {
      // One win at most for going in and one for coming out.
      for (std::size_t mouse = 1; mouse <= m_in; ++mouse)
        TALLY_CHECK(m_winCounts[mouse] <= 2);
    }
    // Reading char8_t objects as unsigned char is allowed.
    return WriteReport({reinterpret_cast<const std::uint8_t*>(m_winCounts.get()), m_in + 1});
  }

private:
  enum class State { Playing, AllOut, Impossible };

  // Mice written ahead as if they went in, on every number: one vector of slots.
  static constexpr std::size_t kRun = 4;
  // Slots below the passage's sentinel, for the mice written ahead when one comes out.
  static constexpr std::size_t kSpare = kRun;
  // Many mice going in at once are written in runs of kWide, a few vectors each.
  static constexpr std::size_t kWide = 8;
  static constexpr std::size_t kBulk = 64;
  // Room beyond the last mouse there can be, for the runs written past it.
  static constexpr std::size_t kRoom = std::max(kRun, kWide);

  // Every case, one step at a time.
  void ExpectCarefully(std::int32_t expected) {
    const auto mouse = static_cast<std::size_t>(expected);
    if (mouse > m_in) {
      // A larger number: the mice up to it go in now, the last of them over whoever is inside,
      // and it leaves at once. Above the limit it cannot (the bound), or the order is decided.
      // (While the play goes on, every entry so far took a mouse out, so the limit is the same
      // as counting the entries still to come.)
      if (mouse > m_inLimit) {
        Decide(State::Impossible);
        return;
      }
      // Those that stay: the first meets whoever is inside, each other one the one before it.
      const std::size_t staying = mouse - m_in - 1;
      if (staying > 0) {
        std::int32_t* const slots = &m_passage[m_depth + 1];
        const auto next = static_cast<std::int32_t>(m_in + 1);
        InRuns(0, staying, [&](std::size_t k, auto run) {
          for (std::size_t j = 0; j < run; ++j)
            slots[k + j] = next + static_cast<std::int32_t>(k + j);
        });
        InRuns(m_in + 2, mouse,
               [&](std::size_t k, auto run) { std::memset(&m_winCounts[k], 1, run); });
        m_winCounts[m_in + 1] = m_depth > 0;
        m_depth += staying;
      }
      if (mouse == m_entries)
        m_comingOutWins = 0;
      m_winCounts[mouse] = static_cast<char8_t>((m_depth > 0) + m_comingOutWins);
      m_passage[m_depth + 1] = expected; // rule 2: the one that left last
      m_in = mouse;
    } else if (m_passage[m_depth] == expected) {
      m_winCounts[mouse] = static_cast<char8_t>(m_winCounts[mouse] + m_comingOutWins);
      --m_depth;
    } else if (m_depth == 0) {
      if (m_state == State::Playing)
        Decide(State::AllOut);
    } else {
      Decide(State::Impossible);
    }
  }

  // Calls write(k, run) for k = first, first + run, ... below last, with run kBulk while that
  // fits and kWide after, as a constant, so that each call is a few vector stores; the last run
  // may go past last, where the tables have room.
  template <typename Write>
  static void InRuns(std::size_t first, std::size_t last, Write write) {
    std::size_t k = first;
    for (; k + kBulk <= last; k += kBulk)
      write(k, std::integral_constant<std::size_t, kBulk>{});
    for (; k < last; k += kWide)
      write(k, std::integral_constant<std::size_t, kWide>{});
  }

  // Rule 4.
  void Decide(State state) {
    m_state = state;
    m_inLimit = 0;
  }

  // What of the rules can be seen in a few steps, after every number in the test builds.
  void CheckRules() const {
    if constexpr (kChecks) {
      TALLY_CHECK(m_passage[0] == -1);
      TALLY_CHECK(m_depth <= m_in && m_in <= m_entries);
      TALLY_CHECK(m_inLimit == (m_state == State::Playing ? m_entries : 0));
      TALLY_CHECK(m_comingOutWins == (m_in > 0 && m_in == m_entries ? 0 : 1));
      TALLY_CHECK(m_passage[m_depth] < static_cast<std::int64_t>(m_in) + 1);
      if (m_depth > 0)
        TALLY_CHECK(m_passage[m_depth - 1] < m_passage[m_depth]);
      if (m_in > 0) {
        // Every mouse that went in left or is inside; the last to leave is above the top.
        const std::int32_t left = m_passage[m_depth + 1];
        TALLY_CHECK(m_passage[m_depth] < left && static_cast<std::size_t>(left) <= m_in);
        TALLY_CHECK(m_winCounts[static_cast<std::size_t>(left)] <= 2);
      }
    }
  }

  // The mice inside, the one at the open end at m_passage[m_depth] (rules 1 and 2).
  std::unique_ptr<std::int32_t[]> m_slots;
  std::int32_t* m_passage;
  // One count per mouse (rule 3). char8_t rather than std::uint8_t: the same byte, but a write
  // to it cannot change any other object, so the compiler keeps the play's state in registers.
  std::unique_ptr<char8_t[]> m_winCounts;
  std::size_t m_entries;       // entries of the text (the bound)
  std::size_t m_inLimit;       // the largest mouse that may still go in (rule 4)
  char8_t m_comingOutWins = 1; // rule 3
  std::size_t m_in = 0;        // mice that went in: 1..m_in
  std::size_t m_depth = 0;     // mice inside
  State m_state = State::Playing;
};

} // namespace tally::detail
