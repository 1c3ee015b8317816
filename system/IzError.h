// The system library's one output path for log and error text.
//
// Every print is composed of pieces (location prefix, code text, caller text, line
// end), each handed to the low-level output on its own: a callback sees the pieces,
// never whole lines. Nothing is printed before _izErrorSystemInit gives the settings
// their defaults.
#pragma once

#include <cstdint>

static_assert(sizeof(void*) == 4, "the system builds for 32-bit x86 only");

// 0 silent, 1 fatal errors, 2 errors (default), 3 logs.
typedef int IzErrorOutputLevel;
enum : int {
    IZ_ERROR_OUTPUT_LEVEL_SILENT = 0,
    IZ_ERROR_OUTPUT_LEVEL_FATAL = 1,
    IZ_ERROR_OUTPUT_LEVEL_ERROR = 2,
    IZ_ERROR_OUTPUT_LEVEL_LOG = 3,
};

// Output mode bits.
constexpr uint32_t IZ_ERROR_OUTPUT_STDERR = 0x1;
constexpr uint32_t IZ_ERROR_OUTPUT_CALLBACK = 0x10;

// Error codes with a text of their own; other codes print as "Code %d: ".
enum : int {
    IZ_ERROR_MEMORY_ALLOCATION = 1,
    IZ_ERROR_FILE_OPEN = 2,
    IZ_ERROR_FILE_READ = 3,
    IZ_ERROR_FILE_WRITE = 4,
};

// Capacities of the caller-text buffers; longer texts are cut at the end.
constexpr int IZ_ERROR_PRINT_BUFFER = 1024;
constexpr int IZ_ERROR_OBJECT_PRINT_BUFFER = 512;
// Room _izErrorSetMessage needs for any code (the longest is "Code -2147483648: ").
constexpr int IZ_ERROR_MESSAGE_BUFFER = 32;

typedef void (*IzErrorOutputCallback)(const char* text);
typedef void (*IzErrorTrapCallback)(int, unsigned int);

struct _izErrorSystemContext_t {
    uint32_t output_mode;
    IzErrorOutputCallback output_callback;
    IzErrorOutputLevel output_level;
    IzErrorTrapCallback trap_callback;
};
// Zero until _izErrorSystemInit: mode 0 and level 0 keep everything silent.
extern _izErrorSystemContext_t _izErrorSystemContext;

void IzPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void IzLogPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void IzErrorPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void IzErrorPrint(int code, const char* format, ...) __attribute__((format(printf, 2, 3)));
void IzErrorPrintFatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sends one piece unchanged to the standard error stream and/or the callback.
void _izLogPrintLow(const char* text);
// Writes the code text ("File Open: ", "Code 7: ") into buffer, which holds at
// least IZ_ERROR_MESSAGE_BUFFER characters.
void _izErrorSetMessage(char* buffer, int code);

void IzErrorSetOutputCallback(IzErrorOutputCallback callback);
IzErrorOutputCallback IzErrorGetOutputCallback();
void IzErrorSetOutputMode(unsigned int mode);
unsigned int IzErrorGetOutputMode();
void IzErrorSetOutputLevel(IzErrorOutputLevel level);
IzErrorOutputLevel IzErrorGetOutputLevel();
// Stored and returned only; nothing calls the trap callback.
void IzErrorSetTrapCallback(IzErrorTrapCallback callback);
IzErrorTrapCallback IzErrorGetTrapCallback();

unsigned int IzErrorGetRandom();
unsigned int IzErrorGetRandomSeed();
unsigned int IzErrorGetPC();

void _izErrorSystemInit();
void _izErrorSystemFinish();
void _izErrorPrintHookFunc(const char* text);

// The test-mode program is built with IzLogPrint and IzErrorPrint printing nothing;
// both programs share this library, so the test program switches them off here at
// its start instead.
void _izErrorSetSilentPrints(int silent);

// Location prefix of the error prints: the program counter as eight hexadecimal
// digits and the closing mark ('/' for free functions, '(' for object prints).
// buffer holds at least 10 characters.
void _izErrorFormatLocation(char* buffer, unsigned int pc, char mark);
