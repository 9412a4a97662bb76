// The freeglut back-end: the window thread.
//
// Implements: the one window "Untitled", created at 1024 x 552 and then
// always the size of the newest frame (640 x 400 before the program sets its
// screen mode, 640 x 480 after); other sizes are refused by resizing it back.
// Frames are drawn with glDrawPixels (OpenGL 1.x, BGRA bytes, one window pixel
// per frame pixel) into a single-buffered window: a new frame redraws only the
// text rows in which it differs from what is shown, an exposure the whole
// picture. Every key comes from the second X connection, drained here so
// that the window thread stays the key queues' only writer; freeglut's key
// callbacks are not used. Failure boxes are drawn over the frame and answered
// with keys or the left mouse button.
// Closing the window, or its destruction by another client, ends the process
// at once with exit code 0.
//
// Lacks: full screen, scaling of the picture, mouse input for the program,
// menus, and more than one window.
#include "runtime/window/glut_window.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "runtime/palette.h"
#include "runtime/window/x_errors.h"

namespace rt::window {
namespace {

constexpr int INITIAL_WIDTH = 1024;
constexpr int INITIAL_HEIGHT = 552;
// freeglut sleeps in select() with no timeout while no timer is pending, so a
// timer always runs: it is how this thread notices new frames, failure boxes,
// the second connection's keys and the end. 5 ms keeps Pause's delay short.
constexpr int TICK_MS = 5;
const char* const WINDOW_TITLE = "Untitled";
// New frames are compared with what the window shows a text row at a time.
constexpr std::size_t BAND_HEIGHT = Page::CELL_HEIGHT;

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// freeglut's callbacks carry no context of their own.
struct WindowThread {
  const WindowParts* parts = nullptr;
  int error_exit_code = 1;
  bool window_gone = false;
  Size wanted{INITIAL_WIDTH, INITIAL_HEIGHT};
  Size actual{INITIAL_WIDTH, INITIAL_HEIGHT};
  int window = 0;
  bool box_on_view = false;
  Frame shown;      // what the window shows
  Frame composite;  // the frame with a failure box drawn on it
};
WindowThread state;

void on_glut_error(const char* format, va_list arguments) {
  // freeglut cannot open its connection, or finds no GLX, because the server
  // has just gone: the same end as losing it later.
  if (x_server_gone()) end_for_lost_display();
  std::fputs("freeglut: ", stderr);
  std::vfprintf(stderr, format, arguments);
  std::fputs("\n", stderr);
  std::fflush(nullptr);
  // Not exit(): the other threads are running, and the process's teardown
  // must not pull the run-time away from under them.
  _exit(state.error_exit_code);
}

void deliver(const KeyStroke& stroke) {
  Runtime& runtime = state.parts->runtime;
  FailureDesk& failures = state.parts->host.failures();
  const FailureBox* box = failures.open_box();
  if (box == nullptr) {
    runtime.deliver_key(stroke);
    return;
  }
  // While a box is open the keys are the box's; only Ctrl+Break still stops.
  if (translate_key(stroke).action == KeyMeaning::Action::BREAK) {
    runtime.request_stop();
  } else if (const std::optional<bool> answer = box->answer_for_key(stroke)) {
    failures.answer(*answer);
    glutPostRedisplay();
  }
}

void on_mouse(int button, int button_state, int x, int y) {
  if (button != GLUT_LEFT_BUTTON || button_state != GLUT_DOWN) return;
  FailureDesk& failures = state.parts->host.failures();
  const FailureBox* box = failures.open_box();
  if (box == nullptr) return;
  const Frame& shown = state.shown;
  if (const std::optional<bool> answer = box->answer_for_click(shown.width, shown.height, x, y)) {
    failures.answer(*answer);
    glutPostRedisplay();
  }
}

// Rows [first_row, first_row + row_count) of the picture, at the same rows
// of the window. The projection puts (0, 0) at the top left; with the zoom of
// -1 the rows go downwards from there, top row first.
void paint_rows(const Frame& picture, int first_row, int row_count) {
  glPixelStorei(GL_UNPACK_SKIP_ROWS, first_row);
  glRasterPos2i(0, first_row);
  glDrawPixels(picture.width, row_count, GL_BGRA, GL_UNSIGNED_BYTE, picture.pixels.data());
}

// The whole picture, for a window whose contents are lost or stale.
void paint_whole(const Frame& picture) {
  const Size size{picture.width, picture.height};
  if (size != state.actual) glClear(GL_COLOR_BUFFER_BIT);
  if (!picture.pixels.empty()) paint_rows(picture, 0, picture.height);
  glFlush();
  state.shown = picture;
}

bool band_differs(const Frame& picture, const Frame& shown, std::size_t band) {
  const auto first =
      static_cast<std::ptrdiff_t>(band * BAND_HEIGHT * static_cast<std::size_t>(picture.width));
  const auto length = static_cast<std::ptrdiff_t>(BAND_HEIGHT * static_cast<std::size_t>(picture.width));
  return !std::equal(picture.pixels.begin() + first, picture.pixels.begin() + first + length,
                     shown.pixels.begin() + first);
}

// A new frame over the one on view: only the text rows that changed are
// drawn, each run of them with one call. At the prompt that is the countdown
// and the echo, a fifteenth of the picture, which keeps an idle prompt cheap
// also where OpenGL is rendered in software.
void paint_changes(const Frame& picture) {
  Frame& shown = state.shown;
  if (picture.width != shown.width || picture.height != shown.height || picture.height % BAND_HEIGHT != 0) {
    paint_whole(picture);
    return;
  }
  const std::size_t bands = static_cast<std::size_t>(picture.height) / BAND_HEIGHT;
  const std::size_t band_pixels = BAND_HEIGHT * static_cast<std::size_t>(picture.width);
  std::size_t run_start = 0;
  bool in_run = false;
  for (std::size_t band = 0; band <= bands; ++band) {
    const bool changed = band < bands && band_differs(picture, shown, band);
    if (changed) {
      std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(band * band_pixels), band_pixels,
                  shown.pixels.begin() + static_cast<std::ptrdiff_t>(band * band_pixels));
      if (!in_run) run_start = band;
      in_run = true;
    } else if (in_run) {
      paint_rows(picture, static_cast<int>(run_start * BAND_HEIGHT),
                 static_cast<int>((band - run_start) * BAND_HEIGHT));
      in_run = false;
    }
  }
  glFlush();
}

const Frame& with_box(const Frame& frame, const FailureBox& box) {
  state.composite = frame;
  if (state.composite.pixels.empty()) {
    // No frame yet: the box stands on a black screen of the window's size.
    const Size size = state.actual;
    state.composite = {size.width, size.height, {}};
    state.composite.pixels.assign(
        static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), PALETTE[0]);
  }
  box.draw(state.composite);
  return state.composite;
}

