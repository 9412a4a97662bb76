// The freeglut back-end: the window thread.
//
// Implements: the one window "Untitled", created at 1024 x 552 and then
// always the size of the newest frame (640 x 400 before the program sets its
// screen mode, 640 x 480 after); other sizes are refused by resizing it back.
// Frames are drawn with glDrawPixels (OpenGL 1.x, BGRA bytes, one window pixel
// per frame pixel) straight from the frame mailbox: a new frame redraws only
// the text rows whose stamps differ from what is shown, an exposure the whole
// picture. Where GLX_MESA_copy_sub_buffer is offered, the rows are drawn into
// the back buffer, which keeps the picture, and only they are copied to the
// window; elsewhere they are drawn into the front buffer. Every key
// comes from the second X connection, drained here so that the window thread
// stays the key queues' only writer; freeglut's key callbacks are not used.
// Failure boxes are drawn over the frame and answered with keys or the left
// mouse button. Closing the window, or its destruction by another client,
// ends the process at once with exit code 0.
//
// The thread sleeps in poll() on freeglut's connection, the second connection
// and the host's wakeup until one of them has something, so that an idle
// window costs nothing and keys are read the moment they arrive.
//
// Lacks: full screen, scaling of the picture, mouse input for the program,
// menus, and more than one window.
#include "runtime/window/glut_window.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/exit_codes.h"
#include "runtime/palette.h"
#include "runtime/window/x_errors.h"

namespace rt::window {
namespace {

constexpr int INITIAL_WIDTH = 1024;
constexpr int INITIAL_HEIGHT = 552;
const char* const WINDOW_TITLE = "Untitled";

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// freeglut's callbacks carry no context of their own.
struct WindowThread {
  const WindowParts* parts = nullptr;
  int error_exit_code = EXIT_NO_WINDOW;  // start_glut sets it
  bool window_gone = false;
  Size wanted{INITIAL_WIDTH, INITIAL_HEIGHT};
  Size actual{INITIAL_WIDTH, INITIAL_HEIGHT};
  int window = 0;
  Display* display = nullptr;  // freeglut's connection
  GLXDrawable drawable = 0;
  // Null where the extension is missing: then the window is drawn in its
  // front buffer.
  PFNGLXCOPYSUBBUFFERMESAPROC copy_sub_buffer = nullptr;
  // Set whenever freeglut was handed work (a redisplay, a new size) that only
  // its next round of event processing does.
  bool glut_work = false;
  // Whether the buffers were made or drawn in since they were last swapped,
  // and so have the window's size as it was then. Making the context current
  // on the new window made them.
  bool drawn_since_swap = true;
  bool box_on_view = false;
  // What the window shows: the size and the row stamps of the frame drawn
  // last, none while a failure box stands over it.
  Size shown;
  std::vector<std::uint64_t> shown_stamps;
  Frame composite;  // the frame with a failure box drawn on it, only while one is open
};
WindowThread state;

void redisplay() {
  glutPostRedisplay();
  state.glut_work = true;
}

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
  RuntimeForHosts& runtime = state.parts->runtime;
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
    redisplay();
  }
}

void on_mouse(int button, int button_state, int x, int y) {
  if (button != GLUT_LEFT_BUTTON || button_state != GLUT_DOWN) return;
  FailureDesk& failures = state.parts->host.failures();
  const FailureBox* box = failures.open_box();
  if (box == nullptr) return;
  const Size shown = state.shown;
  if (const std::optional<bool> answer = box->answer_for_click(shown.width, shown.height, x, y)) {
    failures.answer(*answer);
    redisplay();
  }
}

// Rows [first_row, first_row + row_count) of the picture, at the same rows
// of the window. The projection puts (0, 0) at the top left; with the zoom of
// -1 the rows go downwards from there, top row first.
void draw_pixels(const Frame& picture, int first_row, int row_count) {
  glPixelStorei(GL_UNPACK_SKIP_ROWS, first_row);
  glRasterPos2i(0, first_row);
  glDrawPixels(picture.width, row_count, GL_BGRA, GL_UNSIGNED_BYTE, picture.pixels.data());
}

// Mesa keeps a texture of each of the last few images drawn from their first
// row, to draw them again faster; the picture changes every time, so those
// are only memory, a frame's worth each for whole pictures. Drawn from its
// second text row on, an image is not kept.
void paint_rows(const Frame& picture, int first_row, int row_count) {
  state.drawn_since_swap = true;
  const auto row_height = static_cast<int>(Frame::ROW_HEIGHT);
  if (first_row == 0 && row_count > row_height) {
    draw_pixels(picture, 0, row_height);
    first_row = row_height;
    row_count -= row_height;
  }
  draw_pixels(picture, first_row, row_count);
}

// Shows rows drawn into the back buffer: only they go to the X server. GLX
// counts rows from the bottom of the window.
void push_rows(int first_row, int row_count) {
  if (state.copy_sub_buffer == nullptr) return;
  state.copy_sub_buffer(state.display, state.drawable, 0, state.actual.height - first_row - row_count,
                        state.actual.width, row_count);
}

