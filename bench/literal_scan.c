/* The keyword case formatter written the literal way, in C: at every
 * candidate position every slot is tried from the top down, comparing
 * lower-cased characters. The yardstick for zorbic-format, which must give
 * the same bytes. Usage: literal-scan WORDS < source > formatted, where WORDS
 * holds the 768 slots one per line (an empty line for an empty slot). Lines
 * end at CR, LF, CR LF or NUL and are written with CR LF. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define SLOTS 768

static char words[SLOTS][41];
static size_t lengths[SLOTS];

static unsigned char lower(unsigned char c) {
  return ((c >= 0x41 && c <= 0x5A) || (c >= 0xC0 && c <= 0xDF)) ? c + 0x20 : c;
}

static unsigned char upper(unsigned char c) {
  return ((c >= 0x61 && c <= 0x7A) || c >= 0xE0) ? c - 0x20 : c;
}

static void format_line(const unsigned char* t, size_t n, FILE* out) {
  int in_string = 0, in_comment = 0;
  size_t p = 1;
  do {
    unsigned char c = n == 0 ? 0 : t[p - 1];
    unsigned char prev = p == 1 ? 0 : t[p - 2];
    int matched = 0;
    if (c == 0x22) in_string = !in_string;
    if (!in_string && !in_comment && c >= 0x41 && c <= 0x7A) {
      int k;
      for (k = SLOTS - 1; k >= 0; --k) {
        size_t len = lengths[k], i;
        int same = 1;
        if (len == 0 || n - (p - 1) < len) continue;
        for (i = 0; i < len && same; ++i) same = lower(t[p - 1 + i]) == lower((unsigned char)words[k][i]);
        if (!same || prev >= 0x41) continue;
        for (i = 0; i < len; ++i) putc(upper((unsigned char)words[k][i]), out);
        p += len - 1;
        if (len == 3 && lower(words[k][0]) == 'r' && lower(words[k][1]) == 'e' && lower(words[k][2]) == 'm')
          in_comment = 1;
        matched = 1;
        break;
      }
    }
    if (!matched && n != 0) putc(in_comment ? lower(c) : c, out);
    ++p;
  } while (p <= n);
  fputs("\r\n", out);
}

int main(int argc, char** argv) {
  FILE* table;
  unsigned char* text = NULL;
  size_t size = 0, capacity = 0, got, start, i;
  int slot = 0;
  char field[64];
  if (argc != 2 || (table = fopen(argv[1], "rb")) == NULL) return 2;
  while (slot < SLOTS && fgets(field, sizeof field, table) != NULL) {
    size_t len = strcspn(field, "\n");
    memcpy(words[slot], field, len);
    lengths[slot++] = len;
  }
  fclose(table);
  do {
    if (capacity - size < 65536) text = realloc(text, capacity = capacity * 2 + 65536);
    got = fread(text + size, 1, capacity - size, stdin);
    size += got;
  } while (got > 0);
  /* One line even for an empty input; then every line end starts a line,
   * except at the very end. Each line is written with its CR LF, the
   * editor's final empty line being the empty rest after the last one. */
  start = 0;
  for (i = 0; i <= size; ++i) {
    if (i == size || text[i] == '\r' || text[i] == '\n' || text[i] == 0) {
      if (i == size && start == size && size != 0) break;
      format_line(text + start, i - start, stdout);
      if (i < size && text[i] == '\r' && i + 1 < size && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  free(text);
  return 0;
}