// Called for every exposure of the window as well as for the redraws asked
// for here, which freeglut does not tell apart: always the whole picture.
void on_display() {
  const Frame& frame = state.parts->host.frames().latest();
  const FailureBox* box = state.parts->host.failures().open_box();
  state.box_on_view = box != nullptr;
  paint_whole(box == nullptr ? frame : with_box(frame, *box));
}

void on_reshape(int width, int height) {
  state.actual = {width, height};
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The user cannot resize the window: any other size is answered by
  // resizing it back to the screen's.
  if (state.actual != state.wanted) glutReshapeWindow(state.wanted.width, state.wanted.height);
}

void on_close() {
  state.parts->end.claim(0);
  state.parts->runtime.request_stop();
  state.window_gone = true;
  glutLeaveMainLoop();
}

void follow_frame_size(const Frame& frame) {
  const Size size{frame.width, frame.height};
  if (size == state.wanted) return;
  state.wanted = size;
  glutReshapeWindow(size.width, size.height);
}

void on_tick(int) {
  if (state.window_gone) return;
  if (state.parts->end.exit_code()) {
    glutLeaveMainLoop();
    return;
  }
  if (!state.parts->keys.drain(deliver)) {
    // Destroyed by another client: the same end as a close.
    on_close();
    return;
  }
  FrameMailbox& frames = state.parts->host.frames();
  const bool box_open = state.parts->host.failures().open_box() != nullptr;
  if (box_open != state.box_on_view) {
    glutPostRedisplay();
  } else if (frames.take()) {
    follow_frame_size(frames.latest());
    if (box_open) {
      glutPostRedisplay();
    } else {
      glutSetWindow(state.window);
      paint_changes(frames.latest());
    }
  }
  glutTimerFunc(TICK_MS, on_tick, 0);
}

void register_callbacks() {
  glutDisplayFunc(on_display);
  glutReshapeFunc(on_reshape);
  glutMouseFunc(on_mouse);
  glutCloseFunc(on_close);
  glutTimerFunc(TICK_MS, on_tick, 0);
}

void prepare_drawing() {
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glPixelZoom(1.0f, -1.0f);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace

bool ProcessEnd::claim(int exit_code) {
  int expected = NOT_YET;
  const bool claimed = code_.compare_exchange_strong(expected, exit_code, std::memory_order_acq_rel);
  if (claimed) code_.notify_all();
  return claimed;
}

std::optional<int> ProcessEnd::exit_code() const {
  const int code = code_.load(std::memory_order_acquire);
  if (code == NOT_YET) return std::nullopt;
  return code;
}

void start_glut(int exit_code) {
  state.error_exit_code = exit_code;
  int argc = 1;
  char* argv[] = {program_invocation_short_name, nullptr};
  glutInitErrorFunc(on_glut_error);
  glutInit(&argc, argv);
  // Leaving the loop must return here rather than call exit() from inside
  // freeglut: the process ends in run_in_window's own way.
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
}

int run_glut_window(const WindowParts& parts) {
  state.parts = &parts;
  // Single-buffered: the window keeps what was drawn, so that a frame costs
  // only its changed rows. Each run of rows is drawn whole from a finished
  // frame, so the window never shows half a row.
  glutInitDisplayMode(GLUT_RGBA | GLUT_SINGLE);
  glutInitWindowSize(INITIAL_WIDTH, INITIAL_HEIGHT);
  state.window = glutCreateWindow(WINDOW_TITLE);
  register_callbacks();
  prepare_drawing();

  // The new window's context is current: its connection and window are the
  // ones freeglut uses. The second connection names the window, so it must
  // exist on the server.
  Display* display = glXGetCurrentDisplay();
  XSync(display, False);
  parts.keys.watch(glXGetCurrentDrawable());

  glutMainLoop();
  return parts.end.exit_code().value_or(0);
}

}  // namespace rt::window
