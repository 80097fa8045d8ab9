// Translating Direct3D 9 state values into OpenGL's.
#include "d3d9/gl_state_names.h"

namespace wqplat {

// Vertex counts follow each primitive list's sharing. For example, 4 triangles take 12 vertices as
// a list but 6 as a strip or fan, and 4 lines take 8 as a list but 5 as a strip. The cap is
// checked first, so `primitives * 3` stays within UINT.
bool ShapeOf(D_D3DPRIMITIVETYPE type, UINT primitives, PrimitiveShape* shape) {
  // A larger count would have the draw read far past the caller's vertices.
  if (primitives > kMaxPrimitiveCount) return false;
  switch (type) {
    case D_D3DPT_POINTLIST: *shape = {GL_POINTS, primitives}; return true;
    case D_D3DPT_LINELIST: *shape = {GL_LINES, primitives * 2}; return true;
    case D_D3DPT_LINESTRIP: *shape = {GL_LINE_STRIP, primitives + 1}; return true;
    case D_D3DPT_TRIANGLELIST: *shape = {GL_TRIANGLES, primitives * 3}; return true;
    case D_D3DPT_TRIANGLESTRIP: *shape = {GL_TRIANGLE_STRIP, primitives + 2}; return true;
    case D_D3DPT_TRIANGLEFAN: *shape = {GL_TRIANGLE_FAN, primitives + 2}; return true;
    default: return false;
  }
}

GLenum BlendFactor(DWORD blend, bool target_has_alpha) {
  // A target without alpha reads destination alpha as 1, so DESTALPHA becomes ONE and INVDESTALPHA
  // becomes ZERO before the general table applies.
  if (!target_has_alpha) {
    // min(source alpha, 1 - 1) is 0.
    if (blend == D_D3DBLEND_DESTALPHA) return GL_ONE;
    if (blend == D_D3DBLEND_INVDESTALPHA || blend == D_D3DBLEND_SRCALPHASAT) return GL_ZERO;
  }
  switch (blend) {
    case D_D3DBLEND_ZERO: return GL_ZERO;
    case D_D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D_D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D_D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D_D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D_D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D_D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D_D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D_D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D_D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    // D3DBLEND_ONE and any unlisted value, the BOTH* pairs included, land here.
    default: return GL_ONE;
  }
}

GLenum BlendEquation(DWORD op) {
  switch (op) {
    case D_D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D_D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D_D3DBLENDOP_MIN: return GL_MIN;
    case D_D3DBLENDOP_MAX: return GL_MAX;
    // D3DBLENDOP_ADD and any unknown operation add.
    default: return GL_FUNC_ADD;
  }
}

GLenum Comparison(DWORD function) {
  switch (function) {
    case D_D3DCMP_NEVER: return GL_NEVER;
    case D_D3DCMP_LESS: return GL_LESS;
    case D_D3DCMP_EQUAL: return GL_EQUAL;
    case D_D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D_D3DCMP_GREATER: return GL_GREATER;
    case D_D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D_D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    // D3DCMP_ALWAYS and unknown functions pass every fragment.
    default: return GL_ALWAYS;
  }
}

GLint AddressMode(DWORD address) {
  switch (address) {
    case D_D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D_D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D_D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    // MIRRORONCE shares plain edge clamping here.
    case D_D3DTADDRESS_MIRRORONCE: return GL_CLAMP_TO_EDGE;
    // WRAP and unknown modes repeat.
    default: return GL_REPEAT;
  }
}

GLint MinFilter(DWORD min_filter, DWORD mip_filter) {
  // Any minification filter from LINEAR upward, ANISOTROPIC included, counts as linear. For
  // example, LINEAR with mip POINT gives GL_LINEAR_MIPMAP_NEAREST, and a mip filter of NONE gives
  // no mipmapping.
  bool linear = min_filter >= D_D3DTEXF_LINEAR;
  switch (mip_filter) {
    case D_D3DTEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D_D3DTEXF_LINEAR:
    case D_D3DTEXF_ANISOTROPIC: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default: return linear ? GL_LINEAR : GL_NEAREST;
  }
}

// The alpha byte is highest, then red, green and blue. For example, 0x80FF0000 gives (1, 0, 0,
// about 0.502).
void ArgbToFloats(D_D3DCOLOR color, float* rgba) {
  rgba[0] = ((color >> 16) & 0xFF) / 255.0f;
  rgba[1] = ((color >> 8) & 0xFF) / 255.0f;
  rgba[2] = (color & 0xFF) / 255.0f;
  rgba[3] = (color >> 24) / 255.0f;
}

}  // namespace wqplat