// Makes what was drawn visible where it is drawn in the front buffer.
void finish_painting() {
  if (state.copy_sub_buffer == nullptr) glFlush();
}

// The whole picture, for a window whose contents are lost or stale.
void paint_whole(const Frame& picture, bool stamps_hold) {
  const Size size{picture.width, picture.height};
  if (size != state.actual) {
    glClear(GL_COLOR_BUFFER_BIT);
    state.drawn_since_swap = true;
  }
  if (!picture.pixels.empty()) paint_rows(picture, 0, picture.height);
  push_rows(0, state.actual.height);
  finish_painting();
  state.shown = size;
  if (stamps_hold) {
    state.shown_stamps = picture.row_stamps;
  } else {
    state.shown_stamps.clear();
  }
}

// A new frame over the one on view: only the text rows whose stamps changed
// are drawn, each run of them with one call. At the prompt that is the
// countdown and the echo, a fifteenth of the picture, which keeps an idle
// prompt cheap also where OpenGL is rendered in software.
void paint_changes(const Frame& picture) {
  if (Size{picture.width, picture.height} != state.shown || picture.row_stamps.empty() ||
      state.shown_stamps.size() != picture.row_stamps.size()) {
    paint_whole(picture, true);
    return;
  }
  const std::vector<RowRun> runs = rows_to_redraw(picture, state.shown_stamps);
  const auto row_height = static_cast<int>(Frame::ROW_HEIGHT);
  for (const RowRun& run : runs) {
    const int first = static_cast<int>(run.first) * row_height;
    const int count = static_cast<int>(run.count) * row_height;
    paint_rows(picture, first, count);
    push_rows(first, count);
  }
  if (!runs.empty()) finish_painting();
}

const Frame& with_box(const Frame& frame, const FailureBox& box) {
  state.composite = frame;
  if (state.composite.pixels.empty()) {
    // No frame yet: the box stands on a black screen of the window's size.
    const Size size = state.actual;
    state.composite = {size.width, size.height, {}, {}};
    state.composite.pixels.assign(
        static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), PALETTE[0]);
  }
  box.draw(state.composite);
  return state.composite;
}

// Mesa's software rasteriser learns a new window size only from a buffer
// swap, which copy_sub_buffer is not: without one it would go on drawing and
// copying at the old size. So before the window is resized the back buffer
// is swapped once, while it still has the window's size; it holds the
// picture on view, so the swap shows nothing new. Nothing is drawn until the
// new size has come back, and then the buffers are made at that size. Buffers
// not drawn in since the last swap are made afresh anyway, and a second swap
// could meet a window that is already smaller than they are.
void before_resize() {
  if (state.copy_sub_buffer == nullptr || !state.drawn_since_swap) return;
  glXSwapBuffers(state.display, state.drawable);
  state.drawn_since_swap = false;
}

// A frame of another size than the window's first resizes the window; the
// new size brings a redisplay of its own. True while the window is not at
// the frame's size, when nothing is to be painted.
bool follow_frame_size(const Frame& frame) {
  const Size size{frame.width, frame.height};
  if (frame.pixels.empty()) return false;
  if (size != state.wanted) {
    state.wanted = size;
    before_resize();
    glutReshapeWindow(size.width, size.height);
    state.glut_work = true;
  }
  return size != state.actual;
}

// Called for every exposure of the window as well as for the redraws asked
// for here, which freeglut does not tell apart: always the whole picture, of
// the newest frame there is. A frame that first resizes the window is painted
// once, at its size, when the resize comes back.
void on_display() {
  FrameMailbox& frames = state.parts->host.frames();
  frames.take();
  const Frame& frame = frames.latest();
  if (follow_frame_size(frame)) return;
  const FailureBox* box = state.parts->host.failures().open_box();
  state.box_on_view = box != nullptr;
  if (box == nullptr) {
    state.composite = Frame{};  // frees it
    paint_whole(frame, true);
  } else {
    paint_whole(with_box(frame, *box), false);
  }
}

void on_reshape(int width, int height) {
  state.actual = {width, height};
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Top left at (0, 0): the bottom edge is at `height`, the top at 0.
  glOrtho(0, width, height, 0, -1, 1);  // NOLINT(readability-suspicious-call-argument)
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The user cannot resize the window: any other size is answered by
  // resizing it back to the screen's. A window that shrank gets no exposure,
  // and its back buffer is new: it is painted afresh.
  if (state.actual != state.wanted) {
    glutReshapeWindow(state.wanted.width, state.wanted.height);
    state.glut_work = true;
  } else {
    redisplay();
  }
}

void on_close() {
  state.parts->end.claim(0);
  state.parts->runtime.request_stop();
  state.window_gone = true;
  glutLeaveMainLoop();
}

