#include "pin_entry.h"

#include <string.h>

enum { FORMAT_BINARY = 0, FORMAT_BCD = 1, FORMAT_ASCII = 2 };

static unsigned little16(const uint8_t *p) { return (unsigned)p[0] | (unsigned)p[1] << 8; }
static uint32_t little32(const uint8_t *p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

/* Positions count bits from the first data byte after Lc, the most significant bit first. */
static size_t pin_position_bits(const struct pin_request *r) {
  const size_t position = (r->format_string >> 3) & 0x0F;
  return (r->format_string & 0x80) ? position * 8 : position;
}
static size_t length_position_bits(const struct pin_request *r) {
  const size_t position = r->length_format & 0x0F;
  return (r->length_format & 0x10) ? position * 8 : position;
}
static size_t digit_bits(const struct pin_request *r) { return (r->format_string & 0x03) == FORMAT_BCD ? 4 : 8; }
static size_t block_bits(const struct pin_request *r) { return (size_t)(r->block_string & 0x0F) * 8; }
static size_t length_bits(const struct pin_request *r) { return (size_t)(r->block_string >> 4); }
static size_t data_bits(const struct pin_request *r) { return (r->apdu_length - 5) * 8; }

/* Whether one PIN, its block at this insertion offset, and its length field fit the data. */
static int pin_fits(const struct pin_request *r, size_t offset) {
  const size_t start = offset * 8 + pin_position_bits(r);
  if (start + block_bits(r) > data_bits(r)) return 0;
  if (r->max_digits * digit_bits(r) > block_bits(r)) return 0;
  if (length_bits(r) > 0 && offset * 8 + length_position_bits(r) + length_bits(r) > data_bits(r)) return 0;
  return 1;
}

int pin_request_parse(const uint8_t *s, size_t length, int operation, struct pin_request *r) {
  const size_t header = operation == PIN_MODIFY ? PIN_MODIFY_HEADER : PIN_VERIFY_HEADER;
  if (s == NULL || (operation != PIN_VERIFY && operation != PIN_MODIFY)) return -1;
  if (length < header + 4) return -1; /* the driver: "command too short" */
  const uint32_t data_length = little32(s + header - 4);
  if ((size_t)data_length != length - header) return -1; /* the driver: "wrong lengths" */
  memset(r, 0, sizeof *r);
  r->operation = operation;
  r->timeout_seconds = s[0] != 0 ? s[0] : 30;
  r->format_string = s[2];
  r->block_string = s[3];
  r->length_format = s[4];
  size_t at = 5;
  if (operation == PIN_MODIFY) {
    r->offset_current = s[5];
    r->offset_new = s[6];
    at = 7;
  }
  const unsigned extra = little16(s + at);
  r->min_digits = extra >> 8;
  r->max_digits = extra & 0xFF;
  at += 2;
  if (operation == PIN_MODIFY) r->confirm = s[at++];
  r->validation = s[at++];
  r->messages = s[at];
  r->apdu = s + header;
  r->apdu_length = data_length;

  /* What the driver rewrites, and what it refuses before the reader sees it. */
  if (r->validation == 0 || r->validation > 0x07) r->validation = 0x02;
  /* The driver checks the message count of a modify, the reader that of a verify. */
  if (r->messages > 3 && r->messages != 0xFF) return -1;
  /* What the reader refuses. */
  const int format = r->format_string & 0x03;
  if (format == 3) return -1;
  if ((r->block_string & 0x0F) == 0 || length_bits(r) > 16) return -1;
  if (r->min_digits == 0 || r->min_digits > r->max_digits) return -1;
  if ((r->confirm & ~(PIN_CONFIRM_NEW | PIN_ASK_CURRENT)) != 0) return -1;
  if (r->apdu_length < 5 || r->apdu_length > PIN_COMMAND_MAX) return -1;
  if (r->apdu[4] != r->apdu_length - 5) return -1; /* Lc must say the template's data */
  if (operation == PIN_VERIFY) return pin_fits(r, 0) ? 0 : -1;
  if ((r->confirm & PIN_ASK_CURRENT) && !pin_fits(r, r->offset_current)) return -1;
  return pin_fits(r, r->offset_new) ? 0 : -1;
}

int pin_request_digits_fit(const struct pin_request *r, const char *digits) {
  const size_t count = strnlen(digits, 256);
  if (count < r->min_digits || count > r->max_digits) return -1;
  for (size_t i = 0; i < count; ++i)
    if (digits[i] < '0' || digits[i] > '9') return -1;
  return 0;
}

/* Writes the low `size` bits of value at bit `at` of data (most significant bit first). */
static void put_bits(uint8_t *data, size_t at, size_t size, unsigned value) {
  for (size_t i = 0; i < size; ++i) {
    const size_t bit = at + i;
    const uint8_t mask = (uint8_t)(0x80u >> (bit % 8));
    if ((value >> (size - 1 - i)) & 1u)
      data[bit / 8] |= mask;
    else
      data[bit / 8] &= (uint8_t)~mask;
  }
}

int pin_request_place(const struct pin_request *r, const char *digits, size_t offset, uint8_t *command) {
  if (pin_request_digits_fit(r, digits) != 0 || !pin_fits(r, offset)) return -1;
  const size_t count = strlen(digits);
  const size_t each = digit_bits(r);
  const int format = r->format_string & 0x03;
  const int right = (r->format_string & 0x04) != 0;
  uint8_t *data = command + 5;
  const size_t block = offset * 8 + pin_position_bits(r);
  const size_t start = right ? block + block_bits(r) - count * each : block;
  for (size_t i = 0; i < count; ++i) {
    const unsigned digit = (unsigned)(digits[i] - '0');
    put_bits(data, start + i * each, each, format == FORMAT_ASCII ? (unsigned)digits[i] : digit);
  }
  if (length_bits(r) > 0) put_bits(data, offset * 8 + length_position_bits(r), length_bits(r), (unsigned)count);
  return 0;
}

