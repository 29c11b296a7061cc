#include "export/eps_capture.h"

#include <GL/gl.h>
#include <gl2ps.h>
#include <unistd.h>

#include <array>
#include <cstdio>

namespace brisel {
namespace {

// gl2ps counts its feedback buffer in floats.
constexpr GLint kBufferStep = 1048576;

// One try at the page with a feedback buffer of `bufferSize` floats: the
// gl2ps status of its end, or GL2PS_ERROR when it could not begin.
GLint WritePage(const std::string& fileName, std::array<GLint, 4> viewport, GLint bufferSize, FILE* file,
                const std::function<void()>& paint) {
  const GLint begun = gl2psBeginPage(fileName.c_str(), "Capture", viewport.data(), GL2PS_EPS,
                                     GL2PS_SIMPLE_SORT, GL2PS_DRAW_BACKGROUND | GL2PS_NO_PS3_SHADING, GL_RGBA,
                                     0, nullptr, 0, 0, 0, bufferSize, file, fileName.c_str());
  if (begun != GL2PS_SUCCESS) return GL2PS_ERROR;
  gl2psPointSize(3.0f);
  paint();
  return gl2psEndPage();
}

// Back to an empty file, so that a try after an overflow writes the only page.
bool Emptied(FILE* file) {
  std::rewind(file);
  return ftruncate(fileno(file), 0) == 0;
}

}  // namespace

EpsCaptureStatus CaptureEps(const std::string& fileName, int width, int height,
                            const std::function<void()>& paint) {
  FILE* file = std::fopen(fileName.c_str(), "w");
  if (file == nullptr) return EpsCaptureStatus::CannotOpen;
  GLint state = GL2PS_OVERFLOW;
  for (GLint bufferSize = kBufferStep; state == GL2PS_OVERFLOW; bufferSize += kBufferStep) {
    state = Emptied(file) ? WritePage(fileName, {0, 0, width, height}, bufferSize, file, paint) : GL2PS_ERROR;
  }
  const bool closed = std::fclose(file) == 0;
  return state == GL2PS_SUCCESS && closed ? EpsCaptureStatus::Written : EpsCaptureStatus::Failed;
}

std::string EpsOpenFailureText(const std::string& fileName) {
  return "Unable to open file " + fileName + " for writing\n";
}

}  // namespace brisel
