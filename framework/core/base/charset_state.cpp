// The character set class of the system's strings, and the check that the
// compiler wrote its narrow literals in that set.
#include "core/base/charset_state.h"

// Every narrow literal is Shift-JIS (code page 932), the bytes the system
// logs, names files with and compares; a compiler that wrote them in any
// other character set fails here. The second byte of 表 is a backslash.
static_assert(sizeof("表示") == 5 && "表示"[0] == '\x95' && "表示"[1] == '\x5C' && "表示"[2] == '\x8E' &&
                  "表示"[3] == '\xA6',
              "narrow literals must be compiled in code page 932");

namespace {
int g_charSetClass = 1;
}

int GetCharSetClass() { return g_charSetClass; }

void SetCharSetClass(int charSetClass) { g_charSetClass = charSetClass; }
