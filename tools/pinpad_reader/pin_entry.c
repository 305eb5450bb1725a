/*
 * Turns a PIN_VERIFY_STRUCTURE and typed digits into the command a PIN-pad reader sends the card.
 * pin_request_parse checks the structure once and fills a pin_request whose apdu points into the
 * caller's structure, so that buffer must outlive the request. pin_request_command then trusts
 * those checks, copying the template and writing the PIN and its length in place without further
 * bounds tests.
 */
#include "pin_entry.h"

#include <string.h>

enum { FORMAT_BINARY = 0, FORMAT_BCD = 1, FORMAT_ASCII = 2 };

static unsigned little16(const uint8_t *p) { return (unsigned)p[0] | (unsigned)p[1] << 8; }
static uint32_t little32(const uint8_t *p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

/* Where the PIN starts in the command's data, in bytes (the position may count bits). */
static int pin_offset_bits(uint8_t format_string) {
  const int position = (format_string >> 3) & 0x0F;
  /* With bit 7 set the position counts bytes and is scaled to bits; format 0x89 gives position 1
     and so 8 bits. */
  return (format_string & 0x80) ? position * 8 : position;
}

int pin_request_parse(const uint8_t *s, size_t length, struct pin_request *r) {
  if (s == NULL || length < PIN_VERIFY_HEADER + 5) return -1;
  /* ulDataLength, little-endian, after the 15 bytes of fields before it. */
  const uint32_t data_length = little32(s + 15);
  if ((size_t)data_length != length - PIN_VERIFY_HEADER || data_length < 5 || data_length > 261) return -1;
  memset(r, 0, sizeof *r);
  r->timeout_seconds = s[0] != 0 ? s[0] : 30;
  r->format_string = s[2];
  r->block_string = s[3];
  r->length_format = s[4];
  /* The high byte is the minimum and the low byte the maximum: bytes 08 04 read as 0x0408, so 4 to
     8 digits. */
  const unsigned extra = little16(s + 5);
  r->min_digits = extra >> 8;
  r->max_digits = extra & 0xFF;
  r->apdu = s + PIN_VERIFY_HEADER;
  r->apdu_length = data_length;

  const int format = r->format_string & 0x03;
  const unsigned block_bytes = r->block_string & 0x0F;
  const uint8_t validation = s[7];
  const uint8_t messages = s[8];
  if (format == 3) return -1;                                   /* no such format */
  if ((r->format_string & 0x04) && format != FORMAT_ASCII && format != FORMAT_BCD) return -1;
  if (validation == 0 || (validation & ~0x07) != 0) return -1;  /* the entry could never end */
  if (messages > 3) return -1;
  if (r->min_digits == 0 || r->max_digits == 0 || r->min_digits > r->max_digits) return -1;
  const size_t data = r->apdu_length - 5;
  if (r->apdu[4] != data) return -1; /* Lc must say the template's data */
  if (block_bytes == 0 || block_bytes > data) return -1;
  /* BCD packs two digits per byte, so an 8-byte block holds 16 digits. */
  const unsigned capacity = format == FORMAT_BCD ? block_bytes * 2 : block_bytes;
  if (r->max_digits > capacity) return -1;
  const int offset = pin_offset_bits(r->format_string);
  if ((r->format_string & 0x80) == 0 && offset % 8 != 0) return -1; /* only whole bytes here */
  /* Keeps pin_request_command's writes inside the template's data. */
  if ((size_t)(offset / 8) + block_bytes > data) return -1;
  return 0;
}

int pin_request_command(const struct pin_request *r, const char *digits, uint8_t *out) {
  const size_t count = strlen(digits);
  if (count < r->min_digits || count > r->max_digits) return -1;
  for (size_t i = 0; i < count; ++i)
    if (digits[i] < '0' || digits[i] > '9') return -1;
  memcpy(out, r->apdu, r->apdu_length);
  /* Skips the 5-byte command header to reach the PIN block. */
  uint8_t *block = out + 5 + pin_offset_bits(r->format_string) / 8;
  const unsigned block_bytes = r->block_string & 0x0F;
  const int format = r->format_string & 0x03;
  const int right = (r->format_string & 0x04) != 0;
  if (format == FORMAT_BCD) {
    /* Right-justified BCD in an 8-byte block with 4 digits starts at nibble 12, filling the last
       two bytes. */
    const size_t start = right ? block_bytes * 2 - count : 0; /* in nibbles */
    for (size_t i = 0; i < count; ++i) {
      const size_t nibble = start + i;
      const uint8_t value = (uint8_t)(digits[i] - '0');
      /* An even nibble is the byte's high half; the other half keeps the template's value. */
      block[nibble / 2] = (nibble % 2 == 0) ? (uint8_t)((block[nibble / 2] & 0x0F) | value << 4)
                                            : (uint8_t)((block[nibble / 2] & 0xF0) | value);
    }
  } else {
    const size_t start = right ? block_bytes - count : 0;
    for (size_t i = 0; i < count; ++i)
      block[start + i] = format == FORMAT_ASCII ? (uint8_t)digits[i] : (uint8_t)(digits[i] - '0');
  }
  const unsigned length_bits = r->block_string >> 4;
  if (length_bits > 0) { /* the PIN's length, where bmPINLengthFormat puts it (whole bytes here) */
    const int position = r->length_format & 0x0F;
    /* Bit 4 says the position counts bits; otherwise it counts bytes and is scaled to bits. */
    const int at = (r->length_format & 0x10) ? position : position * 8;
    out[5 + at / 8] = (uint8_t)count;
  }
  return 0;
}
