#pragma once

namespace Engine {

// SDL fills some tables on first use without a lock: the CPU's features and the audio sample
// converters chosen from them. Two threads filling them at once can leave SDL believing the
// CPU has no SSE2 for the rest of the run, and then no sample converter exists and every
// sound fails to convert. Called on one thread by whatever starts or feeds a thread that uses
// SDL (the art prefetch, the glyph warmer, the sound device whose converter runs on a worker).
void PrepareSdlForThreads();

}  // namespace Engine
