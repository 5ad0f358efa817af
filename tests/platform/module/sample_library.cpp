// A library for the loading tests.
extern "C" __attribute__((visibility("default"))) int SampleAnswer() { return 42; }
