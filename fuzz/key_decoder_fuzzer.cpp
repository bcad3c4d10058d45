// The terminal's key decoder over arbitrary bytes, arriving in arbitrary
// pieces: bytes that come within the Esc delay and the Alt window decode to
// the same keys however they are split, and any timing leaves the decoder
// settled once the input ends.
//
// Input: a split plan (where the pieces end, how long lies between them)
// and the bytes, as FuzzedDataProvider deals them out.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/terminal/key_decoder.h"
#include "fuzz_support.h"

namespace logarix::fuzz {
namespace {

using terminal::FeedByte;
using terminal::FlushPending;
using terminal::InputEvent;
using terminal::InputQueue;
using terminal::KeyDecoder;

constexpr std::int64_t kStart = 1'000'000'000;  // microseconds; any time will do
constexpr std::int64_t kSequenceCapacity = terminal::kSequenceCapacity;

bool Same(const InputEvent& a, const InputEvent& b) {
  return a.kind == b.kind && a.key.character == b.key.character &&
         a.key.scanCode == b.key.scanCode && a.value == b.value;
}

// The machine takes every event as soon as it is decoded.
void Drain(InputQueue& queue, std::vector<InputEvent>& events) {
  while (queue.count > 0) events.push_back(queue.pop());
}

void RequireSettled(const KeyDecoder& d) {
  Require(d.state == terminal::DecoderState::Ground && d.length == 0,
          "the end of the input settles the decoder");
  Require(terminal::PendingDeadline(d) == -1, "nothing settled is pending");
}

struct Piece {
  std::size_t end;      // the bytes up to here
  std::int64_t before;  // microseconds between the last piece and this one
};

// Feeds the pieces as the terminal machine reads them: byte by byte, the
// events taken at once, and the clock looked at after each read.
std::vector<InputEvent> Decode(const std::string& bytes, const std::vector<Piece>& pieces) {
  KeyDecoder d;
  InputQueue queue;
  std::vector<InputEvent> events;
  std::int64_t now = kStart;
  std::size_t next = 0;
  for (const Piece& piece : pieces) {
    now += piece.before;
    for (; next < piece.end; ++next) {
      FeedByte(d, static_cast<std::uint8_t>(bytes[next]), now, queue);
      Drain(queue, events);
      Require(d.length >= 0 && d.length <= kSequenceCapacity, "a sequence keeps within its store");
    }
    terminal::Tick(d, now, queue);
    Drain(queue, events);
  }
  FlushPending(d, queue);
  Drain(queue, events);
  RequireSettled(d);
  return events;
}

}  // namespace
}  // namespace logarix::fuzz

using namespace logarix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const bool slow = provider.ConsumeBool();  // gaps beyond the Esc delay
  const std::size_t cuts = provider.ConsumeIntegralInRange<std::size_t>(0, 16);
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < cuts; ++i) ends.push_back(provider.ConsumeIntegral<std::uint16_t>());
  std::vector<std::int64_t> gaps;
  for (std::size_t i = 0; i < cuts; ++i)
    gaps.push_back(provider.ConsumeIntegralInRange<std::int64_t>(0, slow ? 2'000'000 : 2'000));
  const std::string bytes = provider.ConsumeRemainingBytesAsString();

  // The pieces in order, within the bytes, the last one ending with them.
  std::vector<fuzz::Piece> pieces;
  std::size_t last = 0;
  for (std::size_t i = 0; i < cuts; ++i) {
    const std::size_t end = bytes.empty() ? 0 : ends[i] % (bytes.size() + 1);
    if (end < last) continue;
    pieces.push_back({end, gaps[i]});
    last = end;
  }
  pieces.push_back({bytes.size(), 0});

  const std::vector<terminal::InputEvent> split = fuzz::Decode(bytes, pieces);
  if (slow) return 0;  // the timing decides, and any outcome may be right
  // Within a few milliseconds in all, nothing times out and no Esc stands
  // alone: the split must not matter.
  const std::vector<terminal::InputEvent> whole = fuzz::Decode(bytes, {{bytes.size(), 0}});
  fuzz::Require(split.size() == whole.size(), "as many events however the bytes are split");
  for (std::size_t i = 0; i < whole.size(); ++i)
    fuzz::Require(fuzz::Same(split[i], whole[i]), "the same events however the bytes are split");
  return 0;
}
