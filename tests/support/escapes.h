// Named escape sequences, so expected bytes in tests stay readable.
#pragma once

#define ESC "\x1b"
#define CRLF "\r\n"
