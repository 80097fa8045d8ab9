// Reading and clearing OpenGL's out-of-memory flag.
#include "d3d9/gl_errors.h"

namespace wqplat {

bool TakeGlOutOfMemory() {
  bool out_of_memory = false;
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
    if (error == GL_OUT_OF_MEMORY) out_of_memory = true;
  }
  return out_of_memory;
}

}  // namespace wqplat
