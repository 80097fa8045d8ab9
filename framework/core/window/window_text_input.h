// What the window asks of text input, which stands above it: whether the
// input method is in use when the window turns it off, and dropping the
// text-input handles when the window ends. Defined in core/text_input/.
#pragma once

// 1 once text input has handled an input-method message.
int IsImeInUse();
// Frees every text-input handle and its edit buffer.
int DeleteAllTextInputHandles();
