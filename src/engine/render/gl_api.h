// The OpenGL entry points the renderer and the GUI pass call: libepoxy's
// loader for the desktop's GL 3.3 core context, the GLES 3.0 headers for the
// browser's WebGL 2 context (the shaders are written for both).
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
