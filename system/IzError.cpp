/*
 * Formats log and error text into stack buffers and hands it, piece by piece, to _izLogPrintLow,
 * which picks the destinations from the shared context. The log, error and fatal prints first
 * compare the output level with their own; IzPrint skips that check. Error prints share
 * PrintErrorLine, which puts a location and an optional code text before the caller's text.
 * _izErrorSystemInit fills the context and registers the hook that feeds outside messages into the
 * same output.
 */
#include "system/IzError.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kf_varn/KfNotify.h"

_izErrorSystemContext_t _izErrorSystemContext;

// Nonzero mutes IzLogPrint and both IzErrorPrint overloads at every level; IzPrint,
// IzErrorPrintFatal and the hook still print. _izErrorSystemInit does not reset it.
static int s_silent_prints;

struct IzErrorMessage {
    int code;
    const char* text;
};

// Closed by code 5, which is never matched.
static const IzErrorMessage _errmsg[] = {
    {IZ_ERROR_MEMORY_ALLOCATION, "Memory Allocation"},
    {IZ_ERROR_FILE_OPEN, "File Open"},
    {IZ_ERROR_FILE_READ, "File Read"},
    {IZ_ERROR_FILE_WRITE, "File Write"},
    {5, nullptr},
};

void _izLogPrintLow(const char* text)
{
    if (_izErrorSystemContext.output_mode & IZ_ERROR_OUTPUT_STDERR)
        fputs(text, stderr);
    if ((_izErrorSystemContext.output_mode & IZ_ERROR_OUTPUT_CALLBACK) && _izErrorSystemContext.output_callback)
        _izErrorSystemContext.output_callback(text);
}

void _izErrorSetMessage(char* buffer, int code)
{
    // The loop stops at the end marker before its null text could be formatted, so code 5 itself
    // comes out as "Code 5: ".
    for (const IzErrorMessage* m = _errmsg; m->code != 5; ++m) {
        if (m->code == code) {
            snprintf(buffer, IZ_ERROR_MESSAGE_BUFFER, "%s: ", m->text);
            return;
        }
    }
    snprintf(buffer, IZ_ERROR_MESSAGE_BUFFER, "Code %d: ", code);
}

void _izErrorFormatLocation(char* buffer, unsigned int pc, char mark)
{
    // Zeros in front and the last nine characters kept: eight digits and the mark.
    char work[24];
    // At least ten characters result, so the copy cannot start before work. For pc 0x1234 and '/',
    // work holds "000000001234/", n is 13, and the copy from offset 4 gives "00001234/" with its
    // terminator.
    int n = snprintf(work, sizeof work, "00000000%x%c", pc, mark);
    memcpy(buffer, work + n - 9, 10);
}

static void PrintFormatted(const char* format, va_list args)
{
    char text[IZ_ERROR_PRINT_BUFFER];
    vsnprintf(text, sizeof text, format, args);
    _izLogPrintLow(text);
}

// A null code leaves out the code piece; passing a pointer keeps every int value, 0 included,
// usable as a code.
static void PrintErrorLine(const int* code, const char* format, va_list args)
{
    char piece[IZ_ERROR_MESSAGE_BUFFER];
    _izErrorFormatLocation(piece, IzErrorGetPC(), '/');
    _izLogPrintLow(piece);
    if (code) {
        _izErrorSetMessage(piece, *code);
        _izLogPrintLow(piece);
    }
    PrintFormatted(format, args);
    // A separate piece, so the line still ends when the caller text was cut at 1023 characters.
    _izLogPrintLow("\n");
}

void IzPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintFormatted(format, args);
    va_end(args);
}

void IzLogPrint(const char* format, ...)
{
    if (s_silent_prints || _izErrorSystemContext.output_level < IZ_ERROR_OUTPUT_LEVEL_LOG)
        return;
    va_list args;
    va_start(args, format);
    PrintFormatted(format, args);
    va_end(args);
    _izLogPrintLow("\n");
}

void IzErrorPrint(const char* format, ...)
{
    if (s_silent_prints || _izErrorSystemContext.output_level < IZ_ERROR_OUTPUT_LEVEL_ERROR)
        return;
    va_list args;
    va_start(args, format);
    PrintErrorLine(nullptr, format, args);
    va_end(args);
}

void IzErrorPrint(int code, const char* format, ...)
{
    if (s_silent_prints || _izErrorSystemContext.output_level < IZ_ERROR_OUTPUT_LEVEL_ERROR)
        return;
    va_list args;
    va_start(args, format);
    PrintErrorLine(&code, format, args);
    va_end(args);
}

// Ignores the silent flag and returns to the caller after printing.
void IzErrorPrintFatal(const char* format, ...)
{
    if (_izErrorSystemContext.output_level < IZ_ERROR_OUTPUT_LEVEL_FATAL)
        return;
    va_list args;
    va_start(args, format);
    PrintErrorLine(nullptr, format, args);
    va_end(args);
}

void IzErrorSetOutputCallback(IzErrorOutputCallback callback) { _izErrorSystemContext.output_callback = callback; }
IzErrorOutputCallback IzErrorGetOutputCallback() { return _izErrorSystemContext.output_callback; }
void IzErrorSetOutputMode(unsigned int mode) { _izErrorSystemContext.output_mode = mode; }
unsigned int IzErrorGetOutputMode() { return _izErrorSystemContext.output_mode; }
void IzErrorSetOutputLevel(IzErrorOutputLevel level) { _izErrorSystemContext.output_level = level; }
IzErrorOutputLevel IzErrorGetOutputLevel() { return _izErrorSystemContext.output_level; }
void IzErrorSetTrapCallback(IzErrorTrapCallback callback) { _izErrorSystemContext.trap_callback = callback; }
IzErrorTrapCallback IzErrorGetTrapCallback() { return _izErrorSystemContext.trap_callback; }

unsigned int IzErrorGetRandom() { return 0; }
unsigned int IzErrorGetRandomSeed() { return 0; }
unsigned int IzErrorGetPC() { return 0; }

void _izErrorSystemInit()
{
    // Every context field is overwritten, so callbacks, mode and level must be set after this call
    // to last.
    _izErrorSystemContext.output_mode = IZ_ERROR_OUTPUT_STDERR;
    _izErrorSystemContext.output_callback = nullptr;
    _izErrorSystemContext.output_level = IZ_ERROR_OUTPUT_LEVEL_ERROR;
    _izErrorSystemContext.trap_callback = nullptr;
    KfSetErrorMessageCallback(_izErrorPrintHookFunc);
}

void _izErrorSystemFinish() {}

// Bypasses the output level and the silent flag; the mode bits alone decide where the text goes.
void _izErrorPrintHookFunc(const char* text) { _izLogPrintLow(text); }

void _izErrorSetSilentPrints(int silent) { s_silent_prints = silent; }
