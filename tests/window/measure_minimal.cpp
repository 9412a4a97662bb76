// The reference for start-up and memory: about the least a freeglut program
// can be that opens a window and shows one 640 x 480 frame with glDrawPixels.
// Built and started by measure.sh beside the game, never part of it.
#include <GL/freeglut.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr std::uint32_t LIGHT_GREY = 0xFFAAAAAAU;
std::vector<std::uint32_t> pixels(static_cast<std::size_t>(WIDTH) * HEIGHT, LIGHT_GREY);

void display() {
  glDrawPixels(WIDTH, HEIGHT, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
  glFlush();
}

}  // namespace

int main(int argc, char** argv) {
  // As the game does: Mesa's software renderer on one thread, which starts
  // faster and keeps less memory than one thread per core.
  setenv("LP_NUM_THREADS", "0", 0);
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGBA | GLUT_SINGLE);
  glutInitWindowSize(WIDTH, HEIGHT);
  glutCreateWindow("Minimal");
  glutDisplayFunc(display);
  glutMainLoop();
}