// What the other threads handed over since the last look: keys from the
// second connection, a failure box opened or closed, a new frame.
void look_for_work() {
  if (!state.parts->keys.drain(deliver)) {
    // Destroyed by another client: the same end as a close.
    on_close();
    return;
  }
  FrameMailbox& frames = state.parts->host.frames();
  const bool box_open = state.parts->host.failures().open_box() != nullptr;
  if (box_open != state.box_on_view) {
    redisplay();
  } else if (frames.take()) {
    if (follow_frame_size(frames.latest())) return;
    if (box_open) {
      redisplay();
    } else {
      glutSetWindow(state.window);
      paint_changes(frames.latest());
    }
  }
}

// freeglut's connection may hold events that Xlib has read already (any round
// trip reads them), which poll() would not see.
bool glut_events_queued() { return XPending(state.display) > 0; }

void run_event_loop() {
  Wakeup& wakeup = state.parts->host.window_wakeup();
  std::array<pollfd, 3> sources{{{ConnectionNumber(state.display), POLLIN, 0},
                                 {state.parts->keys.descriptor(), POLLIN, 0},
                                 {wakeup.fd(), POLLIN, 0}}};
  for (;;) {
    // Emptied before looking, so that whatever is handed over while we look
    // wakes the next poll.
    wakeup.clear();
    look_for_work();
    if (state.window_gone) return;
    do {
      state.glut_work = false;
      glutMainLoopEvent();
    } while (state.glut_work && !state.window_gone);
    if (state.window_gone || state.parts->end.exit_code()) return;
    if (glut_events_queued()) continue;
    // The key connection was drained above; whatever comes now is on its socket.
    if (poll(sources.data(), sources.size(), -1) < 0 && errno != EINTR) {
      std::perror("poll");
      _exit(state.error_exit_code);
    }
  }
}

void register_callbacks() {
  glutDisplayFunc(on_display);
  glutReshapeFunc(on_reshape);
  glutMouseFunc(on_mouse);
  glutCloseFunc(on_close);
}

bool offers_extension(const char* extensions, const char* name) {
  const std::size_t length = std::strlen(name);
  for (const char* at = extensions; at != nullptr && (at = std::strstr(at, name)) != nullptr; at += length) {
    const bool starts = at == extensions || at[-1] == ' ';
    const bool ends = at[length] == ' ' || at[length] == '\0';
    if (starts && ends) return true;
  }
  return false;
}

// Rows copied from the back buffer where the server and library offer it,
// else every drawing goes to the front buffer, as in a single-buffered window.
void choose_buffer() {
  const char* extensions = glXQueryExtensionsString(state.display, DefaultScreen(state.display));
  if (offers_extension(extensions, "GLX_MESA_copy_sub_buffer")) {
    // GLX hands out every entry point as one generic function pointer, and
    // names them in GLubyte strings: the casts are its interface.
    // NOLINTBEGIN(*-reinterpret-cast)
    state.copy_sub_buffer = reinterpret_cast<PFNGLXCOPYSUBBUFFERMESAPROC>(
        glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
    // NOLINTEND(*-reinterpret-cast)
  }
  glDrawBuffer(state.copy_sub_buffer != nullptr ? GL_BACK : GL_FRONT);
}

void prepare_drawing() {
  glClearColor(0.0F, 0.0F, 0.0F, 1.0F);
  glPixelZoom(1.0F, -1.0F);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace

bool ProcessEnd::claim(int exit_code) {
  int expected = NOT_YET;
  const bool claimed = code_.compare_exchange_strong(expected, exit_code, std::memory_order_acq_rel);
  if (claimed) {
    code_.notify_all();
    window_.notify();
  }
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
  std::array<char*, 2> argv{program_invocation_short_name, nullptr};
  glutInitErrorFunc(on_glut_error);
  glutInit(&argc, argv.data());
  // Leaving the loop must return here rather than call exit() from inside
  // freeglut: the process ends in run_in_window's own way.
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
}

int run_glut_window(const WindowParts& parts) {
  state.parts = &parts;
  // Double-buffered, and the buffers never swapped: the back buffer keeps the
  // picture, so that a frame costs only its changed rows, and each run of rows
  // is drawn whole from a finished frame before it is copied to the window,
  // so that the window never shows half a row.
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
  glutInitWindowSize(INITIAL_WIDTH, INITIAL_HEIGHT);
  state.window = glutCreateWindow(WINDOW_TITLE);
  register_callbacks();
  prepare_drawing();

  // The new window's context is current: its connection and window are the
  // ones freeglut uses. The second connection names the window, so it must
  // exist on the server.
  state.display = glXGetCurrentDisplay();
  state.drawable = glXGetCurrentDrawable();
  choose_buffer();
  XSync(state.display, False);
  parts.keys.watch(state.drawable);

  run_event_loop();
  // As glutMainLoop does when it returns: freeglut takes its window and
  // connection down here, on its own thread.
  glutExit();
  return parts.end.exit_code().value_or(0);
}

}  // namespace rt::window
