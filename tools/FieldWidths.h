// The width a dBase type letter requires in a record: 8 for dates and the
// 8-byte codes, 1 for logicals, 10 for memo block numbers, 4 for integers;
// 0 for letters whose width is chosen (C, N, F and unknown letters).
#pragma once

inline int FixedWidth(char letter) {
  switch (letter) {
    case 'D': return 8;
    case 'L': return 1;
    case 'M': case 'B': case 'G': return 10;
    case 'I': case '+': return 4;
    case 'O': case '@': return 8;
    default: return 0;
  }
}
