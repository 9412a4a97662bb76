// The run-time's work for one frame of the command editor, against a plain
// copy of the bytes that frame moves: restoring the saved page, the echo, the
// countdown, and turning the page into a 32-bit frame; and the whole way of
// that frame to the window: built in the mailbox, posted, taken, and
// compared with what the window shows.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/api.h"
#include "runtime/frame_builder.h"
#include "runtime/runtime.h"
#include "runtime/window/frame_mailbox.h"
#include "tests/support/fake_host.h"

namespace {

const std::string ECHO(78, 'W');
// Two readings, so that each frame has a countdown to convert anew.
const std::string COUNTDOWNS[] = {"   9:59.984", "   9:59.951"};

template <typename BuildFrame>
void editor_frames(benchmark::State& state, BuildFrame build) {
  rt::testing::FakeHost host;
  rt::Runtime runtime(host);
  rt::set_screen_mode(rt::SCREEN_MODE_640X480_16);
  for (int row = 1; row <= 22; ++row) rt::print_string(std::string(74, 'x'), true);
  rt::print_string("> ", false);
  rt::copy_page(0, 1);
  std::size_t frame_number = 0;
  for (auto _ : state) {
    rt::copy_page(1, 0);
    rt::locate_cursor(22, 3);
    rt::break_line_if_no_room(ECHO);
    rt::print_string(ECHO, false);
    rt::print_string("", true);
    rt::locate_cursor(2, 32);
    rt::print_string(COUNTDOWNS[frame_number++ % 2], true);
    const rt::Frame& frame = build(runtime.screen().displayed());
    benchmark::DoNotOptimize(frame.pixels.data());
    benchmark::ClobberMemory();
  }
}

// What the run-time does: only the words that changed are converted.
void BM_EditorFrame(benchmark::State& state) {
  rt::FrameBuilder frames;
  editor_frames(state, [&](const rt::Page& page) -> const rt::Frame& { return frames.build(page); });
}
BENCHMARK(BM_EditorFrame);

// For comparison: every pixel converted in every frame.
void BM_EditorFrameFullConversion(benchmark::State& state) {
  rt::Frame frame;
  editor_frames(state, [&](const rt::Page& page) -> const rt::Frame& {
    rt::build_frame(page, frame);
    return frame;
  });
}
BENCHMARK(BM_EditorFrameFullConversion);

// The whole frame path as the window host runs it: the frame built in the
// mailbox's presenter buffer, posted, taken by the window thread, and its rows
// compared with the ones the window shows.
void BM_EditorFramePath(benchmark::State& state) {
  rt::FrameBuilder frames;
  rt::window::FrameMailbox mailbox;
  std::vector<std::uint64_t> shown;
  std::size_t rows_drawn = 0;
  editor_frames(state, [&](const rt::Page& page) -> const rt::Frame& {
    rt::Frame& frame = mailbox.back();
    frames.build_into(page, frame);
    mailbox.post(frame);
    mailbox.take();
    for (const rt::window::RowRun& run : rt::window::rows_to_redraw(mailbox.latest(), shown))
      rows_drawn += run.count;
    return mailbox.latest();
  });
  state.counters["rows drawn a frame"] =
      benchmark::Counter(static_cast<double>(rows_drawn), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EditorFramePath);

// The same bytes moved by memcpy: the page's restore and the frame's pixels.
void BM_MemcpySameBytes(benchmark::State& state) {
  constexpr std::size_t PAGE_BYTES = std::size_t{640} * 480;
  constexpr std::size_t FRAME_BYTES = PAGE_BYTES * 4;
  std::vector<unsigned char> saved(PAGE_BYTES, 1);
  std::vector<unsigned char> page(PAGE_BYTES);
  std::vector<unsigned char> source(FRAME_BYTES, 2);
  std::vector<unsigned char> frame(FRAME_BYTES);
  for (auto _ : state) {
    std::memcpy(page.data(), saved.data(), PAGE_BYTES);
    std::memcpy(frame.data(), source.data(), FRAME_BYTES);
    benchmark::DoNotOptimize(frame.data());
    benchmark::DoNotOptimize(page.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpySameBytes);

}  // namespace
