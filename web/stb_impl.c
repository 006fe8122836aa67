/* The stb implementations of the web build (the desktop build links Debian's
   libstb): PNG and JPEG reading for textures, PNG writing for screenshots. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
