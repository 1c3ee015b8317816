// A GL trace for benches: while a BenchGlTrace lives, every call the libraries make
// through nnlib's GL table is logged (name and arguments, in NnGlCallLog) and then
// made, so a bench can count what one frame asks of GL beside its timing. GLX calls
// (pbuffer switches) do not go through the table and are not seen.
#pragma once

#include "tests/fixtures/NnGlRecorder.h"

#include <map>
#include <string>

namespace bench_gl_trace {

inline NnGlTable& Real()
{
    static NnGlTable table;
    return table;
}

template <const char* Name, auto Field, class F> struct Entry;
template <const char* Name, auto Field, class R, class... A> struct Entry<Name, Field, R (*)(A...)> {
    static R Call(A... a)
    {
        NnGlCallLog().push_back({Name, {nn_gl_recorder::Arg(a)...}});
        return (Real().*Field)(a...);
    }
};

inline const NnGlTable kTable = {
#define BENCH_GL_TRACE_ENTRY(name, type) &Entry<nn_gl_recorder::name##_, &NnGlTable::name, type>::Call,
    NN_GL_ENTRY_POINTS(BENCH_GL_TRACE_ENTRY)
#undef BENCH_GL_TRACE_ENTRY
};

} // namespace bench_gl_trace

class BenchGlTrace {
public:
    BenchGlTrace()
    {
        bench_gl_trace::Real() = nnGetGlTable();
        NnGlCallLog().clear();
        nnSetGlTable(&bench_gl_trace::kTable);
    }
    ~BenchGlTrace() { nnSetGlTable(nullptr); }
    BenchGlTrace(const BenchGlTrace&) = delete;
    BenchGlTrace& operator=(const BenchGlTrace&) = delete;

    // Calls by name so far.
    static std::map<std::string, int> Counts()
    {
        std::map<std::string, int> n;
        for (const NnGlCall& c : NnGlCallLog())
            ++n[c.name];
        return n;
    }
};
